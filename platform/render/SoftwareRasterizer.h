#pragma once
// The software renderer behind captures: a depth-buffered triangle rasteriser with
// per-vertex directional lighting, material colour and main texture. Single-threaded
// and free of fast-math, so a scene always gives the same pixels.
#include <cstdint>

#include "platform/math/Color.h"

namespace platform {
class Camera;
}

namespace platform::detail {

struct FrameTarget {
    int width = 0;
    int height = 0;
    Color32* color = nullptr;  // width * height, rows from the bottom
    float* depth = nullptr;    // width * height, 0 near .. 1 far
};

// Clears the camera's rectangle of the target as its clear flags say, then draws every
// enabled renderer of an active object on the camera's layers: opaque queues first,
// transparent ones (queue 2500 and up) back to front with blending.
void RenderCameraInto(const Camera& camera, const FrameTarget& target);

}  // namespace platform::detail
