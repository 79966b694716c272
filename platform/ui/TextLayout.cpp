/*
 * Turns a string into positioned glyphs and blends them into pixels. LayoutText maps characters to
 * glyphs, breaks them into lines and places the lines in the rect; its result holds glyph indices,
 * positions and the em size, which both drawing functions pass on to the font for the bitmaps.
 * RenderTextPicture measures the glyphs, creates a texture around them and fills it through
 * DrawTextLayout. Both use Place for snapping, so the measured box matches what is drawn.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A picture of one text larger than this a side is not made.
constexpr int kMaxPictureSide = 4096;
// The em size limit, 1024 pixels, in 1/64 pixel.
constexpr int64_t kMaxSize64 = 1024 * 64;

// Rounds towards minus infinity, where C++ division rounds towards zero: -1 / 4 is 0, but
// FloorDiv(-1, 4) is -1. Positions left of or below the origin need this to snap the same way as
// others.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
// Nearest integer, halves upwards, for a positive b: 5 / 2 gives 3 and -5 / 2 gives -2.
int64_t RoundDiv(int64_t a, int64_t b) { return FloorDiv(2 * a + b, 2 * b); }

// Negative sizes become 0. The limit is tested before rounding, so an infinite or huge value does
// not reach llround.
int64_t To64(float units, float scale, int64_t limit) {
    float v = units * scale * 64.f;
    if (!(v > 0.f)) return 0;  // also NaN
    if (v >= static_cast<float>(limit)) return limit;
    return std::llround(v);
}

struct Item {
    int glyph = 0;
    bool space = false;
};

}  // namespace

// Works in three steps: characters to glyphs per paragraph, paragraphs to lines, lines to
// positions. Returns without glyphs when the text is empty or the em size comes to 0 in either
// direction.
TextLayout LayoutText(const FontFace& face, std::string_view utf8, const TextStyle& style, float rectWidth,
                      float rectHeight, float pixelsPerUnitX, float pixelsPerUnitY) {
    TextLayout out;
    if (style.fontSize <= 0 || utf8.empty()) return out;
    const auto size = static_cast<float>(style.fontSize);
    out.sizeX64 = static_cast<int>(To64(size, pixelsPerUnitX, kMaxSize64));
    out.sizeY64 = static_cast<int>(To64(size, pixelsPerUnitY, kMaxSize64));
    if (out.sizeX64 <= 0 || out.sizeY64 <= 0) return out;
    constexpr int64_t kHuge = int64_t{1} << 40;
    const int64_t width64 = To64(rectWidth, pixelsPerUnitX, kHuge), height64 = To64(rectHeight, pixelsPerUnitY, kHuge);
    const int64_t em = face.unitsPerEm();
    // Font units to 1/64 pixel, multiplying before dividing to keep precision: 1024 units of a
    // 2048 em at 14 pixels (896) give 448, which is 7 pixels.
    auto fx = [&](int64_t units) { return RoundDiv(units * out.sizeX64, em); };
    auto fy = [&](int64_t units) { return RoundDiv(units * out.sizeY64, em); };
    const int64_t ascent64 = fy(face.ascent());
    const int64_t line64 = fy(face.ascent() - face.descent() + face.lineGap());
    const int spaceGlyph = face.GlyphIndex(U' ');

    // Paragraphs of glyphs, then lines as ranges of a paragraph.
    struct Line {
        size_t paragraph, begin, end;  // end after the last glyph that is not a space
    };
    // Begins with one paragraph, and each newline adds another, so "a\n" has two and the second
    // one is empty.
    std::vector<std::vector<Item>> paragraphs(1);
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (c == U'\t') c = U' ';
        // Newline and tab have been handled above; the remaining control characters take no glyph.
        if (c < 0x20 || c == 0x7F) continue;
        paragraphs.back().push_back({c == U' ' ? spaceGlyph : face.GlyphIndex(c), c == U' '});
    }

    // Pen positions stay in font units from the start of the paragraph. A width is then one
    // subtraction, scaled once, so rounding errors do not add up along a line.
    std::vector<std::vector<int64_t>> pens(paragraphs.size());
    std::vector<Line> lines;
    const bool wrap = style.horizontalOverflow == HorizontalWrapMode::Wrap;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const auto& items = paragraphs[p];
        auto& pen = pens[p];
        pen.resize(items.size());
        for (size_t k = 1; k < items.size(); ++k)
            pen[k] = pen[k - 1] + face.Advance(items[k - 1].glyph) + face.Kerning(items[k - 1].glyph, items[k].glyph);
        auto trimmedEnd = [&](size_t b, size_t e) {
            while (e > b && items[e - 1].space) --e;
            return e;
        };
        const size_t n = items.size();
        // lastSpace equal to n means that the current line has no space to break at yet.
        size_t start = 0, lastSpace = n;
        bool wordSeen = false;
        bool any = false;
        for (size_t i = 0; i < n;) {
            if (items[i].space) {
                // Spaces before the first word are no place to break, as the line would end up
                // empty.
                if (wordSeen) lastSpace = i;
                ++i;
                continue;
            }
            // The i > start condition lets a line take one glyph even when the rect is narrower
            // than it; without it the loop would not advance.
            if (wrap && i > start && fx(pen[i] + face.Advance(items[i].glyph) - pen[start]) > width64) {
                size_t next;
                if (lastSpace < n) {
                    // Breaks at the last space and resumes at the next word, dropping the spaces
                    // between. The word that did not fit is measured again from the new start.
                    lines.push_back({p, start, trimmedEnd(start, lastSpace)});
                    next = lastSpace;
                    while (next < n && items[next].space) ++next;
                } else {
                    lines.push_back({p, start, i});
                    next = i;
                }
                any = true;
                start = i = next;
                lastSpace = n;
                wordSeen = false;
                continue;
            }
            wordSeen = true;
            ++i;
        }
        // An empty paragraph still gives a line, which keeps blank lines in the text.
        if (!any || start < n) lines.push_back({p, start, trimmedEnd(start, n)});
    }

    size_t shown = lines.size();
    if (style.verticalOverflow == VerticalWrapMode::Truncate)
        shown = line64 > 0 ? std::min<size_t>(shown, static_cast<size_t>(height64 / line64)) : 0;
    out.lines = static_cast<int>(shown);
    const int64_t block64 = static_cast<int64_t>(shown) * line64;
    const int a = static_cast<int>(style.alignment);
    const int row = a / 3, column = a % 3;  // TextAnchor runs upper-left .. lower-right
    // Top of the block measured from the rect's bottom edge. In pixels, a height of 100 and a
    // block of 40 put it at 100, 70 or 40 for upper, middle and lower.
    int64_t top64 = row == 0 ? height64 : row == 1 ? height64 - FloorDiv(height64 - block64, 2) : block64;

    for (size_t l = 0; l < shown; ++l) {
        const Line& line = lines[l];
        const auto& items = paragraphs[line.paragraph];
        const auto& pen = pens[line.paragraph];
        int64_t lineWidth64 =
            line.end > line.begin ? fx(pen[line.end - 1] + face.Advance(items[line.end - 1].glyph) - pen[line.begin]) : 0;
        int64_t x64 = column == 0 ? 0 : column == 1 ? FloorDiv(width64 - lineWidth64, 2) : width64 - lineWidth64;
        int64_t baseline64 = top64 - ascent64 - static_cast<int64_t>(l) * line64;
        // Spaces have already moved the pen, so they need no glyph of their own.
        for (size_t k = line.begin; k < line.end; ++k)
            if (!items[k].space) out.glyphs.push_back({items[k].glyph, x64 + fx(pen[k] - pen[line.begin]), baseline64});
    }
    return out;
}

namespace {

struct Placement {
    int x, y;  // pixel of the bitmap's upper-left corner column, and the row above its top row
    int sub;
};

// Adding 8 rounds to the nearest quarter pixel, which is 16 units. An x of -20 gives quarter -1,
// hence pixel -1 and sub 3; the floor keeps sub within 0..3. Adding 32 rounds the baseline to a
// whole pixel.
Placement Place(const TextLayout::Glyph& g, int64_t originX64, int64_t originY64) {
    int64_t quarter = FloorDiv(originX64 + g.x64 + 8, 16);
    int64_t px = FloorDiv(quarter, 4);
    int64_t baseline = FloorDiv(originY64 + g.baseline64 + 32, 64);
    return {static_cast<int>(px), static_cast<int>(baseline), static_cast<int>(quarter - px * 4)};
}

}  // namespace

void DrawTextLayout(FontFace& face, const TextLayout& layout, int64_t originX64, int64_t originY64, Color32 color,
                    const PixelTarget& target, PixelClip clip) {
    // Limits the caller's box to the target, so the loops below can rely on it for bounds.
    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, target.width);
    clip.y1 = std::min(clip.y1, target.height);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1 || color.a == 0) return;
    for (const auto& g : layout.glyphs) {
        Placement at = Place(g, originX64, originY64);
        const FontFace::Bitmap& bm = face.Glyph(g.index, layout.sizeX64, layout.sizeY64, at.sub);
        for (int r = 0; r < bm.height; ++r) {
            // Bitmap rows run downwards from `top` below the baseline.
            int y = at.y - bm.top - r - 1;
            if (y < clip.y0 || y >= clip.y1) continue;
            const uint8_t* cov = bm.coverage.data() + static_cast<size_t>(r) * bm.width;
            int x0 = at.x + bm.left;
            // Columns are cut to the clip once per row: a glyph starting at -3 with a clip from 0
            // begins at column 3.
            int c0 = std::max(0, clip.x0 - x0), c1 = std::min(bm.width, clip.x1 - x0);
            Color32* dst = target.pixels + static_cast<size_t>(y) * target.width + x0;
            for (int c = c0; c < c1; ++c) {
                // Adding 127 rounds the division by 255 to nearest.
                int alpha = (cov[c] * color.a + 127) / 255;
                if (alpha == 0) continue;
                Color32& d = dst[c];
                int keep = 255 - alpha;
                d.r = static_cast<uint8_t>((color.r * alpha + d.r * keep + 127) / 255);
                d.g = static_cast<uint8_t>((color.g * alpha + d.g * keep + 127) / 255);
                d.b = static_cast<uint8_t>((color.b * alpha + d.b * keep + 127) / 255);
                // Coverage adds to the alpha already there: 64 over 100 gives 64 + 75 = 139.
                d.a = static_cast<uint8_t>(alpha + (d.a * keep + 127) / 255);
            }
        }
    }
}

TextPicture RenderTextPicture(FontFace& face, const TextLayout& layout, Color32 color) {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto& g : layout.glyphs) {
        Placement at = Place(g, 0, 0);
        const FontFace::Bitmap& bm = face.Glyph(g.index, layout.sizeX64, layout.sizeY64, at.sub);
        // Bitmaps without pixels must not stretch the box.
        if (bm.width <= 0 || bm.height <= 0) continue;
        int x0 = at.x + bm.left, x1 = x0 + bm.width;
        int y1 = at.y - bm.top, y0 = y1 - bm.height;
        if (!any) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            any = true;
        } else {
            minX = std::min(minX, x0), minY = std::min(minY, y0), maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
        }
    }
    TextPicture out;
    if (!any) return out;
    // One clear pixel around the glyphs, so bilinear sampling fades out at the edges.
    const int w = maxX - minX + 2, h = maxY - minY + 2;
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        out.tooLarge = true;
        return out;
    }
    auto tex = Texture2D::Create(w, h, TextureFormat::RGBA32, false);
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->filterMode = FilterMode::Bilinear;
    auto& px = tex->mutablePixels32();
    // Clear pixels carry the text colour, so sampling between them and a glyph changes the alpha
    // and not the hue.
    std::fill(px.begin(), px.end(), Color32(color.r, color.g, color.b, 0));
    out.x = minX - 1;
    out.y = minY - 1;
    // The shift is a whole number of pixels, so each glyph keeps the quarter-pixel position it was
    // measured with.
    DrawTextLayout(face, layout, -int64_t{out.x} * 64, -int64_t{out.y} * 64, color, {w, h, px.data()}, {0, 0, w, h});
    out.texture = std::move(tex);
    return out;
}

}  // namespace platform
