/*
 * Measures, cuts and decodes UTF-8 by stepping from character to character with SequenceLength.
 * That step is at least 1 on malformed input too, so the loops end.
 */
#include "platform/ui/Text.h"

namespace platform {

namespace {
// Length in bytes of the UTF-8 sequence starting at s[i] (1 for a stray byte).
size_t SequenceLength(std::string_view s, size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end counts as a stray byte, which also keeps the reads below
    // inside the string.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}
}  // namespace

size_t Utf16Length(std::string_view s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceLength(s, i);
        // Four-byte sequences encode characters above U+FFFF, which take a surrogate pair.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string Utf16Prefix(std::string_view s, size_t maxUnits) {
    size_t units = 0, i = 0;
    while (i < s.size()) {
        size_t n = SequenceLength(s, i);
        size_t u = n == 4 ? 2 : 1;
        if (units + u > maxUnits) break;
        units += u;
        i += n;
    }
    return std::string(s.substr(0, i));
}

size_t CodePointCount(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); i += SequenceLength(s, i)) ++count;
    return count;
}

std::string RemoveLastCodePoint(std::string_view s) {
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i += SequenceLength(s, i)) last = i;
    return std::string(s.substr(0, s.empty() ? 0 : last));
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceLength(s, i);
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        if (n == 1) {
            if (b < 0x80) cp = b;
        } else {
            // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3; the
            // next byte adds 0x29, giving U+00E9.
            cp = b & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            // Overlong forms and surrogates are not characters.
            static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace platform
