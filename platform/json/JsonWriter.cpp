/*
 * Writes JSON text piece by piece into one string, without building a tree first. Values, keys and
 * opening brackets go through Separate, which consults needComma_, the one flag that says whether
 * a finished item comes before. The caller must pair Begin and End calls and put a Key before the
 * value of an object member, since no call checks the nesting. Strings and keys are escaped by
 * AppendQuoted, which also replaces broken UTF-8.
 */
#include "platform/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace platform::json {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms of
    // ASCII, so none of them may lead a sequence.
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c1 = b(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
    if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
    if (c == 0xF4 && c1 >= 0x90) return 0;  // beyond U+10FFFF
    return n;
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s) {
    static const char* kHex = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t n = Utf8Length(s, i);
            if (n == 0) {
                // Only one byte is skipped, so reading resumes at the very next one: E2 82 41
                // gives two replacement characters and then "A".
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    out.push_back('"');
}

// For {"a":1,"b":2} the flag is false after '{' and after each key and true after 1, so the only
// comma lands before "b".
void Writer::Separate() {
    if (needComma_) out_.push_back(',');
}

void Writer::Null() {
    Separate();
    out_ += "null";
    needComma_ = true;
}

void Writer::Bool(bool b) {
    Separate();
    out_ += b ? "true" : "false";
    needComma_ = true;
}

void Writer::Int(std::int64_t i) {
    Separate();
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars can't run out of
    // room and its error code needs no check.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out_.append(buf, r.ptr);
    needComma_ = true;
}

void Writer::UInt(std::uint64_t u) {
    Separate();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, u);
    out_.append(buf, r.ptr);
    needComma_ = true;
}

namespace {
template <class F>
bool WriteNonFinite(Writer& w, F v) {
    if (std::isnan(v)) {
        w.String("NaN");
        return true;
    }
    if (std::isinf(v)) {
        w.String(v > 0 ? "Infinity" : "-Infinity");
        return true;
    }
    return false;
}
}  // namespace

void Writer::Float(float f) {
    // Comes before Separate because String writes its own comma; the other order would put two
    // commas before "NaN" in the middle of a list.
    if (WriteNonFinite(*this, f)) return;
    Separate();
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    out_.append(buf, r.ptr);
    needComma_ = true;
}

void Writer::Double(double d) {
    if (WriteNonFinite(*this, d)) return;
    Separate();
    char buf[32];
    // This overload takes the shorter of fixed and scientific form, so 100000 is written as 1e+05
    // and long runs of zeros can't overflow the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out_.append(buf, r.ptr);
    needComma_ = true;
}

void Writer::RawNumber(std::string_view text) {
    Separate();
    out_ += text;
    needComma_ = true;
}

void Writer::String(std::string_view s) {
    Separate();
    AppendQuoted(out_, s);
    needComma_ = true;
}

void Writer::BeginObject() {
    Separate();
    out_.push_back('{');
    needComma_ = false;
}

void Writer::Key(std::string_view key) {
    Separate();
    AppendQuoted(out_, key);
    out_.push_back(':');
    needComma_ = false;
}

void Writer::EndObject() {
    // Nothing is separated here, as a comma before the bracket would be invalid. The closed object
    // is a finished value of its parent, so the next sibling gets a comma.
    out_.push_back('}');
    needComma_ = true;
}

void Writer::BeginArray() {
    Separate();
    out_.push_back('[');
    needComma_ = false;
}

void Writer::EndArray() {
    out_.push_back(']');
    needComma_ = true;
}

// Both pointers are compared because an object and its first member can share an address. Only
// open records count: one reached again after PopPath is written again.
bool Writer::IsOnPath(const void* object, const void* table) const {
    for (const auto& e : path_)
        if (e.object == object && e.table == table) return true;
    return false;
}

}  // namespace platform::json
