#pragma once
// Script commands for selecting products and dropping textures and colours, all driven
// as touches through the UI driver:
//   tap-object PATH                  a tap on the screen point of the object's box
//                                    ("product:CODE" or "product:CODE/PART" as in
//                                    apply-texture); prints what is selected after it
//   drag-texture PACKAGE CODE CARD KIND PATH [SECONDS]
//                                    a texture card for that package (texture code,
//                                    swatch card, kind Hepsi/Duvar/Zemin/Nesne/Kapi/
//                                    Pencere) dragged from the card strip onto the object
//   drag-colour R G B PATH [SECONDS] the palette opened, the colour typed and applied,
//                                    its swatch dragged onto the object, the palette closed
//   drag-swatch PATH [SECONDS]       the open palette's swatch, as the wheel, the opacity
//                                    slider or the typed values left it, dragged onto the object
//   print-screen-point PATH          "PATH at X Y": the screen pixel (y up) of the object's box
//   expect-selected CODE|none        the product that the tap selection holds
// The drags fail when the object did not take the texture or colour.
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace editor {

// Where the object's box (its collider, else its renderer) shows on the screen; none when
// it is behind the camera or there is no camera.
std::optional<platform::Vector2> ScreenPointOf(platform::GameObject* object);

void RegisterSelectionScriptCommands();

}  // namespace editor
