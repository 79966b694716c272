#pragma once
// Draws the canvases into captures. Screen-space canvases are painted over the screen
// picture: images and raw images as coloured or textured rectangles, texts with the
// font and meshes held under the canvas as flat triangles in their material's colour, in
// drawing order, clipped by masks. World-space canvases are handed to every
// camera as flat pictures at their pose, so the room's geometry hides them where it is
// nearer; their masks do not clip and filled images show whole.
#include <vector>

#include "platform/render/ScreenCapture.h"
#include "platform/render/WorldPictures.h"

namespace platform {

class EventSystem;

class CanvasCapture final : public CaptureOverlay, public WorldPictureSource {
public:
    explicit CanvasCapture(EventSystem& system) : system_(system) {
        CaptureOverlay::Register(this);
        WorldPictureSource::Register(this);
    }
    void Paint(Texture2D& target) override;
    int Order() const override { return 100; }  // over everything drawn in the world
    void CollectPictures(const Camera& camera, std::vector<WorldPicture>& out) override;

private:
    EventSystem& system_;
};

namespace detail {
// Tests paint unturned rects through the general per-pixel painter too, to compare.
void PaintEveryRectThroughItsMatrix(bool on);
}  // namespace detail

}  // namespace platform
