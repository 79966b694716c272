/*
 * Carries out decimal arithmetic, parsing and formatting by copying 96-bit magnitudes into a
 * 256-bit scratch integer, working there exactly and narrowing the result at the end. Sums,
 * products and parsed text go through Normalise, which rounds until both the magnitude and the
 * scale are legal; division produces its digits one by one and calls it only for an inexact
 * result. Make then builds the Decimal from the low three limbs alone, so a magnitude must already
 * fit 96 bits when it gets there. Calls share no mutable state.
 */
#include "platform/data/Decimal.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace platform {
namespace {

// Unsigned 256-bit scratch integer: wide enough for a 96-bit magnitude times 10^28,
// the 192-bit product of two magnitudes and 70 parsed digits.
struct Wide {
    static constexpr int Limbs = 8;
    // Least significant limb first: the value is the sum of w[i] * 2^(32*i).
    std::array<std::uint32_t, Limbs> w{};

    static Wide FromParts(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi) {
        Wide r;
        r.w[0] = lo;
        r.w[1] = mid;
        r.w[2] = hi;
        return r;
    }
    bool IsZero() const {
        for (auto x : w)
            if (x) return false;
        return true;
    }
    bool Fits96() const {
        for (int i = 3; i < Limbs; ++i)
            if (w[i]) return false;
        return true;
    }
    bool IsOdd() const { return (w[0] & 1u) != 0; }
    // Returns false when the result does not fit.
    bool MulSmall(std::uint32_t m) {
        // On a false return the limbs hold the product modulo 2^256, so the caller must discard
        // them. The 64-bit step cannot overflow: (2^32-1)^2 plus a 32-bit carry stays below 2^64.
        std::uint64_t carry = 0;
        for (auto& x : w) {
            std::uint64_t t = std::uint64_t(x) * m + carry;
            x = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return carry == 0;
    }
    bool AddSmall(std::uint32_t a) {
        std::uint64_t carry = a;
        for (auto& x : w) {
            if (!carry) break;
            std::uint64_t t = std::uint64_t(x) + carry;
            x = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return carry == 0;
    }
    // Long division from the top limb down, in place; returns the remainder. Because rem < d, each
    // partial quotient fits 32 bits. With d = 10 this strips the last decimal digit: 2345 becomes
    // 234 and 5 is returned. d must not be zero.
    std::uint32_t DivSmall(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (int i = Limbs - 1; i >= 0; --i) {
            std::uint64_t t = (rem << 32) | w[i];
            w[i] = static_cast<std::uint32_t>(t / d);
            rem = t % d;
        }
        return static_cast<std::uint32_t>(rem);
    }
    friend int Cmp(const Wide& a, const Wide& b) {
        for (int i = Limbs - 1; i >= 0; --i)
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
        return 0;
    }
    friend Wide operator+(const Wide& a, const Wide& b) {
        Wide r;
        std::uint64_t carry = 0;
        for (int i = 0; i < Limbs; ++i) {
            std::uint64_t t = std::uint64_t(a.w[i]) + b.w[i] + carry;
            r.w[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return r;
    }
    // a >= b
    friend Wide operator-(const Wide& a, const Wide& b) {
        Wide r;
        std::int64_t borrow = 0;
        for (int i = 0; i < Limbs; ++i) {
            // A negative difference borrows 2^32 from the next limb: 0 - 1 gives t = -1, stored as
            // 0xFFFFFFFF with borrow 1. If a < b the final borrow is lost and the result wraps,
            // hence the precondition.
            std::int64_t t = std::int64_t(a.w[i]) - b.w[i] - borrow;
            borrow = t < 0 ? 1 : 0;
            r.w[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        return r;
    }
    // Both operands are at most 128 bits here.
    friend Wide operator*(const Wide& a, const Wide& b) {
        Wide r;
        // Schoolbook multiplication of the low four limbs of each operand; higher limbs are
        // ignored. The inner sum peaks at exactly 2^64 - 1, so it cannot overflow.
        for (int i = 0; i < Limbs / 2; ++i) {
            std::uint64_t carry = 0;
            for (int j = 0; j < Limbs / 2; ++j) {
                std::uint64_t t = std::uint64_t(a.w[i]) * b.w[j] + r.w[i + j] + carry;
                r.w[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            // Plain assignment is enough, since earlier rows reached no further than limb i + 3
            // and this one is still zero.
            r.w[i + Limbs / 2] = static_cast<std::uint32_t>(carry);
        }
        return r;
    }
    void ShiftLeft1() {
        // Runs from the top down so that each limb takes its neighbour's high bit before that
        // neighbour is shifted.
        for (int i = Limbs - 1; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 31);
        w[0] <<= 1;
    }
    // Position of the highest set bit plus one, 0 for zero. The non-zero test also guards
    // __builtin_clz, which is undefined for 0. With only w[1] = 1 the result is 32 + 32 - 31 = 33.
    int BitLength() const {
        for (int i = Limbs - 1; i >= 0; --i)
            if (w[i]) return i * 32 + 32 - __builtin_clz(w[i]);
        return 0;
    }
    bool Bit(int i) const { return (w[i / 32] >> (i % 32)) & 1u; }
    // Quotient into q, remainder into r (b != 0).
    static void DivMod(const Wide& a, const Wide& b, Wide& q, Wide& r) {
        // Binary long division: bits of a enter r from the top, and b is subtracted whenever it
        // fits, so r < b holds after every step. q and r are cleared before a and b are read, so
        // they must not be the same objects as the inputs.
        q = Wide{};
        r = Wide{};
        for (int i = a.BitLength() - 1; i >= 0; --i) {
            r.ShiftLeft1();
            if (a.Bit(i)) r.w[0] |= 1u;
            if (Cmp(r, b) >= 0) {
                r = r - b;
                q.w[i / 32] |= 1u << (i % 32);
            }
        }
    }
};

// Indexed by exponent. 10^9 is the largest power of ten that fits 32 bits, which is why MulPow10
// goes in steps of at most nine: 10^28 is applied as 9, 9, 9 and 1.
const std::uint32_t kPow10[] = {1,      10,      100,      1000,      10000,
                                100000, 1000000, 10000000, 100000000, 1000000000};

// Multiplies by 10^n; false when the 256 bits overflow.
bool MulPow10(Wide& m, int n) {
    while (n > 0) {
        int k = n > 9 ? 9 : n;
        if (!m.MulSmall(kPow10[k])) return false;
        n -= k;
    }
    return true;
}

// Drops digits (halves to even, `sticky` telling whether digits already dropped were
// non-zero) until the scale is at most 28 and the magnitude fits 96 bits.
// Throws when the integer part alone does not fit.
void Normalise(Wide& m, int& scale, bool sticky) {
    // The outer loop is needed because rounding up can carry a magnitude of 2^96 - 1 to 2^96,
    // which no longer fits and must lose another digit.
    while (scale > Decimal::MaxScale || !m.Fits96()) {
        std::uint32_t last = 0;
        while (scale > Decimal::MaxScale || !m.Fits96()) {
            if (scale == 0) throw std::overflow_error("Decimal: value was too large");
            if (m.IsZero()) {
                // Only the scale is too large: nothing left to round.
                scale = Decimal::MaxScale;
                last = 0;
                sticky = false;
                break;
            }
            // Only the last digit dropped decides the rounding; earlier ones merely tell whether a
            // 5 is a true half. Magnitude 25 at scale 29 becomes 2 (a tie, 2 is even), but 251 at
            // scale 30 becomes 3, because the dropped 1 puts it above the half.
            sticky = sticky || last != 0;
            last = m.DivSmall(10);
            --scale;
        }
        if (last > 5 || (last == 5 && (sticky || m.IsOdd()))) m.AddSmall(1);
        sticky = false;
    }
}

Wide MagnitudeOf(const Decimal& d) { return Wide::FromParts(d.Lo(), d.Mid(), d.Hi()); }

// Takes only the low three limbs, so the caller must have made sure of Fits96. A negative result
// that rounded to zero loses its sign here.
Decimal Make(const Wide& m, bool negative, int scale) {
    return Decimal::FromParts(m.w[0], m.w[1], m.w[2], negative && !m.IsZero(), scale);
}

// Magnitudes brought to the larger of the two scales.
int Align(const Decimal& a, const Decimal& b, Wide& ma, Wide& mb) {
    ma = MagnitudeOf(a);
    mb = MagnitudeOf(b);
    int scale = a.Scale() > b.Scale() ? a.Scale() : b.Scale();
    // The results of MulPow10 can be ignored: 96 bits times at most 10^28 needs no more than 190
    // bits.
    MulPow10(ma, scale - a.Scale());
    MulPow10(mb, scale - b.Scale());
    return scale;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

enum class ParseResult { Ok, Bad, Overflow };

// Reads the whole text or reports why it could not, without throwing for bad or oversized numbers;
// out is written only on Ok. Digits collect in m while scale counts those after the point, so
// "0.05" ends as m = 5, scale = 2.
ParseResult ParseText(std::string_view s, Decimal& out) {
    std::size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i])) ++i;
    while (n > i && IsBlank(s[n - 1])) --n;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    constexpr int kMaxDigits = 70;
    Wide m;
    int kept = 0;          // significant digits kept in m
    int scale = 0;         // of m
    bool sticky = false;   // a dropped digit beyond kMaxDigits was non-zero
    std::uint32_t firstDropped = 0;
    bool anyDigit = false, inFraction = false;
    for (; i < n; ++i) {
        char c = s[i];
        if (c == '.') {
            if (inFraction) return ParseResult::Bad;
            inFraction = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        anyDigit = true;
        std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
        // Leading zeros do not use up the digit allowance, but after the point they still move the
        // scale.
        if (kept == 0 && digit == 0) {
            if (inFraction) ++scale;
            continue;
        }
        if (kept < kMaxDigits) {
            m.MulSmall(10);
            m.AddSmall(digit);
            ++kept;
            if (inFraction) ++scale;
        } else {
            // The first digit past the limit is kept aside and bumps kept to 71, so this branch
            // runs once; later digits only feed sticky.
            if (kept == kMaxDigits && firstDropped == 0 && !sticky) {
                firstDropped = digit;
                ++kept;
            } else {
                sticky = sticky || digit != 0;
            }
            // A dropped integer digit still multiplies the value by ten, which a lower, possibly
            // negative, scale records.
            if (!inFraction) --scale;
        }
    }
    if (!anyDigit) return ParseResult::Bad;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        if (i >= n) return ParseResult::Bad;
        long exponent = 0;
        // Stops growing once it has six digits, so a very long exponent cannot overflow; the
        // remaining digits are still consumed as part of the number.
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        scale += static_cast<int>(expNegative ? exponent : -exponent);
    }
    if (i != n) return ParseResult::Bad;
    // The first digit beyond the kept ones takes part in rounding like any other.
    if (kept > kMaxDigits) {
        if (!m.MulSmall(10)) return ParseResult::Overflow;
        m.AddSmall(firstDropped);
        ++scale;
    }
    // Zero is settled before the range checks, so "0e500" is zero rather than an overflow. The
    // scale is clamped to 0..28, so "0.00" keeps scale 2.
    if (m.IsZero()) {
        out = Decimal::FromParts(0, 0, 0, false, scale < 0 ? 0 : (scale > 28 ? 28 : scale));
        return ParseResult::Ok;
    }
    // A negative scale means trailing integer zeros that must be written out: "12e3" has m = 12
    // and scale -3, and becomes 12000 at scale 0. Over 40 of them cannot fit 96 bits for a
    // non-zero m.
    if (scale < 0) {
        if (-scale > 40 || !MulPow10(m, -scale) || !m.Fits96()) return ParseResult::Overflow;
        scale = 0;
    }
    // m has at most 71 digits, so beyond this scale the value is under 10^-37 and rounds to zero
    // at scale 28. Leaving early also spares Normalise a very long loop for text such as
    // "1e-90000".
    if (scale > Decimal::MaxScale + 80) {
        out = Decimal::FromParts(0, 0, 0, false, Decimal::MaxScale);
        return ParseResult::Ok;
    }
    try {
        Normalise(m, scale, sticky);
    } catch (const std::overflow_error&) {
        return ParseResult::Overflow;
    }
    out = Make(m, negative, scale);
    return ParseResult::Ok;
}

}  // namespace

Decimal Decimal::FromParts(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool negative,
                           int scale) {
    if (scale < 0 || scale > MaxScale) throw std::invalid_argument("Decimal: scale must be 0 to 28");
    Decimal d;
    d.lo_ = lo;
    d.mid_ = mid;
    d.hi_ = hi;
    // Zero is never stored as negative, so the sign can be read without testing for zero first.
    d.negative_ = negative && !d.IsZero();
    d.scale_ = static_cast<std::uint8_t>(scale);
    return d;
}

Decimal Decimal::FromFloat(float value) {
    // Mirrors the backend's float-to-decimal conversion: scale the value to a 7-digit
    // integer in double precision, round that halves to even, drop trailing zeros.
    static const double kDoublePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23,
                                          1e24, 1e25, 1e26, 1e27, 1e28};
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    __builtin_memcpy(&bits, &value, sizeof bits);
    int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0xFF) throw std::overflow_error("Decimal: value was either too large or too small");
    // With this bias a normal value lies in [2^(exp-1), 2^exp). Below exp = -94 it is less than
    // half of 10^-28 and rounds to zero; above 96 it is at least 2^96 and cannot fit.
    int exp = biased - 126;
    if (exp < -94) return Decimal();
    if (exp > 96) throw std::overflow_error("Decimal: value was either too large or too small");
    bool negative = value < 0;
    double dbl = negative ? -static_cast<double>(value) : static_cast<double>(value);
    // 19728 / 65536 is about log10(2), so the shift estimates the decimal exponent from the binary
    // one. For 19.99f exp is 5, power is 5, and the scaled value 1998999.977 rounds to 1999000.
    int power = 6 - ((exp * 19728) >> 16);
    if (power >= 0) {
        if (power > MaxScale) power = MaxScale;
        dbl *= kDoublePow10[power];
    } else {
        // At power -1 a value below 1e7 already has seven integer digits and must not be divided:
        // 8388608 stays whole, while 12345678 becomes 1234567.8 and later 12345680.
        if (power != -1 || dbl >= 1e7)
            dbl /= kDoublePow10[-power];
        else
            power = 0;
    }
    // The estimate can be one digit short: 0.5f scales to 500000 at power 6, and this step makes
    // it 5000000 at power 7.
    if (dbl < 1e6 && power < MaxScale) {
        dbl *= 10;
        ++power;
    }
    auto mant = static_cast<std::uint32_t>(dbl);
    double rest = dbl - mant;
    if (rest > 0.5 || (rest == 0.5 && (mant & 1u) != 0)) ++mant;
    if (mant == 0) return Decimal();
    // A negative power means the integer was divided down, so the zeros are put back and the scale
    // is 0.
    if (power < 0) {
        Wide m = Wide::FromParts(mant, 0, 0);
        MulPow10(m, -power);
        return Make(m, negative, 0);
    }
    // Strips at most six zeros, and never more than power, so the scale cannot drop below 0.
    // 1999000 at scale 5 loses two and then one, giving 1999 at scale 2.
    int lmax = power > 6 ? 6 : power;
    for (int step : {4, 2, 1}) {
        if (lmax >= step && mant % kPow10[step] == 0) {
            mant /= kPow10[step];
            power -= step;
            lmax -= step;
        }
    }
    return FromParts(mant, 0, 0, negative, power);
}

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
    Decimal d;
    if (ParseText(text, d) != ParseResult::Ok) return std::nullopt;
    return d;
}

Decimal Decimal::Parse(std::string_view text) {
    Decimal d;
    switch (ParseText(text, d)) {
    case ParseResult::Ok: return d;
    case ParseResult::Overflow: throw std::overflow_error("Decimal: value was too large: " + std::string(text));
    case ParseResult::Bad: break;
    }
    throw std::invalid_argument("Decimal: not a number: \"" + std::string(text) + "\"");
}

std::string Decimal::ToString() const {
    Wide m = MagnitudeOf(*this);
    std::string digits;
    // Digits are produced in reverse, nine per division. The do loop runs at least once, so zero
    // still yields a digit.
    do {
        std::uint32_t chunk = m.DivSmall(1000000000);
        for (int k = 0; k < 9; ++k) {
            digits.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    } while (!m.IsZero());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    while (digits.size() < static_cast<std::size_t>(scale_) + 1) digits.push_back('0');
    std::string out;
    out.reserve(digits.size() + 2);
    if (negative_) out.push_back('-');
    for (std::size_t i = digits.size(); i-- > 0;) {
        out.push_back(digits[i]);
        // Digit i has weight 10^(i - scale), so the point follows the digit at index scale_. The
        // padding above guarantees one there: magnitude 1 at scale 3 is padded to four digits and
        // prints as "0.001".
        if (i == scale_ && i != 0) out.push_back('.');
    }
    return out;
}

// Parsed straight to float, since going through double could round twice. from_chars ignores the
// locale, matching the fixed '.' in the text.
float Decimal::ToFloat() const {
    std::string t = ToString();
    float f = 0;
    std::from_chars(t.data(), t.data() + t.size(), f);
    return f;
}

double Decimal::ToDouble() const {
    std::string t = ToString();
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return d;
}

Decimal Decimal::Round(int decimals, MidpointRounding mode) const {
    if (decimals < 0 || decimals > MaxScale) throw std::invalid_argument("Decimal: decimals must be 0 to 28");
    if (scale_ <= decimals) return *this;
    Wide m = MagnitudeOf(*this);
    bool sticky = false;
    std::uint32_t last = 0;
    for (int k = scale_; k > decimals; --k) {
        // ToEven needs to know whether anything lies below a final 5: to two places 2.345 gives
        // 2.34, but 2.3451 gives 2.35. AwayFromZero decides on the last digit alone.
        sticky = sticky || last != 0;
        last = m.DivSmall(10);
    }
    bool up = mode == MidpointRounding::AwayFromZero
                  ? last >= 5
                  : (last > 5 || (last == 5 && (sticky || m.IsOdd())));
    if (up) m.AddSmall(1);
    return Make(m, negative_, decimals);
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.negative_ = !negative_ && !IsZero();
    return d;
}

// With equal signs the magnitudes add; otherwise the smaller is subtracted from the larger, whose
// sign wins, because Wide subtraction needs a >= b. The larger scale is kept: 1.50 + 1.5 is 3.00.
Decimal operator+(const Decimal& a, const Decimal& b) {
    Wide ma, mb;
    int scale = Align(a, b, ma, mb);
    Wide m;
    bool negative;
    if (a.IsNegative() == b.IsNegative()) {
        m = ma + mb;
        negative = a.IsNegative();
    } else if (Cmp(ma, mb) >= 0) {
        m = ma - mb;
        negative = a.IsNegative();
    } else {
        m = mb - ma;
        negative = b.IsNegative();
    }
    Normalise(m, scale, false);
    return Make(m, negative, scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    // The exact product has up to 192 bits and a scale up to 56 before rounding. Trailing zeros
    // stay: 1.5 * 1.50 is 2250 at scale 3, or 2.250.
    Wide m = MagnitudeOf(a) * MagnitudeOf(b);
    int scale = a.Scale() + b.Scale();
    Normalise(m, scale, false);
    return Make(m, a.IsNegative() != b.IsNegative(), scale);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) throw std::domain_error("Decimal: division by zero");
    bool negative = a.IsNegative() != b.IsNegative();
    Wide num = MagnitudeOf(a), den = MagnitudeOf(b);
    int scale = a.Scale() - b.Scale();
    // A divisor with more decimals would leave a negative scale, so the numerator is enlarged
    // instead: 1 / 0.25 divides 100 by 25.
    if (scale < 0) {
        MulPow10(num, -scale);
        scale = 0;
    }
    Wide q, r;
    Wide::DivMod(num, den, q, r);
    if (!q.Fits96()) throw std::overflow_error("Decimal: value was too large");
    // More quotient digits while the remainder is non-zero and they fit: the result is
    // exact at the smallest scale that holds it, else as precise as the type allows.
    while (!r.IsZero() && scale < Decimal::MaxScale) {
        // Works on copies, so that if the next digit does not fit, q and r still belong together
        // for the rounding below. 1 / 8 goes 0, 1, 12, 125 and ends with remainder 0 at scale 3.
        Wide q10 = q, r10 = r, digit, rest;
        q10.MulSmall(10);
        r10.MulSmall(10);
        Wide::DivMod(r10, den, digit, rest);
        q10 = q10 + digit;
        if (!q10.Fits96()) break;
        q = q10;
        r = rest;
        ++scale;
    }
    if (!r.IsZero()) {
        // Compares the remainder with half the divisor by doubling it, which avoids a fraction. 2
        // / 3 stops at 28 sixes with remainder 2; 4 > 3 rounds the last digit up to 7.
        Wide twice = r + r;
        int c = Cmp(twice, den);
        if (c > 0 || (c == 0 && q.IsOdd())) q.AddSmall(1);
        // Rounding up may have carried q to 2^96; this drops a digit then, or throws if the scale
        // is already 0.
        Normalise(q, scale, true);
    }
    return Make(q, negative, scale);
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    bool za = a.IsZero(), zb = b.IsZero();
    if (za && zb) return 0;
    bool na = a.IsNegative() && !za, nb = b.IsNegative() && !zb;
    if (na != nb) return na ? -1 : 1;
    Wide ma, mb;
    // Alignment is exact in 256 bits, so 1.0 and 1.00 compare equal with no rounding. For two
    // negatives the result is flipped, as the larger magnitude is the smaller value.
    Align(a, b, ma, mb);
    int c = Cmp(ma, mb);
    return na ? -c : c;
}

}  // namespace platform
