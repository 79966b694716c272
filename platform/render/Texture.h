#pragma once
// Textures live on the CPU and are always readable. Pixels are stored as RGBA8 with
// row 0 at the bottom, as the original engine addresses them.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class TextureFormat { RGBA32, RGB24, ARGB32 };
enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

namespace detail {
// b / 255.f for every byte, as Color32::ToColor divides, made by the compiler.
inline constexpr std::array<float, 256> kUnitOfByte = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.f;
    return t;
}();
}  // namespace detail
// Looked up: a division a channel costs more than the read.
inline float UnitOfByte(uint8_t b) { return detail::kUnitOfByte[b]; }

class Texture {
public:
    virtual ~Texture() = default;

    std::string name;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    int anisoLevel = 1;

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 texelSize() const { return {width_ ? 1.f / width_ : 0.f, height_ ? 1.f / height_ : 0.f}; }

    // The pixel store, rows from the bottom; the renderer samples it directly.
    const std::vector<Color32>& pixels32() const { return pixels_; }
    std::vector<Color32>& mutablePixels32() { return pixels_; }

    // Bilinear (or nearest, for point filtering) sample at normalised coordinates; the wrap
    // mode applies outside [0, 1].
    Color GetPixelBilinear(float u, float v) const;
    Color32 Sample32(float u, float v) const;

    // One axis of a bilinear sample: the two texels and the weight of the second. A sample
    // is separable, so a painter that walks a grid works each column and row out once;
    // SampleBilinear(BilinearAxisU(u), BilinearAxisV(v)) is GetPixelBilinear(u, v) for
    // bilinear filtering of a texture with pixels.
    struct BilinearAxis {
        int first, second;
        float t;
    };
    BilinearAxis BilinearAxisU(float u) const { return AxisOf(u, width_); }
    BilinearAxis BilinearAxisV(float v) const { return AxisOf(v, height_); }
    Color SampleBilinear(const BilinearAxis& x, const BilinearAxis& y) const {
        auto at = [&](int px, int py) {
            const Color32 p = pixels_[static_cast<size_t>(py) * width_ + px];
            return Color(UnitOfByte(p.r), UnitOfByte(p.g), UnitOfByte(p.b), UnitOfByte(p.a));
        };
        Color a = at(x.first, y.first), b = at(x.second, y.first), c = at(x.first, y.second), d = at(x.second, y.second);
        auto lerp = [](const Color& p, const Color& q, float t) {
            return Color(p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t);
        };
        return lerp(lerp(a, b, x.t), lerp(c, d, x.t), y.t);
    }

protected:
    Texture() = default;
    Texture(const Texture&) = default;
    void Allocate(int w, int h, Color32 fill);
    int Wrap(int i, int n) const;
    BilinearAxis AxisOf(float u, int n) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
};

class Texture2D : public Texture {
public:
    // A new texture is transparent black. Mip maps are accepted and not kept: nothing here
    // samples at a distance that would need them.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    Texture2D(const Texture2D&) = default;
    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                             bool mipChain = true);

    // Makes this texture what Create(width(), height()) makes, every pixel fill, keeping
    // its pixel store: a picture made every frame keeps its memory.
    void ResetAsNew(Color32 fill);

    TextureFormat format() const { return format_; }
    bool isReadable() const { return true; }
    int mipmapCount() const { return 1; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const { return pixels_; }
    void SetPixels32(const std::vector<Color32>& colors);
    // Blocks of 8-bit pixels, rows from the bottom, without a float conversion; a block
    // outside the texture is refused (logged) as with GetPixels and SetPixels.
    std::vector<Color32> GetPixels32(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, const std::vector<Color32>& colors);
    // Uploading is nothing here: the pixels are the texture. What would be uploaded is
    // counted, so callers that change a small part can be held to uploading only that.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false) {
        (void)updateMipmaps;
        (void)makeNoLongerReadable;
        uploadedTexels_ += pixels_.size();
        ++uploads_;
    }
    // Uploads one block of the pixels (clipped to the texture).
    void ApplyBlock(int x, int y, int blockWidth, int blockHeight);
    // Texels uploaded and uploads made since the texture was made.
    std::uint64_t uploadedTexels() const { return uploadedTexels_; }
    std::uint64_t uploads() const { return uploads_; }

    // New size and format; the content starts over (transparent black).
    bool Resize(int width, int height);
    bool Resize(int width, int height, TextureFormat format, bool hasMipMap);
    bool Reinitialize(int width, int height) { return Resize(width, height); }
    // Resamples the content bilinearly to a new size.
    void Scale(int width, int height);

    // Copies a rectangle of the active render texture (or of the screen, when none is
    // active) to (destX, destY) of this texture; rows from the bottom.
    void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);

    // PNG or JPEG bytes; the texture takes the picture's size. False (texture unchanged)
    // when the bytes are not a picture we can read.
    bool LoadImage(std::span<const uint8_t> bytes, bool markNonReadable = false);
    bool LoadImage(const std::vector<uint8_t>& bytes, bool markNonReadable = false) {
        return LoadImage(std::span<const uint8_t>(bytes.data(), bytes.size()), markNonReadable);
    }
    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;

private:
    bool InRange(int x, int y, int w, int h) const;
    void StorePixel(size_t index, Color c);
    TextureFormat format_;
    std::uint64_t uploadedTexels_ = 0, uploads_ = 0;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24) {
        return std::make_shared<RenderTexture>(width, height, depthBits);
    }

    int depth() const { return depthBits_; }
    bool Create() { return true; }
    void Release() {}
    bool IsCreated() const { return true; }

    // The target that ReadPixels reads from; kept by the running engine, so a test's
    // leftover never reaches the next engine.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> rt);

    // Depth buffer of the last render (view depth per pixel), used by the rasteriser.
    std::vector<float>& depthBuffer() { return depth_; }

private:
    int depthBits_;
    std::vector<float> depth_;
};

// Six square faces (+x, -x, +y, -y, +z, -z), as reflection probes take them.
class Cubemap : public Texture {
public:
    explicit Cubemap(int size, TextureFormat format = TextureFormat::RGBA32);
    Color GetPixel(int face, int x, int y) const;
    void SetPixel(int face, int x, int y, Color c);
    void Apply() {}

private:
    std::vector<Color32> faces_;
};

}  // namespace platform
