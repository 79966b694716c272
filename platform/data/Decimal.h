#pragma once
// Exact base-10 number: a 96-bit unsigned magnitude, a sign and a scale of 0..28
// (value = magnitude / 10^scale). Arithmetic follows the rules of the backend's
// decimal type: results are exact while they fit and are rounded (halves to even)
// only when they would need more than 96 bits or a scale above 28.
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

enum class MidpointRounding { ToEven, AwayFromZero };

class Decimal {
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;
    // Implicit, like the integer literals it stands for.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Decimal(T value) {  // NOLINT
        if constexpr (std::is_signed_v<T>) {
            SetInteger(value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                 : static_cast<std::uint64_t>(value),
                       value < 0);
        } else {
            SetInteger(static_cast<std::uint64_t>(value), false);
        }
    }

    // From its parts; throws std::invalid_argument when the scale is above 28.
    static Decimal FromParts(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi,
                             bool negative, int scale);

    // A single float kept to 7 significant digits, halves to even, trailing zeros
    // dropped (19.989999771f -> 19.99). Throws std::overflow_error for NaN,
    // infinities and magnitudes beyond the range.
    static Decimal FromFloat(float value);

    // Invariant number text: [blanks][sign]digits[.digits][e|E[sign]digits][blanks],
    // also ".5" and "5.". Read exactly, never through a double; digits beyond 29
    // significant ones or a scale above 28 are rounded (halves to even).
    // Parse throws std::invalid_argument (bad text) or std::overflow_error.
    static std::optional<Decimal> TryParse(std::string_view text);
    static Decimal Parse(std::string_view text);

    // Invariant text keeping the scale: 1.50 -> "1.50", -0.001 -> "-0.001".
    // Also the JSON number form.
    std::string ToString() const;

    // The nearest single float / double of the value (read from its text).
    float ToFloat() const;
    double ToDouble() const;

    bool IsZero() const { return lo_ == 0 && mid_ == 0 && hi_ == 0; }
    bool IsNegative() const { return negative_; }
    int Scale() const { return scale_; }
    std::uint32_t Lo() const { return lo_; }
    std::uint32_t Mid() const { return mid_; }
    std::uint32_t Hi() const { return hi_; }

    // Round to `decimals` places (0..28); a value with fewer places is unchanged.
    Decimal Round(int decimals, MidpointRounding mode = MidpointRounding::ToEven) const;

    Decimal operator-() const;
    // Throw std::overflow_error when the result is beyond the range.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Throws std::domain_error on division by zero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // By value, whatever the scale: 1.0 == 1.00.
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return Compare(a, b) <=> 0;
    }
    static int Compare(const Decimal& a, const Decimal& b);

private:
    void SetInteger(std::uint64_t magnitude, bool negative) {
        lo_ = static_cast<std::uint32_t>(magnitude);
        mid_ = static_cast<std::uint32_t>(magnitude >> 32);
        hi_ = 0;
        negative_ = negative && magnitude != 0;
        scale_ = 0;
    }

    std::uint32_t lo_ = 0, mid_ = 0, hi_ = 0;
    bool negative_ = false;
    std::uint8_t scale_ = 0;
};

}  // namespace platform
