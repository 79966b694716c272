#pragma once
// The texture detail panel of the design screen: a texture card's picture and texts, the
// link to its product page, the hand-set tiling switch and the tiling and offset sliders.
#include "platform/core/GameObject.h"

class GUIScript;

namespace scenes {

// Builds "TextureDetailPanel" under ui, closed, and gives the controller its sliders,
// their captions and the tiling switch.
void AddTextureDetailPanel(platform::GameObject* ui, GUIScript* g);

}  // namespace scenes
