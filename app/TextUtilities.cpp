/*
 * Changes the case of UTF-8 texts, splits and joins names, and turns titles into path text. Work
 * on single characters goes through Decode to code points and back through Encode, while searches
 * for ASCII marks run on the bytes, since no byte of a multi-byte UTF-8 sequence is below 0x80.
 * The Turkish replacements derive from two parallel letter arrays, from which three tables are
 * built on first use and then shared.
 */
#include "app/TextUtilities.h"

#include <algorithm>

#include "platform/culture/Culture.h"
#include "platform/culture/CultureData.h"
#include "platform/culture/Regex.h"

namespace JelkUtils {

namespace {

using platform::Culture;

// Invalid sequences become U+FFFD, one per byte.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes; 4 marks a byte that cannot start a
        // sequence. For ş, bytes C5 9F, extra is 1, C5 leaves 5, and (5 << 6) | 0x1F is 351, or
        // U+015F.
        std::size_t extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // Tested before the loop reads s[i + k], so a sequence cut off at the end is not read past
        // the text.
        bool ok = extra < 4 && i + extra < s.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips one byte only, so a valid character right after a broken lead byte is still
            // decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

using platform::text::Append;

std::string Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) Append(out, c);
    return out;
}

// The text after its first character.
std::string_view AfterFirst(std::string_view s) {
    if (s.empty()) return s;
    // Steps over continuation bytes without decoding; the result is a view into the caller's text
    // and must not outlive it.
    std::size_t i = 1;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return s.substr(i);
}

std::string_view First(std::string_view s) { return s.substr(0, s.size() - AfterFirst(s).size()); }

bool IsOneCharacter(std::string_view s) { return !s.empty() && AfterFirst(s).empty(); }

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trims by code point because some white space, such as U+00A0, takes several bytes.
std::string Trim(std::string_view s) {
    std::u32string u = Decode(s);
    std::size_t b = 0, e = u.size();
    while (b < e && IsWhiteSpace(u[b])) ++b;
    while (e > b && IsWhiteSpace(u[e - 1])) --e;
    return Encode(std::u32string_view(u).substr(b, e - b));
}

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The text to find must not be empty: pos would stop advancing and the loop would not end. Text
// already put in is not searched again.
std::string ReplaceAll(std::string_view source, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = source.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(source.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(source.substr(pos));
    return out;
}

// By code point, in table order; some are listed twice.
constexpr char32_t kIllegalChars[] = {
    39, 34, 91, 93, 123, 125, 40, 41, 34, 37, 36, 46, 44, 33, 64, 35, 36, 37, 94, 38,
    42, 8221, 8220, 8216, 8217, 59, 58, 126, 13, 10, 62, 60, 8230, 96, 126, 47, 63, 43, 61, 8364,
};
static_assert(std::size(kIllegalChars) == 40);

// Entry i pairs with entry i of kAsciiLetters, so both arrays must change together. The twelve
// ASCII letters differ from one another, which ties each short code to one letter.
constexpr char32_t kTurkishLetters[12] = {U'ş', U'ğ', U'ü', U'ö', U'ç', U'ı', U'İ', U'Ş', U'Ç', U'Ö', U'Ğ', U'Ü'};
constexpr char32_t kAsciiLetters[12] = {U's', U'g', U'u', U'o', U'c', U'i', U'I', U'S', U'C', U'O', U'G', U'U'};

std::string PascalCaseSplit(std::string_view s, bool upper) {
    if (s.empty()) return {};
    // A match is two ASCII letters, so substr can cut by byte. "ProjectName" matches "tN", giving
    // "t N" or "t n"; "HTMLPage" has no such pair and stays whole.
    static const platform::Regex boundary("[a-z][A-Z]");
    return boundary.Replace(s, [upper](const platform::RegexMatch& m) {
        std::string second = m.value.substr(1);
        return m.value.substr(0, 1) + " " +
               (upper ? Culture::ToUpperInvariant(second) : Culture::ToLowerInvariant(second));
    });
}

const std::vector<std::array<std::string, 2>>& Table(bool shortCode) {
    return shortCode ? Text::ShortCodeList() : Text::HtmlEncodeList();
}

}  // namespace

const std::vector<std::array<char32_t, 2>>& Text::ReplaceTrEnList() {
    static const auto table = [] {
        std::vector<std::array<char32_t, 2>> rows;
        for (std::size_t i = 0; i < 12; ++i) rows.push_back({kTurkishLetters[i], kAsciiLetters[i]});
        return rows;
    }();
    return table;
}

const std::vector<std::array<std::string, 2>>& Text::ShortCodeList() {
    static const auto table = [] {
        std::vector<std::array<std::string, 2>> rows;
        for (std::size_t i = 0; i < 12; ++i) {
            std::string letter;
            Append(letter, kTurkishLetters[i]);
            std::string code = "~";
            Append(code, kAsciiLetters[i]);
            rows.push_back({letter, code});
        }
        return rows;
    }();
    return table;
}

const std::vector<std::array<std::string, 2>>& Text::HtmlEncodeList() {
    static const auto table = [] {
        std::vector<std::array<std::string, 2>> rows;
        for (std::size_t i = 0; i < 12; ++i) {
            std::string letter;
            Append(letter, kTurkishLetters[i]);
            rows.push_back({letter, "&#" + std::to_string(static_cast<unsigned>(kTurkishLetters[i])) + ";"});
        }
        return rows;
    }();
    return table;
}

std::string Text::ToTitleCase(std::string_view s) {
    if (s.empty()) return {};
    return Culture::Current().ToTitleCase(s);
}

std::string Text::ToSentenceCase(std::string_view s) {
    if (s.empty()) return {};
    // The whole match is upper-cased, as the full stop and white space have no case. A ş that
    // opens the text stays lower, since the first branch takes only a-z, but one after ". "
    // becomes Ş.
    static const platform::Regex starts(R"((^[a-z])|\.\s+(.))", platform::RegexOptions::ExplicitCapture);
    const Culture& culture = Culture::Current();
    return starts.Replace(culture.ToLower(s),
                          [&culture](const platform::RegexMatch& m) { return culture.ToUpper(m.value); });
}

std::string Text::PascalCaseToTitleCase(std::string_view s) { return PascalCaseSplit(s, true); }

std::string Text::PascalCaseToSentenceCase(std::string_view s) { return PascalCaseSplit(s, false); }

// A single word keeps its capitals after the first letter ("odaListesi" gives "OdaListesi"); with
// several words the rest of each is lowered ("oda LISTESI" gives "OdaListesi").
std::string Text::ToPascalCase(std::string_view s) {
    if (s.empty()) return {};
    if (IsOneCharacter(s)) return Culture::ToUpperInvariant(s);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t blank = s.find(' ', start);
        parts.push_back(s.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    if (parts.size() == 1) {
        std::string title = ToTitleCase(s);
        return Culture::ToUpperInvariant(First(title)) + std::string(AfterFirst(s));
    }
    std::string out;
    for (std::string_view part : parts) {
        // Doubled, leading or trailing blanks give empty parts, which add nothing.
        if (part.empty()) continue;
        out += Culture::ToUpperInvariant(First(part));
        out += Culture::ToLowerInvariant(AfterFirst(part));
    }
    return out;
}

std::string Text::ToCamelCase(std::string_view s) {
    if (s.empty()) return std::string(s);
    if (IsOneCharacter(s)) return Culture::ToLowerInvariant(s);
    // The first character comes from s and the rest from the Pascal form: "o" + "daListesi".
    return Culture::ToLowerInvariant(First(s)) + std::string(AfterFirst(ToPascalCase(s)));
}

std::string Text::StripNamespace(std::string_view s) {
    std::size_t dot = s.rfind('.');
    return std::string(dot == std::string_view::npos ? s : s.substr(dot + 1));
}

std::string Text::GetNamespace(std::string_view s) {
    std::size_t dot = s.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(s.substr(0, dot));
}

std::string Text::Pluralize(std::string_view s) {
    // A y after a consonant turns into "ies" (city, cities); after a vowel it just gains an s
    // (day, days).
    if (EndsWith(s, "y") && !EndsWith(s, "ay") && !EndsWith(s, "ey") && !EndsWith(s, "uy") && !EndsWith(s, "iy") &&
        !EndsWith(s, "oy"))
        return std::string(s.substr(0, s.size() - 1)) + "ies";
    if (EndsWith(s, "s") || EndsWith(s, "h")) return std::string(s) + "es";
    return std::string(s) + "s";
}

std::string Text::Singularize(std::string_view s) {
    if (s.empty() || IsOneCharacter(s)) return std::string(s);
    if (EndsWith(s, "ies")) return std::string(s.substr(0, s.size() - 3)) + "y";
    std::u32string u = Decode(s);
    // Takes off the last code point whatever it is ("rooms" gives "room"), decoded so that a
    // multi-byte letter is not cut in half.
    u.pop_back();
    return Encode(u);
}

std::string Text::MakeVirtualPath(std::string_view source) {
    // Tags go first, because RemoveIllegalChars would drop the angle brackets and leave the tag
    // names in the text. The outer Trim removes blanks the cleaning laid bare: "Fiyat !" becomes
    // "Fiyat ", which would otherwise end in a hyphen. Each inner blank becomes a hyphen, so "a &
    // b" gives "a--b".
    std::string path = Trim(RemoveTurkishChars(RemoveIllegalChars(RemoveHtmlTags(Trim(source)))));
    std::replace(path.begin(), path.end(), ' ', '-');
    return Culture::ToLowerInvariant(path);
}

std::string Text::RemoveHtmlTags(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    // A "<" with no later ">" drops the rest of the text: "a < b" gives "a ".
    bool inTag = false;
    for (char c : source) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

std::string Text::RemoveIllegalChars(std::string_view source) {
    std::u32string u = Decode(source);
    std::erase_if(u, [](char32_t c) { return std::find(std::begin(kIllegalChars), std::end(kIllegalChars), c) != std::end(kIllegalChars); });
    return Encode(u);
}

std::string Text::RemoveTurkishChars(std::string_view source) {
    std::u32string u = Decode(source);
    for (const auto& row : ReplaceTrEnList()) std::replace(u.begin(), u.end(), row[0], row[1]);
    return Encode(u);
}

std::string Text::EncodeTurkishChars(std::string_view source, bool shortCode) {
    std::string out(source);
    // Rows can be applied one after another because the codes are pure ASCII, so no later row's
    // letter matches inside them.
    for (const auto& row : Table(shortCode)) out = ReplaceAll(out, row[0], row[1]);
    return out;
}

// shortCode must be the one used for encoding. Codes that stood in the text before encoding are
// decoded too: a literal "~s" comes back as "ş".
std::string Text::DecodeTurkishChars(std::string_view source, bool shortCode) {
    std::string out(source);
    for (const auto& row : Table(shortCode)) out = ReplaceAll(out, row[1], row[0]);
    return out;
}

std::string Text::StringArrayToString(const std::vector<std::string>& array) {
    std::string joined;
    for (const std::string& s : array) {
        joined += s;
        joined += ' ';
    }
    // Removes the blank after the last text; an empty text in the middle still leaves two blanks.
    return Trim(joined);
}

}  // namespace JelkUtils
