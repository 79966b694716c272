/*
 * Reads a TrueType file into memory and turns its glyphs into cached coverage bitmaps at sub-pixel
 * sizes. Load fills the font bytes, the stb_truetype state and the metrics, and the glyph calls
 * all read that state. Text goes from code point through GlyphIndex to a glyph number, which
 * Advance, Kerning and Glyph then take.
 */
#include "platform/render/FontFace.h"

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace platform {

// The stbtt_fontinfo keeps a raw pointer into data_, so the font bytes must not be resized or
// replaced once Load has set it up.
struct FontFace::Info {
    stbtt_fontinfo font;
};

namespace {
// Bitmaps of this many glyphs stay cached; beyond it the cache starts over.
constexpr size_t kCacheLimit = 8192;
// Above this em size a glyph is not worth a bitmap (a picture full of one letter).
constexpr int kMaxSize64 = 1024 * 64;
}  // namespace

// Defined here because unique_ptr can destroy Info only where that type is complete.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the font " + path.string();
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    face->info_ = std::make_unique<Info>();
    const unsigned char* data = face->data_.data();
    int offset = face->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    // The head table must reach at least 20 bytes into the file, as bytes 18 and 19 of it are read
    // below.
    if (offset < 0 || !stbtt_InitFont(&face->info_->font, data, offset) || face->info_->font.head <= 0 ||
        static_cast<size_t>(face->info_->font.head) + 20 > face->data_.size()) {
        if (error) *error = "not a TrueType font: " + path.string();
        return nullptr;
    }
    const unsigned char* head = data + face->info_->font.head;
    // The em size is stored big-endian: bytes 0x08 0x00 give 2048.
    face->unitsPerEm_ = (head[18] << 8) | head[19];
    if (face->unitsPerEm_ < 16) {
        if (error) *error = "font has no usable em size: " + path.string();
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info_->font, &face->ascent_, &face->descent_, &face->lineGap_);
    return face;
}

FontFace* FontFace::Default() {
    // A failed load is kept as null too, so the file is not tried again.
    static std::unique_ptr<FontFace> face = [] {
        std::string error;
        auto f = Load(kDefaultPath, &error);
        if (!f) Log::Error(error + "; captures show no text (install fonts-dejavu-core)");
        return f;
    }();
    return face.get();
}

int FontFace::GlyphIndex(char32_t codePoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codePoint));
}

int FontFace::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    return advance;
}

int FontFace::Kerning(int left, int right) const { return stbtt_GetGlyphKernAdvance(&info_->font, left, right); }

const FontFace::Bitmap& FontFace::Glyph(int glyph, int sizeX64, int sizeY64, int subX) {
    Key key{glyph, sizeX64, sizeY64, subX & 3};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // Clearing comes before the insertion, so the new entry survives while references from earlier
    // calls die.
    if (cache_.size() >= kCacheLimit) cache_.clear();
    // The entry exists before the checks, so refused sizes and blank glyphs are cached as empty
    // bitmaps.
    Bitmap& bm = cache_[key];
    if (sizeX64 <= 0 || sizeY64 <= 0 || sizeX64 > kMaxSize64 || sizeY64 > kMaxSize64) return bm;
    // Plain IEEE single precision with no contraction (the build's flags): stb_truetype
    // gives the same coverage whichever compiler built it.
    const float emUnits64 = static_cast<float>(unitsPerEm_ * 64);
    // Pixels per font unit: 16 pixels (1024/64) with an em of 2048 give 1024 / 131072 = 0.0078125.
    const float sx = static_cast<float>(sizeX64) / emUnits64, sy = static_cast<float>(sizeY64) / emUnits64;
    const float shift = static_cast<float>(key.subX) * 0.25f;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info_->font, glyph, sx, sy, shift, 0.f, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return bm;
    bm.width = x1 - x0;
    bm.height = y1 - y0;
    bm.left = x0;
    bm.top = y0;
    bm.coverage.assign(static_cast<size_t>(bm.width) * bm.height, 0);
    stbtt_MakeGlyphBitmapSubpixel(&info_->font, bm.coverage.data(), bm.width, bm.height, bm.width, sx, sy, shift, 0.f,
                                  glyph);
    return bm;
}

}  // namespace platform
