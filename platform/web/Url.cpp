/*
 * Percent-encodes text byte by byte for addresses and form bodies; the public functions share one
 * routine and differ only in how a blank is written.
 */
#include "platform/web/Url.h"

namespace platform {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string Escape(std::string_view text, bool blankAsPlus) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type keeps bytes from 0x80 up positive, so both kHex indexes stay within 0 to
    // 15: 0xC3 gives "%C3".
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ' && blankAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string Url::EscapeQueryValue(std::string_view text) { return Escape(text, false); }
std::string Url::EscapePathSegment(std::string_view text) { return Escape(text, false); }
std::string Url::EscapeFormComponent(std::string_view text) { return Escape(text, true); }

}  // namespace platform
