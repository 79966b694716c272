/*
 * Paints parts of a photo into a transparent mask and wipes them out again, following the first
 * touch on the screen. PrepareTextures makes the blank mask, the photo the brush copies from, and
 * baseTex, the working copy that strokes change. Each frame Update turns the touch into mask
 * pixels through MaskPoint and hands the newest and previous points to Brush or Eraser, which draw
 * with Drawer and upload the changed block. The textures must exist before a stroke: without
 * baseTex, Update and both tools return at once.
 */
#include "surfaces/Painter.h"

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "products/TouchControl.h"

using platform::Color;
using platform::Color32;
using platform::GameObject;
using platform::Texture2D;
using platform::Vector2;

namespace {

// The painter's two tints of its buttons: on, and off.
constexpr Color kOn{0, 0.5647059f, 0.6431373f, 1};
constexpr Color kOff{0.4862745f, 0.4862745f, 0.4862745f, 0.28235295f};

// A null button or one without an Image is skipped, so callers need not check.
void Tint(GameObject* button, Color c) {
    if (auto* image = button ? button->GetComponent<platform::Image>() : nullptr) image->color = c;
}

void Show(const platform::Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// Looked up by name on each call and not cached, so it cannot go stale; callers must handle null.
TouchControl* TapSelection() {
    GameObject* g = GameObject::Find("SceneObjects");
    return g ? g->GetComponent<TouchControl>() : nullptr;
}

// Maps an index outside 0..n-1 back into the row, as the wrap mode asks. For n = 4, index -1
// becomes 0 with Clamp, 0 with Mirror and 3 in the default case, which repeats. n must be above
// zero; Scaled returns early for empty textures to keep that so.
int Wrap(int i, int n, platform::TextureWrapMode mode) {
    switch (mode) {
        case platform::TextureWrapMode::Clamp: return std::clamp(i, 0, n - 1);
        case platform::TextureWrapMode::Mirror: {
            // The remainder in C++ keeps the sign of the dividend, so the period is added and the
            // remainder taken again. With n = 4, index -1 gives m = 7 and returns 0, while index 4
            // gives m = 4 and returns 3.
            const int period = 2 * n, m = ((i % period) + period) % period;
            return m < n ? m : period - 1 - m;
        }
        default: return ((i % n) + n) % n;
    }
}

// Where one output column (or row) samples its source: two source indexes and the weight
// of the second in 1/256, as the engine's own 8-bit bilinear sample takes them.
struct Tap {
    int first, second, weight;
};

// Works out the source positions once per axis, so the pixel loops only look them up. For out = 2
// and in = 4, output 1 has u = 0.5 and x = 1.5, so it blends sources 1 and 2 with weight 128.
// Output 0 has x = -0.5 and reaches index -1, which is why both indexes go through Wrap.
std::vector<Tap> Taps(int out, int in, platform::TextureWrapMode wrap) {
    std::vector<Tap> taps(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(out);
        const float x = u * static_cast<float>(in) - 0.5f;
        // A plain cast would round -0.5 up to 0 and make the weight below negative; floor gives -1
        // and keeps t at 0 or above.
        const int x0 = static_cast<int>(std::floor(x));
        const float t = x - static_cast<float>(x0);
        // The weight can round up to 256, which leaves the first source a share of 0; Mix still
        // fits its lanes then.
        taps[static_cast<size_t>(i)] = {Wrap(x0, in, wrap), Wrap(x0 + 1, in, wrap), static_cast<int>(t * 256.f + 0.5f)};
    }
    return taps;
}

// The four channels of a pixel in 16-bit lanes, so that one multiply blends them all:
// a lane holds at most 255 * 256 + 128 while blending.
inline std::uint64_t Spread(Color32 c) {
    // Each channel is widened to 64 bits before the shift, as shifting a 32-bit value by 32 or 48
    // is undefined.
    return std::uint64_t{c.r} | std::uint64_t{c.g} << 16 | std::uint64_t{c.b} << 32 | std::uint64_t{c.a} << 48;
}

// The casts keep only the low byte of each lane, which loses nothing because Mix has already
// masked the lanes to 8 bits.
inline Color32 Pack(std::uint64_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 32),
            static_cast<std::uint8_t>(v >> 48)};
}

// (a * (256 - w) + b * w + 128) >> 8 in each lane, as the engine's 8-bit sample rounds.
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b, int w) {
    // The shift moves the low byte of each lane into the top of the lane below, and kBytes clears
    // those strays. For a = 100, b = 200 and w = 64 a lane holds 19200 + 12800 + 128 = 32128,
    // which gives 125.
    constexpr std::uint64_t kHalf = 0x0080008000800080ull, kBytes = 0x00FF00FF00FF00FFull;
    const auto wb = static_cast<std::uint64_t>(w), wa = 256 - wb;
    return ((a * wa + b * wb + kHalf) >> 8) & kBytes;
}

// The bilinear resize, in a given pixel format and with a given wrap at the edges: each
// source row needed is blended across once, then the two rows of an output row are blended.
std::shared_ptr<Texture2D> Scaled(const Texture2D& source, int width, int height, platform::TextureFormat format,
                                  platform::TextureWrapMode wrap) {
    auto out = Texture2D::Create(width, height, format, false);
    // An empty source or target would give Wrap a zero length, so the new texture is returned with
    // no pixels written.
    if (source.width() <= 0 || source.height() <= 0 || out->width() <= 0 || out->height() <= 0) return out;
    const auto columns = Taps(out->width(), source.width(), wrap), rows = Taps(out->height(), source.height(), wrap);
    const auto& in = source.pixels32();
    auto& pixels = out->mutablePixels32();
    const size_t sw = static_cast<size_t>(source.width()), ow = static_cast<size_t>(out->width());
    std::vector<std::uint64_t> across[2] = {std::vector<std::uint64_t>(ow), std::vector<std::uint64_t>(ow)};
    // The source rows now in the two buffers, -1 for none; next is the buffer to overwrite on a
    // miss.
    int held[2] = {-1, -1};
    int next = 0;
    // Returns a reference into a buffer, valid only until a later miss reuses that buffer.
    // Enlarging asks for the same source rows many times in a row, and these calls then cost no
    // blending.
    auto row = [&](int r) -> const std::vector<std::uint64_t>& {
        for (int k = 0; k < 2; ++k)
            if (held[k] == r) return across[k];
        const int k = next;
        next ^= 1;
        held[k] = r;
        const Color32* src = &in[static_cast<size_t>(r) * sw];
        for (size_t i = 0; i < ow; ++i)
            across[k][i] = Mix(Spread(src[columns[i].first]), Spread(src[columns[i].second]), columns[i].weight);
        return across[k];
    };
    for (int y = 0; y < out->height(); ++y) {
        const Tap r = rows[static_cast<size_t>(y)];
        // A hit leaves next alone, so next may point at the very buffer a refers to. If buffer 0
        // holds row 2 and next is 0, fetching row 3 would overwrite a; the flip sends row 3 to
        // buffer 1.
        const auto& a = row(r.first);
        // The second row may push out neither the first nor itself.
        if (held[next] == r.first) next ^= 1;
        const auto& b = row(r.second);
        Color32* dst = &pixels[static_cast<size_t>(y) * ow];
        for (size_t i = 0; i < ow; ++i) dst[i] = Pack(Mix(a[i], b[i], r.weight));
    }
    // This format has no alpha, so the pixels are made opaque whatever alpha the source carried.
    if (format == platform::TextureFormat::RGB24)
        for (auto& p : pixels) p.a = 255;
    out->Apply();
    return out;
}

}  // namespace

// Keeps the source's own format and wrap mode, whereas PrepareTextures forces RGBA32 and Repeat.
Painter::Tex Painter::ScaleTexture(const Texture2D& source, int width, int height) {
    return Scaled(source, width, height, source.format(), source.wrapMode);
}

Painter::Tex Painter::LoadPNG(std::span<const std::uint8_t> bytes) {
    auto picture = Texture2D::Create(2, 2);
    if (!picture->LoadImage(bytes)) return nullptr;
    return ScaleTexture(*picture, platform::Screen::width(), platform::Screen::height());
}

Painter::Tex Painter::LoadPNG(const std::string& fileName) {
    auto bytes = platform::DataFolder::ReadBytes(platform::DataFolder::Path() / fileName);
    // The span only borrows the bytes, which stay alive until the call returns.
    return bytes ? LoadPNG(std::span<const std::uint8_t>(bytes->data(), bytes->size())) : nullptr;
}

std::shared_ptr<Texture2D> LoadImage::LoadPNG(const std::string& fileName) {
    platform::Log::Info(platform::DataFolder::Path().string());
    const auto file = platform::DataFolder::Path() / fileName;
    std::error_code error;
    // With an error code the test gives false for an unreadable path and does not throw.
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    auto bytes = platform::DataFolder::ReadBytes(file);
    auto picture = Texture2D::Create(800, 600);
    // The file may still fail to read after the test above; bytes is checked first, so an empty
    // result is never dereferenced.
    if (!bytes || !picture->LoadImage(*bytes)) return nullptr;
    return picture;
}

// Results are assigned even when null, so a missing file clears the painter's texture.
void LoadImage::Start() {
    if (auto* painter = GetComponent<Painter>()) {
        painter->sourceBaseTex = LoadPNG(url);
        painter->sourceBaseTex2 = LoadPNG(url2);
    }
}

// A null texture is ignored and the brush keeps its earlier source.
void Painter::SetTexture2(const Tex& texture) {
    if (texture) sourceBaseTex2 = ScaleTexture(*texture, platform::Screen::width(), platform::Screen::height());
}

// Only alpha is cleared; the photo's colours stay in the pixels underneath.
void Painter::SetTextureTransparent(Texture2D& texture) {
    for (auto& p : texture.mutablePixels32()) p.a = 0;
}

// If either photo is missing it returns before changing anything, and the earlier textures stay in
// use.
void Painter::PrepareTextures() {
    if (!BackgroundImage || !TransparentBackGround) return;
    const int w = platform::Screen::width(), h = platform::Screen::height();
    // A picture written as PNG and read back has the same 8-bit pixels, in a texture of
    // its own with an alpha channel that repeats at its edges; so each photo is scaled
    // straight from its pixels into such a texture, with no encoding in between.
    auto decoded = [&](const Texture2D& photo) {
        return Scaled(photo, w, h, platform::TextureFormat::RGBA32, platform::TextureWrapMode::Repeat);
    };
    auto photo = decoded(*BackgroundImage);
    // The painter button gives both the same photo; it is then scaled once.
    sourceBaseTex = TransparentBackGround == BackgroundImage ? std::make_shared<Texture2D>(*photo)
                                                            : decoded(*TransparentBackGround);
    SetTexture2(photo);
    // Must follow SetTexture2 only in effect on this one texture: the brush source was scaled into
    // a texture of its own and keeps its alpha.
    SetTextureTransparent(*sourceBaseTex);
    // Has to be a copy, as strokes change baseTex in place and ResetImage needs the blank mask
    // unspoiled.
    baseTex = std::make_shared<Texture2D>(*sourceBaseTex);
}

void Painter::Start() {
    PrepareTextures();
    Activated = true;
    stopPainter = false;
}

// Toggles on PainterMode. Each opening builds the textures again, so earlier strokes are gone. If
// no photo is shown, nothing changes but a logged warning, and the button keeps its tint.
void Painter::OpenClosePainter(GameObject* button) {
    if (PainterMode) {
        StopPainter();
        PainterMode = false;
        Tint(button, kOff);
        return;
    }
    GameObject* shown = GameObject::Find("BackgroundImage");
    auto* picture = shown ? shown->GetComponent<platform::RawImage>() : nullptr;
    // Gives null both for an empty texture and for one that is not a Texture2D, so one check
    // covers both.
    auto photo = picture ? std::dynamic_pointer_cast<Texture2D>(picture->texture) : nullptr;
    if (!photo) {
        platform::Log::Warning("the painter opens only on a photo shown behind the room");
        return;
    }
    BackgroundImage = photo;
    TransparentBackGround = photo;
    PrepareTextures();
    if (TouchControl* touch = TapSelection()) touch->DeselectObject();
    SetEnabled(true);
    OpenPainter();
    PainterMode = true;
    Tint(button, kOn);
}

void Painter::ShowTools(bool on) {
    Show(EraserButton, on);
    Show(ResetButton, on);
    if (SliderLineWidth) SliderLineWidth->gameObject()->SetActive(on);
    if (SliderLineHardness) SliderLineHardness->gameObject()->SetActive(on);
}

void Painter::OpenPainter() {
    stopPainter = false;
    ShowTools(true);
    Show(FrontImage, true);
    // Removes the entry StopPainter added, so a pointer entering the mask while painting does not
    // switch the tap selection on. It drops all other entries too.
    if (auto* trigger = FrontImage ? FrontImage->GetComponent<platform::EventTrigger>() : nullptr) trigger->triggers.clear();
}

// Leaves FrontImage active and the component enabled, so the painted mask stays on view;
// stopPainter alone holds back strokes.
void Painter::StopPainter() {
    stopPainter = true;
    ShowTools(false);
    if (!FrontImage) return;
    auto* trigger = FrontImage->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = FrontImage->AddComponent<platform::EventTrigger>();
    // Captures nothing and finds the tap selection when the event fires, so no pointer can outlive
    // its object.
    trigger->AddEntry(platform::EventTriggerType::PointerEnter, [](platform::BaseEventData&) {
        if (TouchControl* touch = TapSelection()) touch->SetEnabled(true);
    });
}

// Any tool other than Brush switches back to Brush; a lit button means the eraser is in use.
void Painter::ChangeTool(GameObject* button) {
    auto* cursor = Cursor ? Cursor->GetComponent<platform::Image>() : nullptr;
    if (tool == Tool::Brush) {
        tool = Tool::Eraser;
        Tint(button, kOn);
        if (cursor) cursor->sprite = CursorCircle;
    } else {
        tool = Tool::Brush;
        Tint(button, kOff);
        if (cursor) cursor->sprite = CursorRect;
    }
}

// Also clears stopPainter, so touches paint again. The new texture reaches FrontImage at the next
// Update.
void Painter::ResetImage() {
    baseTex = sourceBaseTex ? std::make_shared<Texture2D>(*sourceBaseTex) : nullptr;
    stopPainter = false;
}

void Painter::Upload(const Drawer::Block& block) {
    if (baseTex) baseTex->ApplyBlock(block.x, block.y, block.width, block.height);
}

void Painter::Brush(Vector2 p1, Vector2 p2) {
    if (!baseTex) return;
    Drawer::NumSamples = AntiAlias;
    // A zero p2 means there is no earlier point, so the segment shrinks to a dot at p1.
    const Vector2 to = p2 == Vector2{} ? p1 : p2;
    const float radius = SliderLineWidth ? SliderLineWidth->value() : 0.f;
    const float hardness = SliderLineHardness ? SliderLineHardness->value() : 0.f;
    Drawer::PaintLine(p1, to, radius, col, hardness, baseTex, sourceBaseTex2);
    // Takes the same points and radius as PaintLine; a smaller block would leave painted pixels
    // out of the upload.
    Upload(Drawer::LineBlock(p1, to, radius, baseTex->width(), baseTex->height()));
}

void Painter::Eraser(Vector2 p1, Vector2 p2) {
    if (!baseTex) return;
    const Vector2 to = p2 == Vector2{} ? p1 : p2;
    const float radius = SliderLineWidth ? SliderLineWidth->value() : 0.f;
    const float hardness = SliderLineHardness ? SliderLineHardness->value() : 0.f;
    // Passes no source picture, so the stroke works towards the given colour, white with alpha 0.
    Drawer::PaintLine(p1, to, radius, Color(1, 1, 1, 0), hardness, baseTex);
    Upload(Drawer::LineBlock(p1, to, radius, baseTex->width(), baseTex->height()));
}

// Measures y from the top of the screen and flips it back against the mask's height, so the top
// edges line up even if the heights differ. With a 1200 high screen and a 1080 high mask, touch y
// = 300 gives 900 and then 180; with equal heights y comes back unchanged apart from rounding.
Vector2 Painter::MaskPoint(Vector2 touch, bool clamp) const {
    const float width = baseTex ? static_cast<float>(baseTex->width()) : 0.f;
    const float height = baseTex ? static_cast<float>(baseTex->height()) : 0.f;
    float x = touch.x, y = static_cast<float>(platform::Screen::height()) - touch.y;
    if (clamp) {
        x = std::clamp(x, 0.f, width);
        y = std::clamp(y, 0.f, height);
    }
    return {platform::Mathf::Round(x), platform::Mathf::Round(height - y)};
}

void Painter::Update() {
    if (!baseTex) return;
    if (SliderLineWidth) {
        const float v = SliderLineWidth->value();
        // SliderValue starts at 0, so the cursor gets its size on the first frame, and afterwards
        // only when the slider moves.
        if (SliderValue == 0 || SliderValue != v) {
            SliderValue = v;
            if (Cursor) Cursor->transform()->SetLocalScale(platform::Vector3(v, v, v) * 0.013f);
        }
    }
    // Stands before the stopPainter test, so the mask stays shown after closing and a replaced
    // baseTex is picked up.
    if (auto* shown = FrontImage ? FrontImage->GetComponent<platform::RawImage>() : nullptr) shown->texture = baseTex;
    if (stopPainter) return;
    const auto& touches = platform::Input::touches();
    if (!touches.empty()) {
        const platform::Touch& t = touches.front();
        auto follow = [&](bool show) {
            if (!Cursor) return;
            Cursor->SetActive(show);
            if (show) Cursor->transform()->SetPosition({t.position.x, t.position.y, 0});
        };
        switch (t.phase) {
            case platform::TouchPhase::Began: {
                follow(true);
                const float x = t.position.x, y = static_cast<float>(platform::Screen::height()) - t.position.y;
                const bool inside = x >= 0 && x < static_cast<float>(baseTex->width()) && y >= 0 &&
                                    y < static_cast<float>(baseTex->height());
                // Setting dragEnd as well makes it preDrag at the end of this frame, so the first
                // move draws from where the finger landed. A touch that begins outside leaves
                // dragStart zero, and its moves are ignored.
                if (inside) dragStart = dragEnd = MaskPoint(t.position, false);
                else dragStart = {};
                break;
            }
            case platform::TouchPhase::Moved:
                follow(true);
                if (dragStart == Vector2{}) return;
                dragEnd = MaskPoint(t.position, true);
                if (tool == Tool::Brush) Brush(dragEnd, preDrag);
                else if (tool == Tool::Eraser) Eraser(dragEnd, preDrag);
                break;
            case platform::TouchPhase::Ended:
            case platform::TouchPhase::Canceled:
                follow(false);
                // Zeroing dragEnd also clears preDrag below, so the next stroke is not joined to
                // this one.
                dragStart = dragEnd = {};
                break;
            // Only moves paint, so a tap held still leaves no mark.
            case platform::TouchPhase::Stationary: break;
        }
    }
    // Must come after drawing. Began at (10, 10) stores that point; a move to (14, 10) paints
    // between the two and then stores (14, 10) for the next segment.
    preDrag = dragEnd;
}
