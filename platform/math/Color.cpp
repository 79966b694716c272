/*
 * Converts colours to and from hex text; parsing checks length and digits first, so out stays
 * untouched on failure.
 */
#include "platform/math/Color.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

bool Color::TryParseHtml(const std::string& text, Color& out) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    auto byte = [&](int i) { return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.f; };
    // FF8000 gives red 1, green 128/255 (about 0.502), blue 0 and, without an alpha pair, alpha 1.
    out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.f};
    return true;
}

std::string Color::ToHtmlRGBA() const {
    Color32 c = Color32::FromColor(*this);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace platform
