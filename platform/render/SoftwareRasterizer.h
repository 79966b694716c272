#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
// The software renderer behind captures: a depth-buffered triangle rasteriser with
// per-vertex directional lighting, material colour and main texture, and the flat
// pictures of world-space canvases. Coverage is decided in integer arithmetic and every
// fragment's value follows from its own triangle alone, in draw order, so a scene always
// gives the same pixels, however many threads share the rows.
#include <cstdint>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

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
// transparent ones (queue 2500 and up) back to front with blending; then the registered
// world pictures.
void RenderCameraInto(const Camera& camera, const FrameTarget& target);

// What the last RenderCameraInto drew: triangles that reached the fill stage and
// fragments that passed the depth test and were shaded.
struct RenderStats {
    int64_t triangles = 0;
    int64_t fragments = 0;
};
RenderStats LastRenderStats();

// Flat triangles painted straight onto a picture (the UI's meshes): the same coverage as
// the 3D fill (vertices on the 1/16-pixel grid, pixel centres, top-left rule), so the
// triangles of one polygon cover each pixel once. Corners are pixels (x right, y up) in
// either winding; the colour blends by its alpha; only pixels inside the clip change.
// Triangles reaching beyond 2^24 pixels, or with a non-finite corner, are left out.
struct FlatTarget {
    int width = 0;
    int height = 0;
    Color32* color = nullptr;  // width * height, rows from the bottom
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // clip, end exclusive
};
void FillFlatTriangle(const FlatTarget& target, Vector2 a, Vector2 b, Vector2 c, Color32 colour);

// Threads that fill a large picture's rows (0: up to 4, as the machine has cores). The
// picture is the same with any number.
void SetRenderThreads(int threads);

// Calls rows(y0, y1) for bands of the rows [first, last) on the render threads, each row
// in one call, and returns when every band is done; on this thread alone when the rows
// are few or there is one render thread. rows must touch only its own rows.
void ForRowsInBands(int first, int last, const std::function<void(int, int)>& rows);

// Sets every value of a picture of rows rows of width values, in bands on the render threads:
// a screen-sized fill is memory bandwidth, which one thread does not reach alone.
template <class T>
void FillInBands(T* data, size_t width, int rows, T value) {
    ForRowsInBands(0, rows, [&](int first, int last) {
        std::fill(data + static_cast<size_t>(first) * width, data + static_cast<size_t>(last) * width, value);
    });
}

}  // namespace platform::detail
