/*
 * Composes the screen picture: it clears colour and depth, draws the cameras, paints the
 * registered overlays, then makes the pixels opaque and hands out the finished rows. Overlays and
 * world picture sources sit in lists of raw pointers that own nothing; their base destructors take
 * them out. RenderScreen keeps its last texture and its depth buffer in statics, so two calls must
 * not overlap.
 */
#include "platform/render/ScreenCapture.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/SoftwareRasterizer.h"
#include "platform/render/WorldPictures.h"

namespace platform {

namespace {
// A static inside the function is built on the first call, so registering works even while other
// files' globals are still being constructed.
std::vector<CaptureOverlay*>& Overlays() {
    static std::vector<CaptureOverlay*> list;
    return list;
}
std::vector<WorldPictureSource*>& PictureSources() {
    static std::vector<WorldPictureSource*> list;
    return list;
}
}  // namespace

WorldPictureSource::~WorldPictureSource() { Unregister(this); }

void WorldPictureSource::Register(WorldPictureSource* source) {
    auto& list = PictureSources();
    // Null and repeated sources are ignored, so a source is listed at most once.
    if (source && std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}

void WorldPictureSource::Unregister(WorldPictureSource* source) {
    auto& list = PictureSources();
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

std::vector<WorldPictureSource*> WorldPictureSource::Registered() { return PictureSources(); }

CaptureOverlay::~CaptureOverlay() { Unregister(this); }

void CaptureOverlay::Register(CaptureOverlay* overlay) {
    auto& list = Overlays();
    if (overlay && std::find(list.begin(), list.end(), overlay) == list.end()) list.push_back(overlay);
}

void CaptureOverlay::Unregister(CaptureOverlay* overlay) {
    auto& list = Overlays();
    list.erase(std::remove(list.begin(), list.end(), overlay), list.end());
}

std::vector<CaptureOverlay*> CaptureOverlay::Registered() { return Overlays(); }

std::shared_ptr<Texture2D> ScreenCapture::RenderScreen() { return RenderScreen(nullptr); }

std::shared_ptr<Texture2D> ScreenCapture::RenderScreen(const RowSink& finishedRow) {
    const int w = Camera::screenWidth(), h = Camera::screenHeight();
    // The last picture, once its taker has let it go, is made new in its own memory, and the
    // depth buffer is kept: a fresh screen-sized store each frame costs its page faults.
    static std::shared_ptr<Texture2D> last;
    static std::vector<float> depth;
    std::shared_ptr<Texture2D> tex;
    // A use count of 1 means that only last still holds the picture. If a caller kept it, its
    // pixels must not change, so a new texture is made instead.
    if (last && last.use_count() == 1 && last->width() == w && last->height() == h) {
        tex = std::move(last);
        tex->ResetAsNew(Color32(0, 0, 0, 255));
    } else {
        last.reset();
        tex = Texture2D::Create(w, h, TextureFormat::RGBA32, false);
        detail::FillInBands(tex->mutablePixels32().data(), static_cast<size_t>(w), h, Color32(0, 0, 0, 255));
    }
    auto& pixels = tex->mutablePixels32();
    const size_t width = static_cast<size_t>(w);
    depth.resize(pixels.size());
    // resize keeps the old values when the size is unchanged, so this fill is what removes the
    // depths of the previous picture.
    detail::FillInBands(depth.data(), width, h, 1.f);

    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (!c->targetTexture) cams.push_back(c);
    // The stable sort keeps cameras of equal depth in their allCameras order; later ones draw over
    // the same pixels.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams) detail::RenderCameraInto(*c, {w, h, pixels.data(), depth.data()});

    // Works on a copy, so sorting leaves the registration order alone and a Register call from
    // within Paint cannot disturb the loop.
    auto overlays = Overlays();
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](CaptureOverlay* a, CaptureOverlay* b) { return a->Order() < b->Order(); });
    for (CaptureOverlay* o : overlays) o->Paint(*tex);
    // The screen is opaque.
    Color32* px = pixels.data();
    detail::ForRowsInBands(0, h, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            Color32* row = px + static_cast<size_t>(y) * width;
            // Alpha is set before the row is handed over, so finishedRow sees final pixels.
            for (Color32* p = row, *end = row + width; p != end; ++p) p->a = 255;
            if (finishedRow) finishedRow(y, row);
        }
    });
    last = tex;
    return tex;
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture(int superSize) {
    // Out-of-range factors are clamped: 0 becomes 1 and 9 becomes 4. For 2 on a 640x360 screen,
    // the size is set to 1280x720 for one rendering and then put back.
    superSize = std::clamp(superSize, 1, 4);
    if (superSize == 1) return RenderScreen();
    const int w = Camera::screenWidth(), h = Camera::screenHeight();
    Camera::SetScreenSize(w * superSize, h * superSize);
    auto tex = RenderScreen();
    Camera::SetScreenSize(w, h);
    return tex;
}

}  // namespace platform
