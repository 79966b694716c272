#pragma once
// What makes a card draggable onto the room. A texture card (an object with a
// TextureProperties): its press loads the material package, whose end makes the
// material the design screen's carried material, and its begin-drag makes the floating
// preview; the release is handled by the design screen's frame loop. A colour swatch
// (an object with a picture control): its press carries its colour and its begin-drag
// makes the palette's floating copy. Catalog cards call these when they are laid out.
#include "platform/core/GameObject.h"

namespace surfaces {

void MakeTextureCardDraggable(platform::GameObject* card);
void MakeColourSwatchDraggable(platform::GameObject* swatch);

}  // namespace surfaces
