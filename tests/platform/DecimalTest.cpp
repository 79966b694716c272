/*
 * Pins down Decimal, a whole number of up to 96 bits with a sign and a scale of 0 to 28 decimal
 * places. Most tests are tables that parse text, run one operation and compare ToString, since the
 * printed form shows trailing zeros, and so the scale, that equality ignores. Results too long for
 * the format lose their lowest places, rounding halves to even, and throw only when the whole part
 * itself does not fit. Conversions from and to binary floating point are checked at both ends.
 */
#include "platform/data/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace platform {
// Lives in Decimal's namespace so that GoogleTest's lookup finds it and failures show the number.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.ToString(); }
}  // namespace platform

using platform::Decimal;
using platform::MidpointRounding;

namespace {

// Parse throws on bad text, so a mistyped literal fails the test instead of quietly becoming some
// other value.
Decimal D(const char* text) { return Decimal::Parse(text); }

TEST(DecimalTest, FromFloatKeepsSevenSignificantDigitsHalvesToEven) {
    struct Case {
        float in;
        const char* out;
    };
    const Case cases[] = {
        {19.989999771f, "19.99"},      // not 19.9899997711181640625
        {123456.78125f, "123456.8"},   // 1234567.8125 rounds up
        {16777205.0f, "16777200"},     // 1677720.5: halves to even, down
        {16777215.0f, "16777220"},     // 1677721.5: halves to even, up
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {100.0f, "100"},               // trailing zeros dropped, never below scale 0
        {-2.5f, "-2.5"},
        {1e-10f, "0.0000000001"},
        {1e20f, "100000000000000000000"},
        {0.0f, "0"},
        {1e-40f, "0"},                 // below what 28 places can hold
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::FromFloat(c.in).ToString(), c.out) << c.in;
    // NaN, infinity and values above the largest Decimal, about 7.9e28, all end in the same
    // exception type.
    EXPECT_THROW(Decimal::FromFloat(std::numeric_limits<float>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(Decimal::FromFloat(std::numeric_limits<float>::infinity()), std::overflow_error);
    EXPECT_THROW(Decimal::FromFloat(1e30f), std::overflow_error);
}

TEST(DecimalTest, ParsesExactlyAndKeepsScale) {
    struct Case {
        const char* in;
        const char* out;
        int scale;
    };
    // The exponent shifts the scale: "1.50e1" has 2 places less 1, giving 15.0, while "1.5E+3"
    // would go below zero, so zeros are appended and the scale stays 0. Negative zero loses its
    // sign. In the row ending 678.95 only one place fits; the dropped 5 is an exact half after an
    // odd 9, so it rounds up and carries to 679.0.
    const Case cases[] = {
        {"1.50", "1.50", 2},
        {"-0.001", "-0.001", 3},
        {"0", "0", 0},
        {"0.00", "0.00", 2},
        {"-0.0", "0.0", 1},
        {"1e3", "1000", 0},
        {"1.5E+3", "1500", 0},
        {"1.50e1", "15.0", 1},
        {"2.5e-3", "0.0025", 4},
        {".5", "0.5", 1},
        {"5.", "5", 0},
        {" +12 ", "12", 0},
        {"79228162514264337593543950335", "79228162514264337593543950335", 0},
        {"-79228162514264337593543950335", "-79228162514264337593543950335", 0},
        {"0.1234567890123456789012345678", "0.1234567890123456789012345678", 28},
        // 29 places round to 28, halves to even.
        {"0.12345678901234567890123456785", "0.1234567890123456789012345678", 28},
        {"0.12345678901234567890123456775", "0.1234567890123456789012345678", 28},
        {"0.123456789012345678901234567850001", "0.1234567890123456789012345679", 28},
        // Too many digits for 96 bits: places are given up, rounding half to even.
        {"1234567890123456789012345678.95", "1234567890123456789012345679.0", 1},
        {"1e-30", "0.0000000000000000000000000000", 28},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000001234", "0.0000000000000000000000000000", 28},
    };
    for (const auto& c : cases) {
        Decimal d = D(c.in);
        EXPECT_EQ(d.ToString(), c.out) << c.in;
        EXPECT_EQ(d.Scale(), c.scale) << c.in;
    }
}

TEST(DecimalTest, RejectsBadTextAndOverflow) {
    // Malformed text gives nullopt from TryParse and invalid_argument from Parse. Well-formed
    // numbers that are too large make Parse throw overflow_error instead, so callers can tell the
    // two apart.
    for (const char* bad : {"", " ", "abc", "1..2", "1.2.3", "1e", "--1", "1,5", "0x10", "1e+", "NaN"}) {
        EXPECT_FALSE(Decimal::TryParse(bad).has_value()) << bad;
        EXPECT_THROW(Decimal::Parse(bad), std::invalid_argument) << bad;
    }
    // The first is the largest value plus one.
    for (const char* big : {"79228162514264337593543950336", "1e29", "123456789012345678901234567890"})
        EXPECT_THROW(Decimal::Parse(big), std::overflow_error) << big;
}

TEST(DecimalTest, FromIntegers) {
    // The magnitude of this minimum does not fit in int64, so simply negating it would overflow.
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(Decimal(-42).ToString(), "-42");
    EXPECT_EQ(Decimal(0).Scale(), 0);
}

TEST(DecimalTest, ArithmeticIsExactUntilItOverflows) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* out;
    };
    // Products add the scales, so 2 * 12.5 is 25.0; sums take the larger one. A quotient runs as
    // far as it needs, up to what fits: 100 / 3 stops at 27 places because a 28th would need a
    // number near 3.3e29, beyond 96 bits. For the same reason 10 plus the smallest step loses that
    // step.
    const Case cases[] = {
        {"2", '*', "12.5", "25.0"},
        {"1.10", '*', "2", "2.20"},
        {"0.1", '*', "0.1", "0.01"},
        {"1234567890.12345", '*', "1000000.001", "1234567891358017.89012345"},
        {"-1.5", '*', "2", "-3.0"},
        // 36 digits do not fit: the lowest places are rounded away.
        {"123456789.123456789", '*', "987654321.987654321", "121932631356500531.34720316911"},
        {"1.0000000000000000000000000001", '*', "1.0000000000000000000000000001", "1.0000000000000000000000000002"},
        {"1.1", '+', "2.20", "3.30"},
        {"0.1", '+', "-0.1", "0.0"},
        {"5", '-', "7.5", "-2.5"},
        {"1", '+', "0.0000000000000000000000000001", "1.0000000000000000000000000001"},
        {"10", '+', "0.0000000000000000000000000001", "10.000000000000000000000000000"},
        {"79228162514264337593543950335", '+', "0.4", "79228162514264337593543950335"},
        {"1", '/', "4", "0.25"},
        {"10.00", '/', "2", "5.00"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"100", '/', "3", "33.333333333333333333333333333"},
        {"1", '/', "0.5", "2"},
        {"-7", '/', "2", "-3.5"},
        {"19.99", '/', "1", "19.99"},
    };
    for (const auto& c : cases) {
        Decimal a = D(c.a), b = D(c.b);
        // Any operator other than '*', '+' and '-' is taken as division.
        Decimal r = c.op == '*' ? a * b : c.op == '+' ? a + b : c.op == '-' ? a - b : a / b;
        EXPECT_EQ(r.ToString(), c.out) << c.a << ' ' << c.op << ' ' << c.b;
    }
    Decimal max = D("79228162514264337593543950335");
    EXPECT_THROW(max * Decimal(2), std::overflow_error);
    // The exact half rounds to even, and the largest value is odd, so it would go up and out of
    // range. Adding 0.4 in the table above rounds down and fits.
    EXPECT_THROW(max + D("0.5"), std::overflow_error);
    EXPECT_THROW(-max - Decimal(1), std::overflow_error);
    // A zero divisor is recognised whatever its scale.
    EXPECT_THROW(Decimal(1) / D("0.00"), std::domain_error);
}

TEST(DecimalTest, EqualityAndOrderIgnoreScale) {
    EXPECT_EQ(D("1.0"), D("1.00"));
    EXPECT_EQ(D("0"), D("-0.000"));
    EXPECT_NE(D("1.5"), D("1.05"));
    EXPECT_LT(D("1.49"), D("1.5"));
    EXPECT_LT(D("-2"), D("-1.999"));
    EXPECT_GT(D("0.0000000000000000000000000001"), D("0"));
    EXPECT_LT(D("-0.0000000000000000000000000001"), D("0"));
    // Both have the same digits and differ only in scale. Bringing them to one scale multiplies
    // the larger by ten, past 96 bits, so the comparison needs wider arithmetic.
    EXPECT_GT(D("79228162514264337593543950335"), D("7922816251426433759354395033.5"));
    for (const char* zero : {"0", "0.0", "0.0000000000000000000000000000", "-0.00"})
        EXPECT_TRUE(D(zero).IsZero()) << zero;
    EXPECT_FALSE(D("0.0000000000000000000000000001").IsZero());
}

TEST(DecimalTest, RoundsToPlaces) {
    struct Case {
        const char* in;
        int places;
        MidpointRounding mode;
        const char* out;
    };
    // The mode matters only at an exact half: 2.3450001 goes up even with ToEven. Rounding never
    // pads, so 1.5 to 2 places stays 1.5, but a carry keeps the places asked for, as in 10.00.
    const Case cases[] = {
        {"2.345", 2, MidpointRounding::ToEven, "2.34"},
        {"2.345", 2, MidpointRounding::AwayFromZero, "2.35"},
        {"2.355", 2, MidpointRounding::ToEven, "2.36"},
        {"2.3450001", 2, MidpointRounding::ToEven, "2.35"},
        {"-2.5", 0, MidpointRounding::ToEven, "-2"},
        {"-2.5", 0, MidpointRounding::AwayFromZero, "-3"},
        {"1.5", 2, MidpointRounding::ToEven, "1.5"},
        {"0.004", 2, MidpointRounding::AwayFromZero, "0.00"},
        {"9.995", 2, MidpointRounding::AwayFromZero, "10.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(D(c.in).Round(c.places, c.mode).ToString(), c.out) << c.in;
}

TEST(DecimalTest, ToNearestFloatAndDouble) {
    EXPECT_EQ(D("19.99").ToFloat(), 19.99f);
    EXPECT_EQ(D("123456.8").ToFloat(), 123456.8f);
    // FromFloat has already shortened the value to 19.99, and converting back must land on the
    // same float.
    EXPECT_EQ(Decimal::FromFloat(19.989999771f).ToFloat(), 19.99f);
    EXPECT_EQ(D("19.99").ToDouble(), 19.99);
    EXPECT_EQ(D("-0.1").ToDouble(), -0.1);
    // Nearest, not truncated: 0.1 lies between two floats.
    EXPECT_EQ(D("0.1").ToFloat(), 0.1f);
    EXPECT_EQ(D("79228162514264337593543950335").ToDouble(), 79228162514264337593543950335.0);
}

}  // namespace
