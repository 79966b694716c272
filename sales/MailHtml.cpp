/*
 * Turns outside text into pieces that can stand in HTML or in an address. HtmlLinkTarget checks a
 * whole address, percent-encodes it and passes the result through HtmlEscape before quoting it,
 * while PercentEncodeSegment is stricter and encodes even a slash. All work byte by byte, so a
 * non-ASCII UTF-8 character passes HtmlEscape unchanged but becomes one escape per byte in an
 * address.
 */
#include "sales/MailHtml.h"

namespace {

const char* kHex = "0123456789ABCDEF";

void Percent(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

bool Unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The prefix must be given in lower case, since only s is folded.
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> HtmlLinkTarget(std::string_view address) {
    while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
    while (!address.empty() && address.back() == ' ') address.remove_suffix(1);
    std::size_t schemeLength;
    if (StartsWithIgnoreCase(address, "https://"))
        schemeLength = 8;
    else if (StartsWithIgnoreCase(address, "http://"))
        schemeLength = 7;
    else
        return std::nullopt;
    std::string_view rest = address.substr(schemeLength);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return std::nullopt;
    std::string encoded;
    for (char ch : address) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        // Reserved and unreserved characters and existing escapes stay; the rest is encoded.
        if (c < 0x80 && (Unreserved(c) || std::string_view(":/?#[]@!$&'()*+,;=%").find(ch) != std::string_view::npos))
            encoded += ch;
        else
            Percent(encoded, c);
    }
    // The loop keeps & and ' as they are, so escaping has to follow it; by now b=ü has already
    // become b=%C3%BC.
    return "\"" + HtmlEscape(encoded) + "\"";
}

std::string PercentEncodeSegment(std::string_view text) {
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c))
            out += ch;
        else
            Percent(out, c);
    }
    return out;
}
