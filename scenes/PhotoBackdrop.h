#pragma once
// The backdrop of the design screen: a camera drawn before the main camera that shows the
// room photo over the whole screen, so that the room is drawn over the photo.
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace scenes {

// The layer only the backdrop camera draws.
inline constexpr int kBackdropLayer = 30;

// Makes the backdrop camera and its picture object "BackgroundImage" (without a picture
// control until a photo is put there); the main camera stops clearing the picture and no
// longer draws the backdrop layer. Returns the picture object.
platform::GameObject* BuildPhotoBackdrop(platform::Camera* mainCamera, platform::Color background);

}  // namespace scenes
