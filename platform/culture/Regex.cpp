/*
 * Compiles a UTF-8 pattern with ICU and runs it over UTF-8 text, giving results as byte offsets
 * and UTF-8 strings. Since ICU works in UTF-16, each search first converts the text and builds a
 * table from UTF-16 index back to byte offset. IsMatch, Match, Matches and the evaluator form of
 * Replace share one search loop and differ in the callback they hand it, whose false return ends
 * the search. The template form of Replace expands "$" references inside an evaluator and passes
 * that to the other form. The compiled pattern is kept, while a new matcher is made for each call.
 */
#include "platform/culture/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <stdexcept>

namespace platform {
namespace {

// Turns every plain "(" into "(?:", leaving escapes, \Q..\E and character classes alone.
std::string WithoutPlainCaptures(std::string_view p) {
    std::string out;
    out.reserve(p.size() + 16);
    int classDepth = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            // A quoted run is copied whole, markers included; without a closing \E it lasts to the
            // end of the pattern. The index stops one short because the loop adds one.
            if (p[i + 1] == 'Q') {
                std::size_t end = p.find("\\E", i + 2);
                std::size_t stop = end == std::string_view::npos ? p.size() : end + 2;
                out.append(p.substr(i, stop - i));
                i = stop - 1;
            } else {
                // Both characters go out together, so the "(" in "\(" or the "[" in "\[" is never
                // taken for a group or class.
                out += c;
                out += p[++i];
            }
            continue;
        }
        if (c == '[') {
            // A depth rather than a flag, because ICU allows nested sets: in "[a[b](]" the "(" is
            // still inside the outer class.
            ++classDepth;
            out += c;
            // A ']' right after "[" or "[^" is a literal.
            if (i + 1 < p.size() && p[i + 1] == '^') out += p[++i];
            if (i + 1 < p.size() && p[i + 1] == ']') out += p[++i];
            continue;
        }
        if (c == ']' && classDepth > 0) {
            // With no class open, a "]" is an ordinary character and the depth stays at zero.
            --classDepth;
        } else if (c == '(' && classDepth == 0 && !(i + 1 < p.size() && p[i + 1] == '?')) {
            // A "(" followed by "?" is already special syntax and is kept, so "(a)(?<n>b)" becomes
            // "(?:a)(?<n>b)" and n is group 1.
            out += "(?:";
            continue;
        }
        out += c;
    }
    return out;
}

// The text as UTF-16 with, for each UTF-16 index, the UTF-8 byte offset it starts at.
struct Utf16Text {
    icu::UnicodeString u;
    // For "aé😀" this holds 0, 1, 3, 3, 7. The entries never decrease, which the binary search in
    // Index16 relies on.
    std::vector<std::size_t> byteAt;

    explicit Utf16Text(std::string_view s) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
        int32_t i = 0, n = static_cast<int32_t>(s.size());
        byteAt.reserve(s.size() + 1);
        while (i < n) {
            int32_t start = i;
            UChar32 c;
            U8_NEXT(p, i, n, c);
            // Ill-formed bytes become U+FFFD in the UTF-16 copy, so the table stays in step with
            // it. Captured strings still hold the original bytes, as they are cut from the source
            // text.
            if (c < 0) c = 0xFFFD;
            u.append(c);
            byteAt.push_back(static_cast<std::size_t>(start));
            // Characters above U+FFFF take two UTF-16 units, and both need an entry or later
            // offsets would shift.
            if (c > 0xFFFF) byteAt.push_back(static_cast<std::size_t>(start));
        }
        // An end entry, needed because a match that reaches the end of the text has an end index
        // one past the last unit.
        byteAt.push_back(s.size());
    }
    std::size_t Byte(int32_t index16) const { return byteAt[static_cast<std::size_t>(index16)]; }
    // An offset inside a character moves on to the next one: in "aé😀", byte 2 gives index 2, where
    // the emoji starts. The offset must not exceed the text size.
    int32_t Index16(std::size_t byte) const {
        auto it = std::lower_bound(byteAt.begin(), byteAt.end(), byte);
        return static_cast<int32_t>(it - byteAt.begin());
    }
};

}  // namespace

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(std::string_view pattern, RegexOptions options) : impl_(std::make_unique<Impl>()) {
    std::string source = HasOption(options, RegexOptions::ExplicitCapture) ? WithoutPlainCaptures(pattern)
                                                                           : std::string(pattern);
    uint32_t flags = UREGEX_UNIX_LINES;
    if (HasOption(options, RegexOptions::IgnoreCase)) flags |= UREGEX_CASE_INSENSITIVE;
    if (HasOption(options, RegexOptions::Multiline)) flags |= UREGEX_MULTILINE;
    if (HasOption(options, RegexOptions::Singleline)) flags |= UREGEX_DOTALL;
    UErrorCode st = U_ZERO_ERROR;
    UParseError pe{};
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(source.data(), static_cast<int32_t>(source.size())));
    impl_->pattern.reset(icu::RegexPattern::compile(u, flags, pe, st));
    // ICU reports failure through the status instead of throwing, so both the status and the
    // pointer are checked before the object can be used.
    if (U_FAILURE(st) || !impl_->pattern)
        throw std::invalid_argument("bad regular expression \"" + std::string(pattern) + "\": " + u_errorName(st) +
                                    " at offset " + std::to_string(pe.offset));
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it. A
// moved-from Regex holds no Impl and must be assigned again before any search.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

int Regex::GroupCount() const {
    UErrorCode st = U_ZERO_ERROR;
    // The matcher has no input and exists just to be asked for the count, which leaves out group
    // 0.
    std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(st));
    return U_SUCCESS(st) ? m->groupCount() : 0;
}

int Regex::GroupNumber(std::string_view name) const {
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = impl_->pattern->groupNumberFromName(name.data(), static_cast<int32_t>(name.size()), st);
    return U_SUCCESS(st) ? n : -1;
}

namespace {

// Call only after a successful find, since the groups are read from the matcher's current match.
RegexMatch Capture(const icu::RegexMatcher& m, const Utf16Text& t, std::string_view text) {
    RegexMatch r;
    r.success = true;
    UErrorCode st = U_ZERO_ERROR;
    for (int32_t g = 0; g <= m.groupCount(); ++g) {
        int32_t s = m.start(g, st), e = m.end(g, st);
        if (U_FAILURE(st) || s < 0) {
            // An empty entry keeps positions equal to group numbers. The status is then cleared,
            // because ICU calls do nothing once it holds an error.
            r.groups.emplace_back(std::nullopt);
            st = U_ZERO_ERROR;
            continue;
        }
        std::size_t bs = t.Byte(s), be = t.Byte(e);
        r.groups.emplace_back(std::string(text.substr(bs, be - bs)));
        if (g == 0) {
            r.index = bs;
            r.length = be - bs;
        }
    }
    r.value = *r.groups[0];
    return r;
}

// Calls `each` for every match in order.
template <class F>
void ForEachMatch(const icu::RegexPattern& pattern, std::string_view text, std::size_t startAt, F each) {
    // The matcher refers to this UTF-16 string without copying it, so the string is declared first
    // and outlives the matcher.
    Utf16Text t(text);
    UErrorCode st = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(t.u, st));
    if (U_FAILURE(st)) throw std::runtime_error(std::string("regular expression: ") + u_errorName(st));
    // A start equal to the size is allowed, since an empty match can sit at the end of the text.
    if (startAt > text.size()) return;
    if (!m->find(t.Index16(startAt), st)) return;
    // ICU steps past an empty match by itself, so this ends: "x*" over "ab" matches at 0, 1 and 2.
    do {
        if (!each(Capture(*m, t, text))) return;
    } while (m->find());
}

}  // namespace

bool Regex::IsMatch(std::string_view text) const {
    bool found = false;
    ForEachMatch(*impl_->pattern, text, 0, [&](const RegexMatch&) {
        found = true;
        return false;
    });
    return found;
}

RegexMatch Regex::Match(std::string_view text, std::size_t startAt) const {
    RegexMatch first;
    ForEachMatch(*impl_->pattern, text, startAt, [&](RegexMatch m) {
        first = std::move(m);
        return false;
    });
    return first;
}

std::vector<RegexMatch> Regex::Matches(std::string_view text) const {
    std::vector<RegexMatch> all;
    ForEachMatch(*impl_->pattern, text, 0, [&](RegexMatch m) {
        all.push_back(std::move(m));
        return true;
    });
    return all;
}

std::string Regex::Replace(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& evaluator) const {
    std::string out;
    std::size_t last = 0;
    ForEachMatch(*impl_->pattern, text, 0, [&](const RegexMatch& m) {
        // Copies the gap since the previous match, then the evaluator's result, which is not
        // searched again. Replacing digits in "a1b2" with "#" gives "a#b#".
        out.append(text.substr(last, m.index - last));
        out += evaluator(m);
        last = m.index + m.length;
        return true;
    });
    out.append(text.substr(last));
    return out;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
    return Replace(text, [&](const RegexMatch& m) {
        std::string out;
        for (std::size_t i = 0; i < replacement.size(); ++i) {
            char c = replacement[i];
            // A "$" at the very end has nothing to refer to and is copied as it is.
            if (c != '$' || i + 1 >= replacement.size()) {
                out += c;
                continue;
            }
            char n = replacement[i + 1];
            if (n == '$') {
                out += '$';
                ++i;
            } else if (n == '&') {
                out += m.value;
                ++i;
            } else if (n == '`') {
                out.append(text.substr(0, m.index));
                ++i;
            } else if (n == '\'') {
                out.append(text.substr(m.index + m.length));
                ++i;
            } else if (n == '_') {
                out.append(text);
                ++i;
            } else if (n >= '0' && n <= '9') {
                // Every digit that follows; no such group leaves the text as written.
                std::size_t j = i + 1, num = 0;
                // Digits are taken greedily, so "$12" means group 12; group 1 followed by a 2 is
                // written "${1}2". The limit stops the number from overflowing.
                while (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9' && num < 100000)
                    num = num * 10 + static_cast<std::size_t>(replacement[j++] - '0');
                if (num >= m.groups.size()) {
                    // Writes just the "$" and leaves the index alone, so the following rounds copy
                    // the digits unchanged.
                    out += c;
                    continue;
                }
                out += m.Group(num);
                i = j - 1;
            } else if (n == '{') {
                std::size_t close = replacement.find('}', i + 2);
                if (close == std::string_view::npos) {
                    out += c;
                    continue;
                }
                std::string_view name = replacement.substr(i + 2, close - i - 2);
                int g = -1;
                if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos)
                    g = std::stoi(std::string(name));
                else if (!name.empty())
                    g = GroupNumber(name);
                // An unknown name gives -1 and an empty "${}" leaves g at -1, so both end here
                // with a number that is too high, and the text stays as written.
                if (g < 0 || static_cast<std::size_t>(g) >= m.groups.size()) {
                    out += c;
                    continue;
                }
                out += m.Group(static_cast<std::size_t>(g));
                i = close;
            } else {
                out += c;
            }
        }
        return out;
    });
}

}  // namespace platform
