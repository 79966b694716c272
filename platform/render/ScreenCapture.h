#pragma once
// Pictures of the screen. The screen is every enabled camera without a target texture,
// drawn in depth order at the screen size, with the registered overlays (the UI's
// canvases) painted on top.
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

// Something drawn over the 3D view in screen captures. The UI implements it; an overlay
// leaves the list when it is destroyed.
class CaptureOverlay {
public:
    CaptureOverlay() = default;
    CaptureOverlay(const CaptureOverlay&) = delete;
    CaptureOverlay& operator=(const CaptureOverlay&) = delete;
    virtual ~CaptureOverlay();

    // Paints onto the screen picture (rows from the bottom, screen size).
    virtual void Paint(Texture2D& target) = 0;
    // Lower orders paint first.
    virtual int Order() const { return 0; }

    static void Register(CaptureOverlay* overlay);
    static void Unregister(CaptureOverlay* overlay);
    static std::vector<CaptureOverlay*> Registered();
};

class ScreenCapture {
public:
    // The screen at its current size (see Camera::SetScreenSize), as an RGBA32 texture.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(int superSize = 1);
    // Same picture; ReadPixels uses it when no render texture is active.
    static std::shared_ptr<Texture2D> RenderScreen();
    // Same picture, each row (from the bottom, screen width) handed to finishedRow once it is
    // final, while it is still in the cache: on the render threads, each row once, in no
    // set order.
    using RowSink = std::function<void(int row, const Color32* pixels)>;
    static std::shared_ptr<Texture2D> RenderScreen(const RowSink& finishedRow);
};

}  // namespace platform
