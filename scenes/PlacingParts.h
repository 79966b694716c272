#pragma once
// The parts of a design scene that placing products and textures uses: the loading
// overlay's progress text and cancel button, the placement panel's error text, and the
// controller's glass and shadow materials.
#include "platform/core/GameObject.h"

class GUIScript;

namespace scenes {

void AddPlacingParts(platform::GameObject* ui, platform::GameObject* loadingPanel, platform::GameObject* instantiatePanel);
void ConnectPlacing(GUIScript* controller, platform::GameObject* loadingPanel);

}  // namespace scenes
