// Date patterns of Culture, after the .NET meaning of custom date-time patterns.
#include <chrono>
#include <stdexcept>

#include "platform/culture/Culture.h"
#include "platform/culture/CultureData.h"

namespace platform {
namespace {

// A single character names one of the culture's stored patterns, so a custom pattern with just one
// field has to be written as "%d". Other single characters throw; longer patterns, and the empty
// one, pass through unchanged.
std::string Expand(const Culture::Data& d, std::string_view pattern) {
    if (pattern.size() != 1) return std::string(pattern);
    switch (pattern[0]) {
        case 'd': return d.shortDatePattern;
        case 't': return d.shortTimePattern;
        case 'T': return d.longTimePattern;
        case 'g': return d.shortDatePattern + " " + d.shortTimePattern;
        case 'G': return d.shortDatePattern + " " + d.longTimePattern;
        default: throw std::invalid_argument("unsupported date format \"" + std::string(pattern) + "\"");
    }
}

// Length of the run of equal characters starting at i, which must be inside p: for "yyyy-MM" at 0
// it is 4.
std::size_t RepeatCount(std::string_view p, std::size_t i) {
    std::size_t n = 1;
    while (i + n < p.size() && p[i + n] == p[i]) ++n;
    return n;
}

// The width counts digits only, since the sign is put in front after padding: -5 with width 2
// gives "-05". A longer value is never cut.
std::string Padded(int value, std::size_t width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

// Month names take the form used with a day number when the pattern has one.
bool HasDayNumber(std::string_view p) {
    // Quoted and escaped text is skipped as Literal does it, so a 'd' inside a literal does not
    // count as a day field.
    for (std::size_t i = 0; i < p.size();) {
        char c = p[i];
        if (c == '\'' || c == '"') {
            std::size_t end = p.find(c, i + 1);
            // An unclosed quote just ends the scan; raising the error is left to Literal.
            i = end == std::string_view::npos ? p.size() : end + 1;
            continue;
        }
        if (c == '\\') {
            i += 2;
            continue;
        }
        std::size_t n = RepeatCount(p, i);
        // "d" and "dd" are day numbers, while "ddd" and "dddd" are weekday names. So "dddd, MMMM"
        // still takes the standalone month name.
        if (c == 'd' && n <= 2) return true;
        i += n;
    }
    return false;
}

// Quoted text, a '\' escape or a '%' prefix. Returns false when p[i] starts none.
bool Literal(std::string_view p, std::size_t& i, std::string& out) {
    // On true, the text has been appended to `out` and i stands behind the literal. On false, both
    // are unchanged and the caller reads p[i] as a field.
    char c = p[i];
    if (c == '\'' || c == '"') {
        // The next quote of the same kind closes the text; a backslash in between is an ordinary
        // character, and the other kind of quote may appear freely.
        std::size_t end = p.find(c, i + 1);
        if (end == std::string_view::npos) throw std::invalid_argument("unclosed quote in date pattern");
        out.append(p.substr(i + 1, end - i - 1));
        i = end + 1;
        return true;
    }
    if (c == '\\') {
        if (i + 1 >= p.size()) throw std::invalid_argument("date pattern ends with '\\'");
        out += p[i + 1];
        i += 2;
        return true;
    }
    return false;
}

// Hours 0 and 12 both become 12, and 13 becomes 1.
int Hour12(int h) {
    h %= 12;
    return h == 0 ? 12 : h;
}

// The month must be 1 to 12, or the day count behind the weekday has no defined value.
int WeekdayOf(const DateParts& d) {
    using namespace std::chrono;
    year_month_day ymd{year(d.year), month(static_cast<unsigned>(d.month)), day(static_cast<unsigned>(d.day))};
    return static_cast<int>(weekday(sys_days(ymd)).c_encoding());  // 0 = Sunday
}

bool IsRealDay(int y, int m, int d) {
    using namespace std::chrono;
    // The ranges are checked before the chrono types are built, because those hold narrower
    // integers and the casts would turn a negative number into a large one. ok() then settles
    // month lengths and leap years, such as 29 February 2023.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    return year_month_day{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))}.ok();
}

}  // namespace

// Walks the pattern one run at a time: the letter selects the field and the length of the run
// selects its form. ParseExactDate walks patterns in the same way, so a new letter needs a case in
// both.
std::string Culture::FormatDate(const DateParts& date, std::string_view format) const {
    const Data& d = *data_;
    const std::string pattern = Expand(d, format);
    const std::string_view p = pattern;
    // Decided from the whole pattern up front, because the day number may come after the month, as
    // in "MMMM d".
    const bool genitive = HasDayNumber(p);
    std::string out;
    for (std::size_t i = 0; i < p.size();) {
        if (Literal(p, i, out)) continue;
        char c = p[i];
        if (c == '%') {
            // "%d": one field on its own.
            if (i + 1 >= p.size() || p[i + 1] == '%') throw std::invalid_argument("bad '%' in date pattern");
            ++i;
            c = p[i];
            // A quote or escape after '%' goes back to the top of the loop with i already on it,
            // where Literal handles it.
            if (c == '\'' || c == '"' || c == '\\') continue;
        }
        std::size_t n = RepeatCount(p, i);
        // An index outside the table gives empty text instead of a read past its end, so a month
        // of 0 prints no name.
        auto name = [&](const std::string* table, int index, int count) -> std::string {
            return index >= 0 && index < count ? table[index] : std::string();
        };
        switch (c) {
            case 'd':
                if (n <= 2) out += Padded(date.day, n);
                else if (n == 3) out += name(d.daysShort.data(), WeekdayOf(date), 7);
                else out += name(d.days.data(), WeekdayOf(date), 7);
                break;
            case 'M':
                if (n <= 2) out += Padded(date.month, n);
                else if (n == 3) out += name(genitive ? d.monthsShort.data() : d.monthsShortStandalone.data(), date.month - 1, 12);
                else out += name(genitive ? d.months.data() : d.monthsStandalone.data(), date.month - 1, 12);
                break;
            case 'y':
                // Year 2005 gives "5" for "y" and "05" for "yy"; longer runs pad the full year, so
                // 987 with "yyyy" is "0987".
                out += n <= 2 ? Padded(date.year % 100, n) : Padded(date.year, n);
                break;
            // Runs longer than two count as two for hours, minutes and seconds.
            case 'h': out += Padded(Hour12(date.hour), std::min<std::size_t>(n, 2)); break;
            case 'H': out += Padded(date.hour, std::min<std::size_t>(n, 2)); break;
            case 'm': out += Padded(date.minute, std::min<std::size_t>(n, 2)); break;
            case 's': out += Padded(date.second, std::min<std::size_t>(n, 2)); break;
            case 'f':
            case 'F': {
                if (n > 7) throw std::invalid_argument("too many fraction digits in date pattern");
                // Seven digits, the longest run allowed: 45 ms becomes "0450000". Cutting to n
                // truncates and does not round, so "ff" gives "04".
                std::string digits = Padded(date.millisecond, 3) + "0000";
                digits.resize(n);
                // 'F' drops trailing zeros, and when none of its digits is left, the '.' written
                // just before goes too: "ss.FFF" at 7 seconds and 0 ms gives "07".
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            case 't': {
                const std::string& mark = date.hour < 12 ? d.am : d.pm;
                if (n == 1) {
                    // Decoded first so that one whole character is taken; the first byte alone
                    // could be part of a longer UTF-8 sequence.
                    if (!mark.empty()) out += text::Encode(text::Decode(mark).substr(0, 1));
                } else {
                    out += mark;
                }
                break;
            }
            case 'K': break;  // the parts carry no zone
            case 'z':
            case 'g': throw std::invalid_argument("date pattern needs a zone or era the parts do not have");
            // Separators and literal characters are handled one at a time, so n is set back to 1;
            // otherwise the rest of a run such as "//" would be skipped.
            case ':': out += d.timeSeparator, n = 1; break;
            case '/': out += d.dateSeparator, n = 1; break;
            default: out += c, n = 1; break;
        }
        i += n;
    }
    return out;
}

// Moves through the pattern and the text together, with pos as the place in the text. Text that
// does not fit returns nullopt, while a malformed or unsupported pattern throws once the walk
// reaches the bad part.
std::optional<DateParts> Culture::ParseExactDate(std::string_view text, std::string_view format) const {
    const Data& d = *data_;
    const std::string pattern = Expand(d, format);
    const std::string_view p = pattern;
    // A field the pattern does not mention keeps its DateParts default and still has to pass the
    // range checks at the end.
    DateParts r;
    std::size_t pos = 0;
    // Hour and mark are combined only after the loop, because 't' may stand before or after 'h' in
    // the pattern.
    int hour12 = -1, mark = -1;  // mark: 0 AM, 1 PM

    // digits: exactly n, or 1..2 when n is 1.
    auto number = [&](std::size_t n, int& value) -> bool {
        std::size_t minLen = n == 1 ? 1 : n, maxLen = n == 1 ? 2 : n;
        std::size_t len = 0;
        int v = 0;
        // Takes as many digits as allowed: with "dM", the text "112" reads as day 11 and month 2.
        while (len < maxLen && pos + len < text.size() && text[pos + len] >= '0' && text[pos + len] <= '9')
            v = v * 10 + (text[pos + len++] - '0');
        // On failure neither pos nor value has changed.
        if (len < minLen) return false;
        pos += len;
        value = v;
        return true;
    };
    auto literal = [&](std::string_view lit) -> bool {
        // pos moves only over matched text, so it never exceeds text.size() and substr cannot
        // throw.
        if (text.substr(pos, lit.size()) != lit) return false;
        pos += lit.size();
        return true;
    };

    for (std::size_t i = 0; i < p.size();) {
        std::string lit;
        if (Literal(p, i, lit)) {
            if (!literal(lit)) return std::nullopt;
            continue;
        }
        char c = p[i];
        if (c == '%') {
            if (i + 1 >= p.size() || p[i + 1] == '%') throw std::invalid_argument("bad '%' in date pattern");
            c = p[++i];
            if (c == '\'' || c == '"' || c == '\\') continue;
        }
        std::size_t n = RepeatCount(p, i);
        bool ok = true;
        switch (c) {
            case 'd':
            case 'M':
                if (n > 2) throw std::invalid_argument("day and month names cannot be parsed");
                ok = number(n, c == 'd' ? r.day : r.month);
                break;
            case 'y': {
                int y = 0;
                ok = number(n, y);
                // Two-digit years fall in 1950..2049.
                if (ok && n <= 2) y += y <= 49 ? 2000 : 1900;
                r.year = y;
                break;
            }
            case 'h': ok = number(std::min<std::size_t>(n, 2), hour12); break;
            case 'H': ok = number(std::min<std::size_t>(n, 2), r.hour); break;
            case 'm': ok = number(std::min<std::size_t>(n, 2), r.minute); break;
            case 's': ok = number(std::min<std::size_t>(n, 2), r.second); break;
            case 'f':
            case 'F': {
                if (n > 7) throw std::invalid_argument("too many fraction digits in date pattern");
                std::size_t len = 0;
                std::string digits;
                // 'F' accepts fewer than n digits, even none, whereas 'f' needs exactly n.
                while (len < n && pos + len < text.size() && text[pos + len] >= '0' && text[pos + len] <= '9')
                    digits += text[pos + len++];
                if (c == 'f' && len != n) return std::nullopt;
                pos += len;
                // Resizing both pads and cuts to milliseconds: "5" becomes 500 and "1239" becomes
                // 123. It also keeps stoi from seeing an empty string.
                digits.resize(3, '0');
                r.millisecond = std::stoi(digits);
                break;
            }
            case 't': {
                ok = false;
                // The AM mark is tried first, so it wins if a one-letter 't' finds both marks
                // starting with the same character.
                for (int k = 0; k < 2 && !ok; ++k) {
                    std::string m = k == 0 ? d.am : d.pm;
                    if (m.empty()) continue;
                    if (n == 1) m = text::Encode(text::Decode(m).substr(0, 1));
                    std::size_t len = m.size();
                    // Case is ignored by the culture's own rules, and the text is compared over as
                    // many bytes as the mark has.
                    if (pos + len <= text.size() && ToLower(text.substr(pos, len)) == ToLower(m)) {
                        pos += len;
                        mark = k;
                        ok = true;
                    }
                }
                break;
            }
            case 'z':
            case 'g':
            // FormatDate writes nothing for 'K', but here a zone in the text would have nowhere to
            // go, so the pattern is refused.
            case 'K': throw std::invalid_argument("date pattern needs a zone or era the parts do not have");
            case ':': ok = literal(d.timeSeparator), n = 1; break;
            case '/': ok = literal(d.dateSeparator), n = 1; break;
            // A character of several bytes is matched one byte per pass, which works because
            // pattern and text are compared as raw UTF-8.
            default: ok = literal(std::string_view(&p[i], 1)), n = 1; break;
        }
        if (!ok) return std::nullopt;
        i += n;
    }
    // The pattern must use up the whole text; even a trailing blank fails.
    if (pos != text.size()) return std::nullopt;

    // An 'h' field overrides any 'H' field. "12 AM" becomes 0, "12 PM" stays 12 and "1 PM" becomes
    // 13; without a mark the hour is kept as read.
    if (hour12 >= 0) {
        if (hour12 > 12) return std::nullopt;
        r.hour = hour12;
        if (mark == 1 && r.hour < 12) r.hour += 12;
        if (mark == 0 && r.hour == 12) r.hour = 0;
    } else if (mark >= 0) {
        if (r.hour > 12 ? mark == 0 : false) return std::nullopt;  // "13:00 AM"
        // A 24-hour field with a PM mark is lifted only below 12, so "01 PM" is 13 and "13 PM"
        // stays 13.
        if (mark == 1 && r.hour < 12) r.hour += 12;
    }
    // Checked last, since whether a day exists depends on month and year, which may come later in
    // the pattern.
    if (!IsRealDay(r.year, r.month, r.day) || r.hour > 23 || r.minute > 59 || r.second > 59) return std::nullopt;
    return r;
}

}  // namespace platform
