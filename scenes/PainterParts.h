#pragma once
// The parts of the design scene that the picture import and the photo mask painter use:
// the wall-picture preview, the "Debug" text, the painter's tools over the mask and the
// painter button's binding.
#include "platform/core/GameObject.h"

namespace scenes {

// frontImage is the mask over the 3D view; it goes right above the room photo, under the controls.
void AddPainterParts(platform::GameObject* ui, platform::GameObject* camera, platform::GameObject* frontImage,
                     platform::GameObject* painterButton);
// The wall-picture preview control (a picture control and an event trigger), hidden.
platform::GameObject* MakeWallPicturePreview(platform::GameObject* ui);
void AddPictureImport(platform::GameObject* directory, platform::GameObject* ui, platform::GameObject* preview,
                      platform::GameObject* background);

}  // namespace scenes
