// Number formats and parsing of Culture, after the .NET rules of the same format
// strings and number styles.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/culture/Culture.h"
#include "platform/culture/CultureData.h"
#include "platform/data/Decimal.h"

namespace platform {
namespace {

// value = 0.digits x 10^scale; digits carry no leading zeros, and an empty digit
// string is zero.
struct Number {
    // May be set on a zero, as for -0.0, so code that writes the sign has to deal with empty
    // digits first.
    bool negative = false;
    std::string digits;
    // Where the decimal point lies, counted from the start of the digits: 123.45 is "12345" with
    // scale 3, and 0.05 is "5" with scale -1.
    int scale = 0;
    int defaultPrecision = 0;  // significant digits of "G"; 0: every digit
};

// Values that have no digits. FormatNumber answers them before it looks at the format, so they
// print the culture's symbol even with a custom format.
enum class Special { None, NaN, PositiveInfinity, NegativeInfinity };

// Trailing zeros add nothing to 0.digits, so the scale stays as it is; only a number with no
// digits left gets the scale of zero.
void StripTrailingZeros(Number& n) {
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    if (n.digits.empty()) n.scale = 0;
}

// Binary floats go through `significant` decimal digits, correctly rounded, the way
// the platform's formatting has always seen them.
template <class F>
Number FromBinary(F value, int significant) {
    Number n;
    n.negative = std::signbit(value);
    n.defaultPrecision = significant;
    // Zero returns before the conversion, with empty digits but its sign kept.
    if (value == 0) return n;
    char buf[64];
    // The precision of scientific notation counts digits after the point, hence one less than
    // `significant`. Widening a float to double is exact, so one call serves both types. 123.45 at
    // 15 digits gives "1.23450000000000e+02".
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(std::fabs(value)),
                           std::chars_format::scientific, significant - 1);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    auto e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') n.digits += c;
    int exp = 0;
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for it to
    // read.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    // The text has one digit before the point, while Number has none, so the scale is one more
    // than the exponent: e+02 gives 3 for 123.45.
    n.scale = exp + 1;
    StripTrailingZeros(n);
    return n;
}

Number FromInteger(std::int64_t value) {
    Number n;
    n.negative = value < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest int64, whose
    // positive counterpart does not fit in the signed type.
    std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Zero must leave the digits empty, because that is how the rest of the code recognizes it.
    if (mag != 0) n.digits = std::to_string(mag);
    n.scale = static_cast<int>(n.digits.size());
    return n;
}

struct DecimalParts {
    bool negative = false;
    std::string integer;   // no leading zeros
    std::string fraction;  // as written
};

// Accepts an optional sign and digits with at most one '.'; a second point ends up in the fraction
// and fails the digit check. ".5" and "5." are valid, but a lone "." or empty text throws.
DecimalParts SplitDecimal(std::string_view text) {
    DecimalParts p;
    std::string_view s = text;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        p.negative = s[0] == '-';
        s.remove_prefix(1);
    }
    auto dot = s.find('.');
    std::string_view i = s.substr(0, dot), f = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    auto digitsOnly = [](std::string_view v) {
        return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((i.empty() && f.empty()) || !digitsOnly(i) || !digitsOnly(f))
        throw std::invalid_argument("not an invariant decimal text: \"" + std::string(text) + "\"");
    while (!i.empty() && i[0] == '0') i.remove_prefix(1);
    p.integer = i;
    p.fraction = f;
    return p;
}

// Joins both parts and moves the scale by the zeros dropped in front: "0.050" has an empty integer
// part and fraction "050", which becomes "50" with scale -1.
Number FromDecimal(const DecimalParts& p) {
    Number n;
    n.negative = p.negative;
    std::string all = p.integer + p.fraction;
    std::size_t lead = all.find_first_not_of('0');
    if (lead == std::string::npos) return n;
    n.digits = all.substr(lead);
    n.scale = static_cast<int>(p.integer.size()) - static_cast<int>(lead);
    return n;
}

// Keeps `pos` digits, rounding half away from zero; a result of zero loses its sign.
void RoundNumber(Number& n, int pos) {
    // `pos` counts from the first stored digit, not from the decimal point, so callers add n.scale
    // to the decimals they want. It may lie past the end, which rounds nothing, or be negative,
    // which gives zero.
    int i = 0;
    const int len = static_cast<int>(n.digits.size());
    while (i < pos && i < len) ++i;
    // Only the first dropped digit decides. For 9.96 to one decimal, "996" with pos 2 drops the 6,
    // the carry passes both nines, and the number becomes "1" with scale 2, which is 10.
    if (i == pos && i < len && n.digits[static_cast<std::size_t>(i)] >= '5') {
        while (i > 0 && n.digits[static_cast<std::size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            ++n.digits[static_cast<std::size_t>(i - 1)];
        } else {
            // The carry ran past the first digit, or pos was 0 as when 0.5 is rounded to a whole
            // number; a single 1 one place higher is the result.
            ++n.scale;
            n.digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && n.digits[static_cast<std::size_t>(i - 1)] == '0') --i;
    }
    // Clearing the sign here makes -0.001 with "F2" print "0.00" without a minus.
    if (i == 0) {
        n.scale = 0;
        n.negative = false;
    }
    n.digits.resize(static_cast<std::size_t>(i));
}

// Reads as '0' on both sides of the stored digits, so callers can walk over the zeros after the
// point of 0.05 or at the end of 1200 without special cases.
char DigitAt(const Number& n, int index) {
    return index >= 0 && index < static_cast<int>(n.digits.size()) ? n.digits[static_cast<std::size_t>(index)] : '0';
}

// Expects n already rounded to `decimals` places; digits beyond them are simply not written.
std::string FixedText(const Culture::Data& d, const Number& n, int decimals, bool grouped) {
    std::string out;
    if (n.negative && !n.digits.empty()) out += d.negativeSign;
    if (n.scale > 0) {
        for (int k = 0; k < n.scale; ++k) {
            out += DigitAt(n, k);
            // Counts the integer digits still to come, so 1234567 gets separators with 6 and with
            // 3 left: "1,234,567" if the separator is a comma.
            int left = n.scale - 1 - k;
            if (grouped && left > 0 && left % 3 == 0) out += d.groupSeparator;
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += d.decimalSeparator;
        // The first decimal is at index n.scale. For 0.05 that is -1, which reads as '0', and the
        // next index gives the '5'.
        for (int k = 0; k < decimals; ++k) out += DigitAt(n, n.scale + k);
    }
    return out;
}

std::string GeneralText(const Culture::Data& d, Number n, int precision, char expChar) {
    // A missing or zero precision means the type's own: 15 or 7 digits for binary floats, and
    // every digit for integers and decimals.
    if (precision <= 0) precision = n.defaultPrecision > 0 ? n.defaultPrecision : std::max<int>(1, static_cast<int>(n.digits.size()));
    RoundNumber(n, precision);
    if (n.digits.empty()) return "0";
    std::string out = n.negative ? d.negativeSign : "";
    // Scientific form is used when the integer part needs more digits than the precision, or the
    // value is below 0.0001. At 15 digits, 1e14 has scale 15 and is written out, while 1e15 has
    // scale 16 and becomes "1E+15".
    if (n.scale > precision || n.scale < -3) {
        out += n.digits[0];
        if (n.digits.size() > 1) out += d.decimalSeparator + n.digits.substr(1);
        int exp = n.scale - 1;
        out += expChar;
        out += exp < 0 ? d.negativeSign : d.positiveSign;
        std::string e = std::to_string(exp < 0 ? -exp : exp);
        // The exponent has at least two digits, as in "1E-05".
        if (e.size() < 2) e.insert(0, 2 - e.size(), '0');
        return out + e;
    }
    if (n.scale > 0) {
        // Rounding strips trailing zeros, so 1200 may be held as "12" with scale 4; DigitAt puts
        // the zeros back.
        for (int k = 0; k < n.scale; ++k) out += DigitAt(n, k);
    } else {
        out += '0';
    }
    if (static_cast<int>(n.digits.size()) > n.scale) {
        out += d.decimalSeparator;
        // Writes the zeros between the point and the first stored digit: one for 0.05, whose scale
        // is -1.
        for (int k = std::min(n.scale, 0); k < 0; ++k) out += '0';
        out += n.digits.substr(static_cast<std::size_t>(std::max(n.scale, 0)));
    }
    return out;
}

// Index of section `section` (0 positive, 1 negative, 2 zero) of a custom format, or
// 0 when it is missing or empty.
std::size_t FindSection(std::string_view f, int section) {
    if (section == 0) return 0;
    std::size_t src = 0;
    while (true) {
        if (src >= f.size()) return 0;
        char ch = f[src++];
        // Quoted and escaped characters are skipped so that a ';' among them does not start a new
        // section.
        if (ch == '\'' || ch == '"') {
            while (src < f.size() && f[src++] != ch) {
            }
        } else if (ch == '\\') {
            if (src < f.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            // A section is empty when another ';' or the end follows at once; the caller then
            // falls back to the first section.
            if (src < f.size() && f[src] != ';') return src;
            return 0;
        }
    }
}

// Works in two passes over one section. The first counts placeholders, applies '%' and scaling
// commas, and rounds the number; the second writes it. Both must treat quotes, escapes and ';'
// alike, or the counts no longer fit what is written.
std::string CustomText(const Culture::Data& d, Number n, std::string_view f) {
    std::size_t section = FindSection(f, n.digits.empty() ? 2 : n.negative ? 1 : 0);
    // Positions are counted in placeholders from the left. "#,##0.0#" gives digitCount 6,
    // decimalPos 4, firstDigit 3 and lastDigit 5.
    int digitCount, decimalPos, firstDigit, lastDigit, thousandPos, thousandCount, scaleAdjust;
    bool thousandSeps;
    // Runs a second time only if rounding leaves zero and the format has a separate zero section;
    // by then the digits are empty, so that pass ends the loop.
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = std::numeric_limits<int>::max();
        lastDigit = 0;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scaleAdjust = 0;
        std::size_t src = section;
        char ch;
        while (src < f.size() && (ch = f[src++]) != ';') {
            switch (ch) {
                case '#': ++digitCount; break;
                case '0':
                    if (firstDigit == std::numeric_limits<int>::max()) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // Commas before the first placeholder or after the point have no effect.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            // Further commas at the same place are counted, since each one scales
                            // by another 1000: "0,," divides by a million.
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            // Placeholders came after the earlier comma, so that one asks for
                            // group separators rather than scaling.
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%': scaleAdjust += 2; break;
                case '\'':
                case '"':
                    while (src < f.size() && f[src++] != ch) {
                    }
                    break;
                case '\\':
                    if (src < f.size()) ++src;
                    break;
                default: break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            if (thousandPos == decimalPos) scaleAdjust -= thousandCount * 3;  // "0," scales by 1000
            else thousandSeps = true;
        }
        if (!n.digits.empty()) {
            n.scale += scaleAdjust;
            // Keeps the integer digits plus the decimals that have placeholders. For 1234.567 and
            // "0.00" that is 4 + 3 - 1 = 6 digits, leaving "123457".
            RoundNumber(n, n.scale + digitCount - decimalPos);
            if (n.digits.empty()) {
                // A value that only now became zero moves to the zero section, as -0.001 does with
                // "0.00;(0.00);zero".
                std::size_t zero = FindSection(f, 2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        } else {
            n.negative = false;
            n.scale = 0;
        }
        break;
    }

    // From here positions count from the point, as digPos does: the units are 1 and the first
    // decimal is 0. Places up to firstDigit get leading zeros and places above lastDigit get
    // trailing ones; "#,##0.0#" gives 1 and -1.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos = std::max(n.scale, decimalPos);
    // Positive when the number has more integer digits than the format has places, negative when
    // leading places have no digit to show.
    int adjust = n.scale - decimalPos;

    // Digit positions (counted from the decimal point leftwards) after which a group
    // separator goes; walked from the last.
    std::vector<int> sepPos;
    if (thousandSeps && !d.groupSeparator.empty()) {
        // Separators depend on the digits really written, so unused '#' places do not count, but
        // zeros forced by '0' do. Seven digits give positions 3 and 6.
        int total = digPos + (adjust < 0 ? adjust : 0);
        int numDigits = std::max(firstDigit, total);
        for (int g = 3; numDigits > g; g += 3) sepPos.push_back(g);
    }
    int sepIdx = static_cast<int>(sepPos.size()) - 1;

    std::string out;
    // Only the first section gets an automatic minus; a section made for negative numbers has to
    // bring its own sign or parentheses.
    if (n.negative && section == 0 && !n.digits.empty()) out += d.negativeSign;
    bool decimalWritten = false;
    std::size_t cur = 0;
    auto nextDigit = [&]() -> char { return cur < n.digits.size() ? n.digits[cur++] : '\0'; };
    auto hasDigit = [&] { return cur < n.digits.size(); };
    auto maybeSeparator = [&] {
        // digPos is still the place of the digit just written, so the separator for position 3
        // follows the digit at place 4, as in "1,234". This has to run before digPos is lowered.
        if (thousandSeps && digPos > 1 && sepIdx >= 0 && digPos == sepPos[static_cast<std::size_t>(sepIdx)] + 1) {
            out += d.groupSeparator;
            --sepIdx;
        }
    };
    std::size_t src = section;
    char ch;
    while (src < f.size() && (ch = f[src++]) != ';') {
        // 12345 with "0-00" has three places and five digits, so "12" is written at the first
        // placeholder, and the rest gives "123-45".
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // More integer digits than placeholders: they all go before the first one.
            while (adjust > 0) {
                char c = nextDigit();
                // The integer part may end in zeros that rounding stripped, so missing digits are
                // written as '0'.
                out += c ? c : '0';
                maybeSeparator();
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char c;
                if (adjust < 0) {
                    ++adjust;
                    // The place of the first '0' decides, not the character itself, so the '#'
                    // places in "0##" also write zeros: 5 gives "005".
                    c = digPos <= firstDigit ? '0' : '\0';
                } else {
                    c = nextDigit();
                    // Once the digits run out, integer places and the decimals up to the last '0'
                    // are filled: 1.5 with "0.00#" gives "1.50".
                    if (!c) c = digPos > lastDigit ? '0' : '\0';
                }
                if (c) {
                    out += c;
                    maybeSeparator();
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point is written only if a decimal will follow, so 3 with "0.##" is "3"
                // without a trailing point.
                if (lastDigit < 0 || (decimalPos < digitCount && hasDigit())) {
                    out += d.decimalSeparator;
                    decimalWritten = true;
                }
                break;
            // Only the symbol is written here; the factor of 100 was already applied in the first
            // pass.
            case '%': out += d.percentSymbol; break;
            case ',': break;
            case '\'':
            case '"':
                while (src < f.size() && f[src] != ch) out += f[src++];
                if (src < f.size()) ++src;
                break;
            case '\\':
                if (src < f.size()) out += f[src++];
                break;
            // Bytes are copied as they are, which keeps UTF-8 text in the format intact.
            default: out += ch; break;
        }
    }
    return out;
}

// A standard format is one letter and up to nine digits.
bool ParseStandard(std::string_view f, char& letter, int& precision) {
    if (f.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    // Nine digits at most also keep stoi within the range of int. Whatever fails these checks is
    // treated as a custom format, but a lone unknown letter passes and makes FormatNumber throw.
    if (!((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z')) || f.size() > 10) return false;
    if (!std::all_of(f.begin() + 1, f.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    letter = f[0];
    precision = f.size() == 1 ? -1 : std::stoi(std::string(f.substr(1)));
    return true;
}

std::string FormatNumber(const Culture::Data& d, Number n, std::string_view format, Special special) {
    switch (special) {
        case Special::NaN: return d.nanSymbol;
        case Special::PositiveInfinity: return d.positiveInfinity;
        case Special::NegativeInfinity: return d.negativeInfinity;
        case Special::None: break;
    }
    char letter;
    int precision;
    if (!ParseStandard(format, letter, precision)) return CustomText(d, std::move(n), format);
    switch (letter) {
        case 'N':
        case 'n':
        case 'F':
        case 'f': {
            int decimals = precision < 0 ? 2 : precision;
            // Rounding comes before FixedText because a carry can add an integer digit, which
            // changes where group separators go.
            RoundNumber(n, n.scale + decimals);
            return FixedText(d, n, decimals, letter == 'N' || letter == 'n');
        }
        case 'G':
        // The case of the letter carries over to the exponent: "g" writes 'e' and "G" writes 'E'.
        case 'g': return GeneralText(d, std::move(n), precision, letter == 'g' ? 'e' : 'E');
        default: throw std::invalid_argument("unsupported number format \"" + std::string(format) + "\"");
    }
}

template <class F>
Special SpecialOf(F v) {
    if (std::isnan(v)) return Special::NaN;
    if (std::isinf(v)) return v > 0 ? Special::PositiveInfinity : Special::NegativeInfinity;
    return Special::None;
}

// ---- Parsing ----

enum Styles : unsigned {
    LeadingWhite = 1,
    TrailingWhite = 2,
    LeadingSign = 4,
    TrailingSign = 8,
    Parentheses = 16,
    DecimalPoint = 32,
    Thousands = 64,
    Exponent = 128,
    Currency = 256,
};

unsigned StylesFor(NumberStyle style, bool real) {
    // 511 is the sum of all nine flags. It applies to integers too, so with Any they may have a
    // point or an exponent; ToInteger then refuses a real fraction.
    if (style == NumberStyle::Any) return 511;
    return real ? LeadingWhite | TrailingWhite | LeadingSign | DecimalPoint | Exponent
                : LeadingWhite | TrailingWhite | LeadingSign;
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Parsed {
    bool negative = false;
    std::string digits;  // from the first non-zero digit, trailing zeros kept
    // Works as in Number, except that for a zero it holds minus the number of decimals written:
    // "0.00" gives -2, from which ToDecimalText restores the places.
    int scale = 0;
};

constexpr std::size_t npos = std::string_view::npos;

// End of `symbol` when it starts at s[i]; a no-break space in the symbol also
// matches a plain blank, since nobody can type the former.
std::size_t MatchSymbol(std::string_view s, std::size_t i, std::string_view symbol) {
    // An empty symbol must not match, or the digit loop in ParseCore would accept an empty group
    // separator forever without moving on.
    if (symbol.empty()) return npos;
    std::size_t j = i;
    for (std::size_t k = 0; k < symbol.size();) {
        // One blank in the text stands for two or three bytes of the symbol, so the two indexes
        // advance by different amounts. A symbol with a plain blank falls through to the byte
        // comparison.
        if (j < s.size() && s[j] == ' ') {
            if (symbol.substr(k, 2) == "\xC2\xA0") {
                k += 2, ++j;
                continue;
            }
            if (symbol.substr(k, 3) == "\xE2\x80\xAF") {
                k += 3, ++j;
                continue;
            }
        }
        if (j >= s.size() || s[j] != symbol[k]) return npos;
        ++j, ++k;
    }
    return j;
}

// Reads in stages what comes before the digits, the digits, an exponent and what follows. p is the
// place in the text, and `state` records what was seen so that later stages can refuse a second
// sign or demand a closing parenthesis.
std::optional<Parsed> ParseCore(const Culture::Data& d, std::string_view s, unsigned styles) {
    enum : unsigned { Sign = 1, Parens = 2, Digits = 4, NonZero = 8, Decimal = 16, CurrencySeen = 32 };
    Parsed num;
    unsigned state = 0;
    // e receives the end of the last symbol matched, also from matchSign, and is meaningful only
    // right after a match.
    std::size_t p = 0, e;
    // Set to null once the symbol is found, so it is accepted once, either before or after the
    // number.
    const std::string* currency = (styles & Currency) ? &d.currencySymbol : nullptr;
    auto matchSign = [&](std::size_t at) -> bool {
        if ((e = MatchSymbol(s, at, d.positiveSign)) != npos) return true;
        if ((e = MatchSymbol(s, at, d.negativeSign)) != npos) {
            num.negative = true;
            return true;
        }
        return false;
    };

    // Before the digits. White space after a sign only when a currency symbol came too.
    while (true) {
        bool white = p < s.size() && IsWhite(s[p]);
        if (!white || !(styles & LeadingWhite) || ((state & Sign) && !(state & CurrencySeen))) {
            if ((styles & LeadingSign) && !(state & Sign) && matchSign(p)) {
                state |= Sign;
                p = e;
                continue;
            }
            if (p < s.size() && s[p] == '(' && (styles & Parentheses) && !(state & Sign)) {
                // The parenthesis counts as the sign, so "(-5)" is refused; Parens stays set until
                // the closing one is found.
                state |= Sign | Parens;
                num.negative = true;
                ++p;
                continue;
            }
            if (currency && (e = MatchSymbol(s, p, *currency)) != npos) {
                state |= CurrencySeen;
                currency = nullptr;
                p = e;
                continue;
            }
            break;
        }
        ++p;
    }

    while (true) {
        if (p < s.size() && IsDigit(s[p])) {
            state |= Digits;
            // Leading zeros are not stored, but zeros after the point lower the scale until a
            // non-zero digit comes: "0.05" ends as "5" with scale -1.
            if (s[p] != '0' || (state & NonZero)) {
                num.digits += s[p];
                if (!(state & Decimal)) ++num.scale;
                state |= NonZero;
            } else if (state & Decimal) {
                --num.scale;
            }
            ++p;
        } else if ((styles & DecimalPoint) && !(state & Decimal) &&
                   (e = MatchSymbol(s, p, d.decimalSeparator)) != npos) {
            state |= Decimal;
            p = e;
        } else if ((styles & Thousands) && (state & Digits) && !(state & Decimal) &&
                   (e = MatchSymbol(s, p, d.groupSeparator)) != npos) {
            // Group separators may stand anywhere after the first digit and before the point; the
            // size of the groups is not checked, so "1,2,3" reads as 123 where the separator is a
            // comma.
            p = e;
        } else {
            break;
        }
    }
    if (!(state & Digits)) return std::nullopt;

    if (p < s.size() && (s[p] == 'E' || s[p] == 'e') && (styles & Exponent)) {
        // Remembers the 'E' so that p can return to it when no exponent digits follow; the letter
        // is then left to the trailing stage, which fails unless it begins an allowed symbol.
        std::size_t back = p++;
        bool negExp = false;
        if ((e = MatchSymbol(s, p, d.positiveSign)) != npos) {
            p = e;
        } else if ((e = MatchSymbol(s, p, d.negativeSign)) != npos) {
            p = e;
            negExp = true;
        }
        if (p < s.size() && IsDigit(s[p])) {
            int exp = 0;
            while (p < s.size() && IsDigit(s[p])) {
                // Beyond 1000 the value is held at 9999, so a long exponent cannot overflow int
                // while its digits are still consumed.
                if (exp <= 1000) exp = exp * 10 + (s[p] - '0');
                if (exp > 1000) exp = 9999;
                ++p;
            }
            num.scale += negExp ? -exp : exp;
        } else {
            p = back;
        }
    }

    while (true) {
        bool white = p < s.size() && IsWhite(s[p]);
        if (!white || !(styles & TrailingWhite)) {
            // A trailing sign counts only if neither a leading sign nor a parenthesis came before.
            if ((styles & TrailingSign) && !(state & Sign) && matchSign(p)) {
                state |= Sign;
                p = e;
                continue;
            }
            if (p < s.size() && s[p] == ')' && (state & Parens)) {
                // Clearing the flag marks the pair as closed; a second ')' then stays unread and
                // fails the text.
                state &= ~static_cast<unsigned>(Parens);
                ++p;
                continue;
            }
            if (currency && (e = MatchSymbol(s, p, *currency)) != npos) {
                currency = nullptr;
                p = e;
                continue;
            }
            break;
        }
        ++p;
    }
    if ((state & Parens) || p != s.size()) return std::nullopt;
    return num;
}

template <class F>
std::optional<F> ToBinary(const Parsed& n) {
    // A negative zero keeps its sign in binary types.
    if (n.digits.empty()) return n.negative ? -F(0) : F(0);
    // from_chars reads only the invariant form, so the number is rebuilt for it: "12345" with
    // scale 3 becomes "0.12345e3".
    std::string text = "0." + n.digits + "e" + std::to_string(n.scale);
    F v{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // The same error covers values too large and too small, and the scale tells them apart:
        // too large is a failure, too small becomes a zero with the sign kept.
        if (n.scale > 0) return std::nullopt;  // beyond the largest value
        return n.negative ? -F(0) : F(0);
    }
    if (r.ec != std::errc()) return std::nullopt;
    return n.negative ? -v : v;
}

template <class T>
std::optional<T> ToInteger(const Parsed& n) {
    if (n.digits.empty()) return T(0);
    const int len = static_cast<int>(n.digits.size());
    // Digits behind the point must all be zero, so with Any "12.0" reads as 12 and "12.5" fails.
    for (int k = std::max(n.scale, 0); k < len; ++k)
        if (n.digits[static_cast<std::size_t>(k)] != '0') return std::nullopt;  // a real fraction
    // An int64 has at most 19 digits, so nothing longer than this can fit; the check also keeps a
    // large exponent from driving the loop below.
    if (n.scale > 20) return std::nullopt;
    // The negative side reaches one further: 2147483648 is allowed for an int32 only with a minus.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + (n.negative ? 1 : 0);
    std::uint64_t v = 0;
    for (int k = 0; k < n.scale; ++k) {
        // Places past the stored digits come from an exponent: "12e3" has two digits and scale 5,
        // giving 12000.
        unsigned digit = k < len ? static_cast<unsigned>(n.digits[static_cast<std::size_t>(k)] - '0') : 0;
        // Tested before multiplying, so v * 10 + digit never exceeds the limit and cannot wrap.
        if (v > (limit - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    // Negating as unsigned lets the smallest value through without signed overflow.
    if (n.negative) return static_cast<T>(0 - v);
    return static_cast<T>(v);
}

// Writes every zero the scale asks for, so the caller has to bound the scale first, as
// ParseDecimal does.
std::string ToDecimalText(const Parsed& n) {
    if (n.digits.empty()) {
        std::string out = "0";
        // A zero keeps the decimals it was written with but loses its sign: "-0.00" gives "0.00".
        if (n.scale < 0) out += "." + std::string(static_cast<std::size_t>(-n.scale), '0');
        return out;
    }
    const int len = static_cast<int>(n.digits.size());
    std::string out = n.negative ? "-" : "";
    if (n.scale > 0) {
        out += n.digits.substr(0, static_cast<std::size_t>(std::min(n.scale, len)));
        if (n.scale > len) out += std::string(static_cast<std::size_t>(n.scale - len), '0');
        if (n.scale < len) out += "." + n.digits.substr(static_cast<std::size_t>(n.scale));
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-n.scale), '0') + n.digits;
    }
    return out;
}

}  // namespace

std::string Culture::Format(double value, std::string_view format) const {
    Special sp = SpecialOf(value);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. NaN and infinities
    // get an empty Number, as they have no digits to extract.
    return FormatNumber(*data_, sp == Special::None ? FromBinary(value, 15) : Number{}, format, sp);
}

std::string Culture::Format(float value, std::string_view format) const {
    Special sp = SpecialOf(value);
    return FormatNumber(*data_, sp == Special::None ? FromBinary(value, 7) : Number{}, format, sp);
}

std::string Culture::FormatInteger(std::int64_t value, std::string_view format) const {
    return FormatNumber(*data_, FromInteger(value), format, Special::None);
}

std::string Culture::Format(DecimalText value, std::string_view format) const {
    // Throws for text that is not in invariant form, whatever the format is.
    DecimalParts parts = SplitDecimal(value.text);
    // "G" without a precision bypasses Number, because GeneralText would strip the trailing zeros;
    // "G5" takes the ordinary way.
    if (format.empty() || format == "G" || format == "g") {
        // A decimal's own text keeps its places ("1.50"); zero has no sign.
        Number n = FromDecimal(parts);
        std::string out = n.digits.empty() || !parts.negative ? "" : data_->negativeSign;
        out += parts.integer.empty() ? "0" : parts.integer;
        if (!parts.fraction.empty()) out += data_->decimalSeparator + parts.fraction;
        return out;
    }
    return FormatNumber(*data_, FromDecimal(parts), format, Special::None);
}

// Handles "{index,width:format}" items, with "{{" and "}}" as literal braces. Malformed items and
// indexes beyond the arguments throw rather than print something partial.
std::string Culture::FormatComposite(std::string_view f, std::initializer_list<FormatArg> args) const {
    auto bad = [&](const char* why) {
        return std::invalid_argument(std::string(why) + " in composite format \"" + std::string(f) + "\"");
    };
    std::string out;
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw bad("lone '}'");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        std::size_t index = 0;
        if (i >= f.size() || !IsDigit(f[i])) throw bad("missing argument index");
        while (i < f.size() && IsDigit(f[i])) index = index * 10 + static_cast<std::size_t>(f[i++] - '0');
        while (i < f.size() && f[i] == ' ') ++i;
        int width = 0;
        bool left = false;
        if (i < f.size() && f[i] == ',') {
            ++i;
            while (i < f.size() && f[i] == ' ') ++i;
            // A minus before the width aligns the item to the left: 1.5 with "{0,-6:F2}" is padded
            // behind, and with "{0,6:F2}" in front.
            if (i < f.size() && f[i] == '-') left = true, ++i;
            if (i >= f.size() || !IsDigit(f[i])) throw bad("missing width");
            while (i < f.size() && IsDigit(f[i])) width = width * 10 + (f[i++] - '0');
            while (i < f.size() && f[i] == ' ') ++i;
        }
        std::string_view itemFormat;
        if (i < f.size() && f[i] == ':') {
            // The item's format ends at the first '}', so it cannot contain a closing brace, not
            // even a quoted one.
            std::size_t end = f.find('}', ++i);
            if (end == std::string_view::npos) throw bad("unclosed item");
            itemFormat = f.substr(i, end - i);
            i = end;
        }
        if (i >= f.size() || f[i] != '}') throw bad("unclosed item");
        ++i;
        if (index >= args.size()) throw bad("argument index beyond the arguments");
        const FormatArg& a = args.begin()[index];
        std::string item;
        switch (a.kind()) {
            case FormatArg::Kind::Double: item = Format(a.AsDouble(), itemFormat); break;
            case FormatArg::Kind::Float: item = Format(a.AsFloat(), itemFormat); break;
            case FormatArg::Kind::Integer: item = FormatInteger(a.AsInteger(), itemFormat); break;
            case FormatArg::Kind::Decimal: item = Format(DecimalText{a.AsText()}, itemFormat); break;
            // Text arguments are inserted as they are and ignore any item format.
            case FormatArg::Kind::Text: item = std::string(a.AsText()); break;
        }
        // Counted in characters rather than bytes, so a currency sign or Cyrillic text does not
        // shorten the padding. An item wider than the width is not cut.
        std::size_t chars = text::Length(item);
        std::string pad = chars < static_cast<std::size_t>(width) ? std::string(static_cast<std::size_t>(width) - chars, ' ') : "";
        out += left ? item + pad : pad + item;
    }
    return out;
}

std::optional<double> Culture::ParseDouble(std::string_view text, NumberStyle style) const {
    auto n = ParseCore(*data_, text, StylesFor(style, true));
    if (!n) return std::nullopt;
    return ToBinary<double>(*n);
}

std::optional<float> Culture::ParseFloat(std::string_view text, NumberStyle style) const {
    auto n = ParseCore(*data_, text, StylesFor(style, true));
    if (!n) return std::nullopt;
    return ToBinary<float>(*n);
}

std::optional<std::int32_t> Culture::ParseInt(std::string_view text, NumberStyle style) const {
    // Passing false for `real` leaves out the point and exponent, so the plain style refuses "1.0"
    // here although ParseDouble accepts it.
    auto n = ParseCore(*data_, text, StylesFor(style, false));
    if (!n) return std::nullopt;
    return ToInteger<std::int32_t>(*n);
}

std::optional<std::int64_t> Culture::ParseLong(std::string_view text, NumberStyle style) const {
    auto n = ParseCore(*data_, text, StylesFor(style, false));
    if (!n) return std::nullopt;
    return ToInteger<std::int64_t>(*n);
}

// Returns invariant text rather than a Decimal, keeping the decimals as written; ParseDecimalIn
// turns it into the value.
std::optional<std::string> Culture::ParseDecimal(std::string_view text, NumberStyle style) const {
    auto n = ParseCore(*data_, text, StylesFor(style, true));
    if (!n) return std::nullopt;
    // The decimal type keeps at most 28 places and 29 whole digits (below 2^96): a number
    // beyond either does not fit, and spelling out its exponent ("1e320322") could take
    // any amount of memory.
    const long long len = static_cast<long long>(n->digits.size());
    // A zero has no whole digits to count, whatever its exponent says, so "0e500" is not refused
    // for its size.
    const long long whole = len == 0 ? 0 : std::max(0LL, static_cast<long long>(n->scale));
    // "1.50" is held as "150" with scale 1, which makes 2 places; for a zero, the negative scale
    // itself is the count.
    const long long places = len == 0 ? std::max(0LL, -static_cast<long long>(n->scale))
                                      : std::max(0LL, len - static_cast<long long>(n->scale));
    if (places > Decimal::MaxScale || whole > 29) return std::nullopt;
    std::string out = ToDecimalText(*n);
    // Up to 28 whole digits are always below 2^96, but with 29 it depends on the digits, so
    // Decimal itself decides.
    if (whole == 29 && !Decimal::TryParse(out)) return std::nullopt;
    return out;
}

}  // namespace platform
