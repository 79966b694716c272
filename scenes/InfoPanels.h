#pragma once
// The design screen's product detail children, fabric information panel, fabric and offer
// mail forms, and its settings, save and exit panels, wired to the controller.
class GUIScript;
namespace platform {
class GameObject;
}

namespace scenes {

void AddInfoPanels(platform::GameObject* canvas, platform::GameObject* scripts, GUIScript* gui);
// The settings' camera-configuration button and the camera preview's photo button, once the
// preview is built.
void AddCameraConfiguration(platform::GameObject* canvas, GUIScript* gui);

}  // namespace scenes
