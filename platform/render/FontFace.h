#pragma once
// The typeface captures draw text with: DejaVu Sans from Debian's fonts-dejavu-core,
// rasterised with stb_truetype. Sizes are given in 1/64 pixel and glyphs are placed on a
// quarter-pixel grid, so the same text at the same place always gives the same pixels.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class FontFace {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // The face every text is drawn with, read on first use. Null when the font file
    // cannot be read (the reason is logged once); text is then left out of pictures.
    static FontFace* Default();
    // A face from a TrueType file; null with the reason in error.
    static std::unique_ptr<FontFace> Load(const std::filesystem::path& path, std::string* error = nullptr);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Metrics in font units; descent is negative (below the baseline).
    int unitsPerEm() const { return unitsPerEm_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }

    // The glyph for a code point; 0 (the font's missing-glyph box) when it has none.
    int GlyphIndex(char32_t codePoint) const;
    // Horizontal advance and kerning in font units.
    int Advance(int glyph) const;
    int Kerning(int left, int right) const;

    // Coverage of one glyph, 0..255, rows from the top. left and top place the bitmap's
    // upper-left corner relative to the pen: right and down (y grows downwards).
    struct Bitmap {
        int width = 0, height = 0, left = 0, top = 0;
        std::vector<uint8_t> coverage;
    };
    // sizeX64 and sizeY64: the em size in 1/64 pixel across and up; subX: the pen's
    // offset in quarter pixels (0..3). Cached; the reference stays valid until the
    // next call.
    const Bitmap& Glyph(int glyph, int sizeX64, int sizeY64, int subX);

private:
    FontFace() = default;

    struct Key {
        int glyph, sizeX64, sizeY64, subX;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = static_cast<uint64_t>(k.glyph) * 0x9E3779B97F4A7C15ull;
            h ^= (static_cast<uint64_t>(k.sizeX64) << 21) ^ (static_cast<uint64_t>(k.sizeY64) << 2) ^
                 static_cast<uint64_t>(k.subX);
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int unitsPerEm_ = 2048, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<Key, Bitmap, KeyHash> cache_;
};

}  // namespace platform
