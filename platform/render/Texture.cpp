/*
 * Keeps texel pictures in memory and samples, edits, resizes, decodes and encodes them on the CPU.
 * The texture kinds share one row-by-row buffer, pixels_, which Allocate sizes to width_ * height_
 * and which the index arithmetic relies on. Sampling turns normalised coordinates into texel
 * indices through Wrap, so the wrap mode decides what lies past an edge. Block reads and writes
 * check their rectangle first and change nothing when it does not fit. ReadPixels copies from the
 * active render texture when one is set, and otherwise from a fresh picture of the screen.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderState.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SoftwareRasterizer.h"

namespace platform {

namespace {
// A negative side becomes 0, which leaves an empty buffer; the samplers test for that before they
// wrap an index.
int ClampSide(int v) { return std::clamp(v, 0, image::kMaxSide); }

// Fixed-point blend with a weight of 0..256: the renderer samples millions of texels, so
// this stays in integers.
inline Color32 Mix32(Color32 a, Color32 b, int w) {
    // The weights add up to 256, so w = 0 returns a and w = 256 returns b exactly. Adding 128
    // before the shift rounds to nearest: 0 and 255 at w = 128 give (32640 + 128) >> 8 = 128.
    const int v = 256 - w;
    return Color32(static_cast<uint8_t>((a.r * v + b.r * w + 128) >> 8), static_cast<uint8_t>((a.g * v + b.g * w + 128) >> 8),
                   static_cast<uint8_t>((a.b * v + b.b * w + 128) >> 8), static_cast<uint8_t>((a.a * v + b.a * w + 128) >> 8));
}
}  // namespace

// ---- Texture ----

void Texture::Allocate(int w, int h, Color32 fill) {
    // The old contents are dropped, and the product is taken in size_t so that large sides do not
    // overflow an int.
    width_ = ClampSide(w);
    height_ = ClampSide(h);
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

// Maps any texel index into 0..n-1. n must be above zero, since two of the modes divide by it and
// Clamp needs a valid range.
int Texture::Wrap(int i, int n) const {
    switch (wrapMode) {
        case TextureWrapMode::Clamp: return std::clamp(i, 0, n - 1);
        case TextureWrapMode::Mirror: {
            int period = 2 * n;
            // C++ remainders take the sign of the dividend, hence the added period. With n = 4, i
            // = -1 gives m = 7 and then texel 0, while i = 4 gives texel 3, so the edge texel is
            // repeated at each fold.
            int m = ((i % period) + period) % period;
            return m < n ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default: return ((i % n) + n) % n;
    }
}

// The float counterpart of Sample32: it blends in Color at full precision rather than with 8-bit
// weights, so the two can differ slightly.
Color Texture::GetPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color::clear();
    if (filterMode == FilterMode::Point) {
        int ix = Wrap(static_cast<int>(std::floor(u * width_)), width_);
        int iy = Wrap(static_cast<int>(std::floor(v * height_)), height_);
        return pixels_[static_cast<size_t>(iy) * width_ + ix].ToColor();
    }
    return SampleBilinear(AxisOf(u, width_), AxisOf(v, height_));
}

// Finds the two texels around u and the weight of the second. Texel centres lie at half positions,
// hence the 0.5: with n = 4, u = 0.5 gives x = 1.5, so texels 1 and 2 at weight 0.5. At u = 0, x
// is -0.5 and the pair is -1 and 0, which Repeat turns into 3 and 0.
Texture::BilinearAxis Texture::AxisOf(float u, int n) const {
    float x = u * n - 0.5f;
    float f0 = std::floor(x);
    return {Wrap(static_cast<int>(f0), n), Wrap(static_cast<int>(f0) + 1, n), x - f0};
}

Color32 Texture::Sample32(float u, float v) const {
    if (pixels_.empty()) return Color32(0, 0, 0, 0);
    // floor without a library call; coordinates beyond the int range are not textures.
    auto floorInt = [](float f) {
        // The cast truncates toward zero, so negative fractions need one step down: -0.5 becomes
        // 0, which is larger, and the result is -1.
        int i = static_cast<int>(f);
        return f < static_cast<float>(i) ? i - 1 : i;
    };
    if (filterMode == FilterMode::Point) {
        int ix = Wrap(floorInt(u * width_), width_);
        int iy = Wrap(floorInt(v * height_), height_);
        return pixels_[static_cast<size_t>(iy) * width_ + ix];
    }
    float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
    int fx0 = floorInt(x), fy0 = floorInt(y);
    float tx = x - static_cast<float>(fx0), ty = y - static_cast<float>(fy0);
    int x0 = Wrap(fx0, width_), x1 = Wrap(fx0 + 1, width_);
    int y0 = Wrap(fy0, height_), y1 = Wrap(fy0 + 1, height_);
    const Color32* row0 = &pixels_[static_cast<size_t>(y0) * width_];
    const Color32* row1 = &pixels_[static_cast<size_t>(y1) * width_];
    // Rounding can bring a fraction just below 1 up to 256, which Mix32 accepts as the whole of
    // the second texel.
    const int wx = static_cast<int>(tx * 256.f + 0.5f), wy = static_cast<int>(ty * 256.f + 0.5f);
    return Mix32(Mix32(row0[x0], row0[x1], wx), Mix32(row1[x0], row1[x1], wx), wy);
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, TextureFormat format, bool) : format_(format) {
    // RGB24 texels start opaque because that format carries no alpha of its own; the pixel setters
    // and ReadPixels force 255 again on each write.
    Allocate(width, height, format == TextureFormat::RGB24 ? Color32(0, 0, 0, 255) : Color32(0, 0, 0, 0));
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
    return std::make_shared<Texture2D>(width, height, format, mipChain);
}

// Returns the texture to default settings while keeping its size and buffer, so it can be reused
// without a new allocation. The format becomes RGBA32, so the fill's alpha is stored as given.
void Texture2D::ResetAsNew(Color32 fill) {
    name.clear();
    wrapMode = TextureWrapMode::Repeat;
    filterMode = FilterMode::Bilinear;
    anisoLevel = 1;
    format_ = TextureFormat::RGBA32;
    uploadedTexels_ = uploads_ = 0;
    const size_t w = static_cast<size_t>(width_);
    // The banded fill writes width_ * height_ texels, so it is used only when the buffer holds
    // exactly that many.
    if (pixels_.size() == w * static_cast<size_t>(height_)) detail::FillInBands(pixels_.data(), w, height_, fill);
    else std::fill(pixels_.begin(), pixels_.end(), fill);
}

// Tells whether a whole block lies inside the texture. The far edges are exclusive: in a width of
// 8, x = 6 with w = 2 fits and w = 3 does not.
bool Texture2D::InRange(int x, int y, int w, int h) const {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width_ && y + h <= height_;
}

// The index is not checked here, so callers must have tested the coordinates first.
void Texture2D::StorePixel(size_t index, Color c) {
    Color32 p = Color32::FromColor(c);
    if (format_ == TextureFormat::RGB24) p.a = 255;
    pixels_[index] = p;
}

// Reading wraps outside coordinates by the wrap mode, unlike SetPixel, which ignores them: at
// width 4 with Repeat, x = -1 reads column 3.
Color Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::clear();
    return pixels_[static_cast<size_t>(Wrap(y, height_)) * width_ + Wrap(x, width_)].ToColor();
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    StorePixel(static_cast<size_t>(y) * width_ + x, c);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

// The result runs left to right and then up from row y, packed with w colours per row. A block
// that does not fit gives an empty vector.
std::vector<Color> Texture2D::GetPixels(int x, int y, int w, int h) const {
    if (!InRange(x, y, w, h)) {
        Log::Error("Texture2D.GetPixels: the block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                   std::to_string(w) + ", " + std::to_string(h) + ") is outside the texture '" + name + "'");
        return {};
    }
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(pixels_[static_cast<size_t>(y + j) * width_ + x + i].ToColor());
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width_, height_, colors); }

// Takes colours in the order GetPixels returns them. Surplus colours are ignored, but too few
// reject the whole call before anything is written.
void Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    if (!InRange(x, y, w, h) || colors.size() < static_cast<size_t>(w) * h) {
        Log::Error("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours do not fill the block (" +
                   std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
                   std::to_string(h) + ") of the texture '" + name + "'");
        return;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            StorePixel(static_cast<size_t>(y + j) * width_ + x + i, colors[static_cast<size_t>(j) * w + i]);
}

// The count must match exactly because the vector replaces the buffer whole, and another length
// would break the width_ * height_ indexing.
void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != pixels_.size()) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(pixels_.size()) + " pixels of the texture '" + name + "'");
        return;
    }
    pixels_ = colors;
    if (format_ == TextureFormat::RGB24)
        for (auto& p : pixels_) p.a = 255;
}

// Copies whole rows of stored texels without converting them through Color.
std::vector<Color32> Texture2D::GetPixels32(int x, int y, int w, int h) const {
    if (!InRange(x, y, w, h)) {
        Log::Error("Texture2D.GetPixels32: the block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                   std::to_string(w) + ", " + std::to_string(h) + ") is outside the texture '" + name + "'");
        return {};
    }
    std::vector<Color32> out(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j) {
        const Color32* row = &pixels_[static_cast<size_t>(y + j) * width_ + x];
        std::copy(row, row + w, out.begin() + static_cast<std::ptrdiff_t>(j) * w);
    }
    return out;
}

void Texture2D::SetPixels32(int x, int y, int w, int h, const std::vector<Color32>& colors) {
    if (!InRange(x, y, w, h) || colors.size() < static_cast<size_t>(w) * h) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours do not fill the block (" +
                   std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
                   std::to_string(h) + ") of the texture '" + name + "'");
        return;
    }
    for (int j = 0; j < h; ++j) {
        Color32* row = &pixels_[static_cast<size_t>(y + j) * width_ + x];
        std::copy(colors.begin() + static_cast<std::ptrdiff_t>(j) * w, colors.begin() + static_cast<std::ptrdiff_t>(j + 1) * w,
                  row);
        if (format_ == TextureFormat::RGB24)
            for (int i = 0; i < w; ++i) row[i].a = 255;
    }
}

// Updates the upload counters alone and leaves the texels as they are. The block is cropped, not
// refused: in an 8x8 texture, x = 6, w = 4, h = 8 counts 2 * 8 = 16 texels. An empty block still
// counts as one upload.
void Texture2D::ApplyBlock(int x, int y, int w, int h) {
    const int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    const int x1 = std::clamp(x + std::max(w, 0), 0, width_), y1 = std::clamp(y + std::max(h, 0), 0, height_);
    uploadedTexels_ += static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
    ++uploads_;
}

bool Texture2D::Resize(int width, int height) { return Resize(width, height, format_, false); }

bool Texture2D::Resize(int width, int height, TextureFormat format, bool) {
    // Allocate would clamp such sides silently, so they are refused here while the old picture is
    // still intact. A successful resize does not keep the old contents.
    if (width <= 0 || height <= 0 || width > image::kMaxSide || height > image::kMaxSide) return false;
    format_ = format;
    Allocate(width, height, format == TextureFormat::RGB24 ? Color32(0, 0, 0, 255) : Color32(0, 0, 0, 0));
    return true;
}

// Resamples the picture at the centre of each new pixel, using the current filter mode. Going from
// width 4 to 2, x = 0 gives u = 0.25 and position 0.5, so bilinear filtering averages texels 0 and
// 1.
void Texture2D::Scale(int width, int height) {
    if (width <= 0 || height <= 0 || width > image::kMaxSide || height > image::kMaxSide) return;
    std::vector<Color32> out(static_cast<size_t>(width) * height);
    TextureWrapMode wrap = wrapMode;
    wrapMode = TextureWrapMode::Clamp;  // edges must not bleed into the opposite edge
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] =
                Color32::FromColor(GetPixelBilinear((x + 0.5f) / width, (y + 0.5f) / height));
    // The size and buffer change only after the loop, because sampling reads the old ones until
    // the last pixel.
    wrapMode = wrap;
    width_ = width;
    height_ = height;
    pixels_ = std::move(out);
}

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool) {
    // Shares ownership of the source picture, so the raw pointer src stays valid through the copy.
    std::shared_ptr<const Texture> keep;
    const Texture* src = nullptr;
    if (auto rt = RenderTexture::active()) {
        keep = rt;
        src = rt.get();
    } else {
        auto screen = ScreenCapture::RenderScreen();
        keep = screen;
        src = screen.get();
    }
    // The origin is rounded down and the size truncated: x = 1.5 with width 3.9 reads columns 1 to
    // 3.
    int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    for (int j = 0; j < h; ++j) {
        int ry = sy + j, dy = destY + j;
        if (ry < 0 || ry >= src->height() || dy < 0 || dy >= height_) continue;
        for (int i = 0; i < w; ++i) {
            int rx = sx + i, dx = destX + i;
            // Clipping skips pixels without shifting the rest: with sx = -2 and destX = 0, source
            // column 0 lands in column 2 and columns 0 and 1 keep their old values.
            if (rx < 0 || rx >= src->width() || dx < 0 || dx >= width_) continue;
            Color32 p = src->pixels32()[static_cast<size_t>(ry) * src->width() + rx];
            if (format_ == TextureFormat::RGB24) p.a = 255;
            pixels_[static_cast<size_t>(dy) * width_ + dx] = p;
        }
    }
}

// Decoding finishes before any member changes, so a failure leaves the texture as it was. On
// success the image's own size and format replace the current ones.
bool Texture2D::LoadImage(std::span<const uint8_t> bytes, bool) {
    std::string error;
    auto img = image::Decode(bytes, &error);
    if (!img) {
        Log::Warning("Texture2D.LoadImage: " + error);
        return false;
    }
    width_ = img->width;
    height_ = img->height;
    pixels_ = std::move(img->pixels);
    format_ = img->isJpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    return image::EncodePng(width_, height_, pixels_, format_ != TextureFormat::RGB24);
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    return image::EncodeJpeg(width_, height_, pixels_, quality);
}

// ---- RenderTexture ----

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
    Allocate(width, height, Color32(0, 0, 0, 255));
}

// Null means either that no render state exists or that no target is set; ReadPixels treats both
// as a request for the screen.
std::shared_ptr<RenderTexture> RenderTexture::active() {
    auto* s = detail::RenderState::Get();
    return s ? s->activeTarget : nullptr;
}

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> rt) {
    // Without a render state the call has no effect.
    if (auto* s = detail::RenderState::Get()) s->activeTarget = std::move(rt);
}

// ---- Cubemap ----

Cubemap::Cubemap(int size, TextureFormat) {
    // The base buffer is sized for one face, and its length serves as the stride between the six
    // faces stored one after another in faces_.
    Allocate(size, size, Color32(0, 0, 0, 0));
    faces_.assign(pixels_.size() * 6, Color32(0, 0, 0, 0));
}

Color Cubemap::GetPixel(int face, int x, int y) const {
    if (face < 0 || face > 5 || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // With size 4, face 2 at x = 1, y = 3 is index 2 * 16 + 3 * 4 + 1 = 45.
    return faces_[static_cast<size_t>(face) * pixels_.size() + static_cast<size_t>(y) * width_ + x].ToColor();
}

// Coordinates are not wrapped on a cubemap: a write outside the face is ignored, as a read there
// returns clear.
void Cubemap::SetPixel(int face, int x, int y, Color c) {
    if (face < 0 || face > 5 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    faces_[static_cast<size_t>(face) * pixels_.size() + static_cast<size_t>(y) * width_ + x] = Color32::FromColor(c);
}

}  // namespace platform
