#pragma once
// A text label. Captures draw it (see TextLayout.h): the font size in canvas units, the
// colour, the alignment of the lines in the rect, wrapping at the rect's width and
// truncation to the lines that fit its height.
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
    PLATFORM_COMPONENT(Text)
public:
    Text() { color = Color(50 / 255.f, 50 / 255.f, 50 / 255.f, 1.f); }
    std::string text;  // UTF-8
    std::string font = "Arial";
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
};

// Lengths as the original counted them: in UTF-16 code units (a character outside the
// basic plane counts 2). Invalid UTF-8 bytes count one unit each.
size_t Utf16Length(std::string_view utf8);
// The longest prefix of at most `units` UTF-16 code units; a character is never split.
std::string Utf16Prefix(std::string_view utf8, size_t units);
// Number of characters (code points); a backspace removes the last one.
size_t CodePointCount(std::string_view utf8);
std::string RemoveLastCodePoint(std::string_view utf8);
// The code points; each invalid byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace platform
