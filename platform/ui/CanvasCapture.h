#pragma once
// Paints the screen-space canvases over screen captures: images and raw images as
// coloured or textured rectangles in drawing order, clipped by masks. Text is not drawn.
#include "platform/render/ScreenCapture.h"

namespace platform {

class EventSystem;

class CanvasCapture final : public CaptureOverlay {
public:
    explicit CanvasCapture(EventSystem& system) : system_(system) { Register(this); }
    void Paint(Texture2D& target) override;
    int Order() const override { return 100; }  // over everything drawn in the world

private:
    EventSystem& system_;
};

}  // namespace platform
