#pragma once
// The backdrop of the design screen: a camera drawn before the main camera that shows the
// room photo over the whole screen, so that the room is drawn over the photo.
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace scenes {

// The layer only the backdrop camera draws.
inline constexpr int kBackdropLayer = 30;

// Makes the backdrop camera and its picture object "BackgroundImage" (without a picture
// control until a photo is put there); the main camera stops clearing the picture and no
// longer draws the backdrop layer. Returns the picture object.
platform::GameObject* BuildPhotoBackdrop(platform::Camera* mainCamera, platform::Color background);

// A square picture of side pixels: lines `width` pixels wide along both edges of every
// cell of `step` pixels, the rest `fill`. With step = side it is a frame.
std::shared_ptr<platform::Texture2D> GridLineTexture(platform::Color32 line, platform::Color32 fill, int side,
                                                     int step, int width);

}  // namespace scenes
