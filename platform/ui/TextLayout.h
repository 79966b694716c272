#pragma once
// Lays a Text's string out in its rect and draws it into pictures. Positions are integers
// in 1/64 pixel, so a text at a given place and scale always covers the same pixels.
//
// Lines: a line is ascent - descent + line gap of the font at the font size. Horizontal
// Wrap breaks lines at spaces so that they fit the rect's width (a word wider than the
// rect breaks between letters); Overflow breaks only at "\n". Vertical Truncate shows
// the lines that fit the rect's height whole, Overflow shows all. The block of lines is
// placed in the rect as the alignment says, each line aligned on its own.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/FontFace.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"

namespace platform {

struct TextLayout {
    struct Glyph {
        int index = 0;
        int64_t x64 = 0;         // pen position, right of the rect's left edge
        int64_t baseline64 = 0;  // above the rect's bottom edge
    };
    std::vector<Glyph> glyphs;
    int sizeX64 = 0, sizeY64 = 0;  // em size across and up, 1/64 pixel
    int lines = 0;                 // lines shown
};

struct TextStyle {
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    static TextStyle Of(const Text& t) { return {t.fontSize, t.alignment, t.horizontalOverflow, t.verticalOverflow}; }
};

// rectWidth and rectHeight in canvas units; pixelsPerUnitX/Y: the scale it is drawn at.
TextLayout LayoutText(const FontFace& face, std::string_view utf8, const TextStyle& style, float rectWidth,
                      float rectHeight, float pixelsPerUnitX, float pixelsPerUnitY);

// A picture target, rows from the bottom, and the pixel box [x0, x1) x [y0, y1) to draw in.
struct PixelTarget {
    int width = 0, height = 0;
    Color32* pixels = nullptr;
};
struct PixelClip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Blends the glyphs over the target with the rect's lower-left corner at (originX64,
// originY64): glyph pens snap to a quarter pixel, baselines to whole pixels.
void DrawTextLayout(FontFace& face, const TextLayout& layout, int64_t originX64, int64_t originY64, Color32 color,
                    const PixelTarget& target, PixelClip clip);

// The text alone as a picture (the colour, with coverage as alpha; clamped at its edges)
// and the pixel offset of its lower-left corner from the rect's lower-left corner. No
// texture when no glyph shows or the picture would be larger than 4096 pixels a side.
struct TextPicture {
    std::shared_ptr<Texture2D> texture;
    int x = 0, y = 0;
    bool tooLarge = false;
};
TextPicture RenderTextPicture(FontFace& face, const TextLayout& layout, Color32 color);

}  // namespace platform
