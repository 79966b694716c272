#pragma once
// Shared by the culture's source files; not part of the interface.
#include <unicode/coll.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/culture/Culture.h"

namespace platform {

struct Culture::Data {
    std::string name;
    bool turkishCasing = false;

    std::string decimalSeparator, groupSeparator, negativeSign, positiveSign;
    std::string currencySymbol, percentSymbol, nanSymbol, positiveInfinity, negativeInfinity;

    std::string dateSeparator, timeSeparator;
    std::string shortDatePattern, longTimePattern, shortTimePattern;
    std::string am, pm;
    // Month names in the form used next to a day number (genitive in Russian) and
    // standing alone; days from Sunday.
    std::array<std::string, 12> months, monthsStandalone, monthsShort, monthsShortStandalone;
    std::array<std::string, 7> days, daysShort;

    std::unique_ptr<icu::Collator> collator;
    // FoldCase's mapping of the characters below U+0300, where no text needs composing.
    std::array<char32_t, 0x300> fold{};
};

namespace text {

inline std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

inline void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

inline std::string Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) Append(out, c);
    return out;
}

// Characters, not bytes.
inline std::size_t Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace text
}  // namespace platform
