#pragma once
// The parts of a design scene that tap selection, texture drops and the colour palette
// use: the gesture recognisers on "SceneObjects", the product toolbar, the tiling sliders
// and the eyedropper, and the palette's controls.
#include "platform/core/GameObject.h"

class GUIScript;
class TBOrbit;

namespace scenes {

void AddSelectionParts(platform::GameObject* ui, platform::GameObject* sceneObjects, GUIScript* controller,
                       TBOrbit* orbit);

}  // namespace scenes
