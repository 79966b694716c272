/*
 * Pins down what Culture, Regex and the date helpers return, culture by culture: number and date
 * text in both directions, collation, casing, case-blind search, pattern matching and the culture
 * taken from the device's locale. Most tests walk a table of cases, look the culture up by name
 * and compare with a literal result, with the row put into the failure trace. Text that does not
 * parse is expected to give an empty optional, while a bad format or pattern is expected to throw
 * std::invalid_argument. Tests that change the current culture hold a CurrentCultureGuard, because
 * that setting is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/culture/Culture.h"
#include "platform/culture/CultureValues.h"
#include "platform/culture/Regex.h"
#include "platform/data/DateTime.h"

using namespace platform;

namespace {

using Value = std::variant<double, float, DecimalText, long long>;

// The visit calls Format with the type the variant holds, so a float row really reaches the float
// overload. This matters because a float gets 7 significant digits and a double 15 in general
// text.
std::string FormatValue(const Culture& c, const Value& v, std::string_view format) {
    return std::visit([&](auto x) { return c.Format(x, format); }, v);
}

// Labels a value for the failure trace. Float and decimal are named because their digits alone
// would look like those of a double.
std::string Describe(const Value& v) {
    return std::visit(
        [](auto x) -> std::string {
            using T = decltype(x);
            // The choice must be made at compile time: std::to_string has no overload for
            // DecimalText, so an ordinary if would not compile.
            if constexpr (std::is_same_v<T, DecimalText>) return "decimal " + std::string(x.text);
            else if constexpr (std::is_same_v<T, float>) return "float " + std::to_string(x);
            else return std::to_string(x);
        },
        v);
}

// Puts the invariant culture back when the scope ends, even if an ASSERT leaves the test early.
// CurrentCultureIsSettable expects to start from the invariant culture, so a test that sets
// another one needs this guard.
struct CurrentCultureGuard {
    ~CurrentCultureGuard() { Culture::SetCurrent(Culture::Invariant()); }
};

}  // namespace

TEST(CultureTest, NumberFormats) {
    struct Case {
        const char* culture;
        Value value;
        const char* format;
        const char* expected;
    };
    // Rounding comes before the other choices. The double 1.005 lies slightly below its written
    // value; cut to 15 digits it is 1.005 again, and the half then goes away from zero to 1,01.
    // The sign and the section are chosen from the rounded result: -0.001 under "N2" is "0,00"
    // without a minus, and 0.001 under "0.0;-0.0;'zero'" takes the third section. In "0,,", each
    // trailing comma divides by a thousand, so 1234567 becomes 1.234567 and prints "1".
    const Case cases[] = {
        // "N": groups of three, two places by default, halves away from zero.
        {"tr-TR", 1234.5, "N", "1.234,50"},
        {"tr-TR", 1234.5f, "N", "1.234,50"},
        {"tr-TR", DecimalText{"1234.50"}, "N", "1.234,50"},
        {"tr-TR", -1234567.891, "N2", "-1.234.567,89"},
        {"en-US", 1234.5, "N", "1,234.50"},
        {"de-DE", 1234.5, "N", "1.234,50"},
        {"ru-RU", 1234.5, "N", "1\u00A0234,50"},
        {"", 1234.5, "N", "1,234.50"},
        {"tr-TR", 0.125, "N2", "0,13"},
        {"tr-TR", 2.5, "N0", "3"},
        {"tr-TR", -2.5, "N0", "-3"},
        {"tr-TR", -0.001, "N2", "0,00"},
        {"tr-TR", 1.005, "N2", "1,01"},  // 15 significant digits first
        {"tr-TR", 999.995, "N2", "1.000,00"},
        {"tr-TR", 19.99f, "N", "19,99"},
        {"tr-TR", 0.125f, "N2", "0,13"},
        {"tr-TR", DecimalText{"0.125"}, "N2", "0,13"},
        {"tr-TR", DecimalText{"-12345678901234567890.125"}, "N2", "-12.345.678.901.234.567.890,13"},
        {"tr-TR", DecimalText{"-0.001"}, "N2", "0,00"},
        {"tr-TR", 1234LL, "N", "1.234,00"},
        {"en-US", 2.5, "F0", "3"},
        {"en-US", 1234.5, "F3", "1234.500"},
        // General text of a single float: 7 significant digits, the culture's mark.
        {"", 2.8f, "", "2.8"},
        {"tr-TR", 2.8f, "", "2,8"},
        {"", 0.1f + 0.2f, "", "0.3"},
        {"", 1e-5f, "", "1E-05"},
        {"tr-TR", 1.5e-5f, "", "1,5E-05"},
        {"", 0.0001f, "", "0.0001"},
        {"", 1234567.f, "", "1234567"},
        {"tr-TR", 12345678.f, "", "1,234568E+07"},
        {"", 1e7f, "", "1E+07"},
        {"", 123456.78125f, "", "123456.8"},
        {"", 19.989999771f, "", "19.99"},
        {"", -0.f, "", "0"},
        {"", -1.25f, "", "-1.25"},
        {"", 1.0 / 3.0, "", "0.333333333333333"},
        {"", 0.1, "", "0.1"},
        {"tr-TR", DecimalText{"1.50"}, "", "1,50"},
        {"tr-TR", DecimalText{"-0.00"}, "", "0,00"},
        {"", -42LL, "", "-42"},
        // Custom formats.
        {"tr-TR", 2.5, "0.00", "2,50"},
        {"", 45.6, "0", "46"},
        {"", 45.5, "0", "46"},
        {"", -45.5, "0", "-46"},
        {"", -0.4, "0", "0"},
        {"tr-TR", 5.5, "00.00", "05,50"},
        {"tr-TR", 1234567.891, "#,##0.00", "1.234.567,89"},
        {"en-US", 1234LL, "#,##0", "1,234"},
        {"en-US", 0.5, "#.##", ".5"},
        {"tr-TR", DecimalText{"1.50"}, "0.##", "1,5"},
        {"tr-TR", DecimalText{"1234.565"}, "0.00", "1234,57"},
        {"", 0.05, "0.0", "0.1"},
        {"", 0.256, "0%", "26%"},
        {"", 1234567LL, "0,,", "1"},
        {"en-US", -1.5, "0.00;(0.00)", "(1.50)"},
        {"", 0.0, "0;-0;'zero'", "zero"},
        {"", 0.001, "0.0;-0.0;'zero'", "zero"},
        {"", 5LL, "'#'0\\%", "#5%"},
        {"", 1e20, "0.00", "100000000000000000000.00"},
        {"", 5LL, "00", "05"},
        {"tr-TR", 12.5f * 0.2f, "0.00", "2,50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " " + Describe(c.value) + " \"" + c.format + "\"");
        EXPECT_EQ(FormatValue(Culture::Get(c.culture), c.value, c.format), c.expected);
    }
    // Values that are not finite come out as words, even where a numeric format such as "N" is
    // given.
    EXPECT_EQ(Culture::Invariant().Format(std::numeric_limits<double>::quiet_NaN(), "N"), "NaN");
    EXPECT_EQ(Culture::Invariant().Format(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_THROW(Culture::Invariant().Format(1.0, "X"), std::invalid_argument);
    // DecimalText takes '.' as its decimal mark whatever the culture, so a comma in it is an error
    // and not a group mark.
    EXPECT_THROW(Culture::Invariant().Format(DecimalText{"1,5"}, "N"), std::invalid_argument);
}

TEST(CultureTest, CompositeFormats) {
    const Culture& tr = Culture::Get("tr-TR");
    EXPECT_EQ(tr.FormatComposite("{0:00.00}", {5.5}), "05,50");
    EXPECT_EQ(tr.FormatComposite("{0:0.00}m", {2.5}), "2,50m");
    EXPECT_EQ(tr.FormatComposite("{0} m", {2.5f}), "2,5 m");
    // Doubled braces stand for one literal brace. "{{{0}}}" is therefore an opening brace, the
    // first argument and a closing brace, giving "{1}".
    EXPECT_EQ(tr.FormatComposite("{{{0}}} {1}", {1, "ayşe"}), "{1} ayşe");
    // A positive width pads on the left and a negative one on the right, after formatting: 1.25
    // under "0.0" becomes "1,3" and gets three blanks to reach 6. Width counts characters, not
    // bytes: "ış" takes four bytes but still gets three blanks to reach 5.
    EXPECT_EQ(tr.FormatComposite("[{0,6:0.0}|{1,-5}|{2:N}]", {1.25, "ış", DecimalText{"1234.5"}}),
              "[   1,3|ış   |1.234,50]");
    // Three ways to be malformed: a placeholder left open, an index past the last argument and a
    // single closing brace in plain text.
    EXPECT_THROW(tr.FormatComposite("{0", {1}), std::invalid_argument);
    EXPECT_THROW(tr.FormatComposite("{1}", {1}), std::invalid_argument);
    EXPECT_THROW(tr.FormatComposite("a}b", {}), std::invalid_argument);
}

TEST(CultureTest, NumberParsing) {
    // Selects the parser a row goes to, and with it which of the two expected fields is read.
    enum Kind { Float, Int, Dec };
    struct Case {
        const char* culture;
        const char* text;
        NumberStyle style;
        Kind kind;
        std::optional<double> expected;  // Dec compares as text below
        // For Dec rows this field alone decides: null means the text must be refused, and the
        // number in expected is not looked at.
        const char* decimal = nullptr;
    };
    // As the rows show, Plain takes outer blanks, a leading sign, and for Float and Dec a decimal
    // mark and an exponent. Any also takes group marks, the culture's currency sign, a trailing
    // minus and parentheses for negative numbers.
    const auto Any = NumberStyle::Any;
    const auto Plain = NumberStyle::Plain;
    const std::optional<double> none;
    // Group marks are skipped after a digit without checking that groups have three digits, so
    // "1..2" reads as 12 and "123.45" in Turkish as 12345. Too large a number is refused, but one
    // too small to represent becomes 0. An Int may have a fraction under Any if it is zero:
    // "12,00" is 12 and "12,50" fails. Decimals keep their written places, so "1.234,50" gives
    // "1234.50". The largest one accepted is 79228162514264337593543950335, which is 2^96 - 1.
    const Case cases[] = {
        {"tr-TR", "1.234,50", Any, Float, 1234.5},
        {"tr-TR", "123.45", Any, Float, 12345},  // '.' groups thousands
        {"tr-TR", "1.234.567", Any, Float, 1234567},
        {"tr-TR", "1..2", Any, Float, 12},
        {"tr-TR", "1.234,50 \u20BA", Any, Float, 1234.5},
        {"tr-TR", "\u20BA1.234,50", Any, Float, 1234.5},
        {"tr-TR", "  -12,5 ", Any, Float, -12.5},
        {"tr-TR", "12,5-", Any, Float, -12.5},
        {"tr-TR", "(12,5)", Any, Float, -12.5},
        {"tr-TR", "1,5E3", Any, Float, 1500},
        {"tr-TR", ",5", Any, Float, 0.5},
        {"tr-TR", ".5", Any, Float, none},   // a group mark needs a digit before it
        {"tr-TR", "", Any, Float, none},
        {"tr-TR", "abc", Any, Float, none},
        {"tr-TR", ",", Any, Float, none},
        {"tr-TR", "1,2,3", Any, Float, none},
        {"tr-TR", "- 5", Any, Float, none},
        {"tr-TR", "(5", Any, Float, none},
        {"tr-TR", "5 TRY", Any, Float, none},
        {"tr-TR", "1.234,50", Plain, Float, none},
        {"tr-TR", "1234,50", Plain, Float, 1234.5},
        {"tr-TR", "1234.50", Plain, Float, none},
        {"tr-TR", " +1,5e-1 ", Plain, Float, 0.15f},
        {"en-US", "1,234.50", Any, Float, 1234.5},
        {"en-US", "$1,234.50", Any, Float, 1234.5},
        {"ru-RU", "1 234,5", Any, Float, 1234.5},
        {"ru-RU", "1\u00A0234,5", Any, Float, 1234.5},
        {"de-DE", "1.234,5 \u20AC", Any, Float, 1234.5},
        {"", "1e400", Plain, Float, none},
        {"", "1e-400", Plain, Float, 0},
        {"tr-TR", "1.234", Any, Int, 1234},
        {"tr-TR", "12,00", Any, Int, 12},
        {"tr-TR", "12,50", Any, Int, none},
        {"tr-TR", "1E3", Any, Int, 1000},
        {"", "2147483647", Plain, Int, 2147483647},
        {"", "-2147483648", Plain, Int, -2147483648.0},
        {"", "2147483648", Plain, Int, none},
        {"", " +42 ", Plain, Int, 42},
        {"", "-0", Plain, Int, 0},
        {"", "1.0", Plain, Int, none},
        {"", "4 2", Plain, Int, none},
        {"tr-TR", "1.234,50", Any, Dec, 0, "1234.50"},
        {"tr-TR", "-0,05", Plain, Dec, 0, "-0.05"},
        {"tr-TR", "0,00", Plain, Dec, 0, "0.00"},
        {"tr-TR", "1,5E2", Plain, Dec, 0, "150"},
        {"tr-TR", "007", Plain, Dec, 0, "7"},
        {"en-US", "12345678901234567890.125", Plain, Dec, 0, "12345678901234567890.125"},
        {"en-US", "1,5", Plain, Dec, none},
        // What the decimal type cannot hold does not fit: more than 28 places, 2^96 and up.
        {"", "1e-28", Plain, Dec, 0, "0.0000000000000000000000000001"},
        {"", "1e-29", Plain, Dec, none},
        {"", "0.00000000000000000000000000000", Plain, Dec, none},
        {"", "79228162514264337593543950335", Plain, Dec, 0, "79228162514264337593543950335"},
        {"", "79228162514264337593543950336", Plain, Dec, none},
        {"", "1e29", Plain, Dec, none},
        {"de-DE", "-1e320322", Plain, Dec, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " [" + c.text + "] " + (c.style == Any ? "Any" : "Plain"));
        const Culture& culture = Culture::Get(c.culture);
        switch (c.kind) {
            case Float: {
                auto v = culture.ParseFloat(c.text, c.style);
                // ASSERT is used because the value is read next; going on with an empty result
                // would read nothing. The later casts bring the table's double back to the type
                // the parser returns.
                ASSERT_EQ(v.has_value(), c.expected.has_value());
                if (v) {
                    EXPECT_EQ(*v, static_cast<float>(*c.expected));
                }
                // For doubles just success or failure is compared, and one expectation serves both
                // parsers. A new Float row therefore needs a text that both accept or both refuse.
                auto d = culture.ParseDouble(c.text, c.style);
                EXPECT_EQ(d.has_value(), c.expected.has_value());
                break;
            }
            case Int: {
                auto v = culture.ParseInt(c.text, c.style);
                ASSERT_EQ(v.has_value(), c.expected.has_value());
                if (v) {
                    EXPECT_EQ(*v, static_cast<std::int32_t>(*c.expected));
                }
                break;
            }
            case Dec: {
                auto v = culture.ParseDecimal(c.text, c.style);
                ASSERT_EQ(v.has_value(), c.decimal != nullptr);
                if (v) {
                    // Compared as text, so trailing zeros count: "1234.5" would not pass for
                    // "1234.50".
                    EXPECT_EQ(*v, c.decimal);
                }
                break;
            }
        }
    }
    // Straight to the nearest single float, not through a double.
    EXPECT_EQ(Culture::Invariant().ParseFloat("0.1"), 0.1f);
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the even one, 16777216.
    EXPECT_EQ(Culture::Invariant().ParseFloat("16777217"), 16777216.f);
    // The text lies a hair above 1 + 2^-24, the midpoint between 1 and the next float. A double
    // would drop the last digits, land on the midpoint and then round to 1. Read directly, the
    // text rounds up to 1 + 2^-23.
    EXPECT_EQ(Culture::Invariant().ParseFloat("1.00000005960464477539062500001"), 1.00000011920928955078125f);
    // The lowest value has no positive counterpart in 64 bits, so a parser that reads the digits
    // first and negates afterwards could overflow on it.
    EXPECT_EQ(Culture::Invariant().ParseLong("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
}

TEST(CultureTest, DatePatternsPerCulture) {
    struct Case {
        const char* culture;
        const char* general;
        const char* shortDate;
        const char* afternoon;  // 2024-03-05 14:07:09
        const char* morning;    // 2024-03-05 09:07:09
    };
    // The morning column shows what the afternoon cannot: "HH" pads the hour to 09 where the
    // Russian "H" and the English "h" print 9.
    const Case cases[] = {
        {"tr-TR", "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy", "05.03.2024 14:07:09", "05.03.2024 09:07:09"},
        {"en-US", "M/d/yyyy h:mm:ss tt", "M/d/yyyy", "3/5/2024 2:07:09 PM", "3/5/2024 9:07:09 AM"},
        {"de-DE", "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy", "05.03.2024 14:07:09", "05.03.2024 09:07:09"},
        {"ru-RU", "dd.MM.yyyy H:mm:ss", "dd.MM.yyyy", "05.03.2024 14:07:09", "05.03.2024 9:07:09"},
        {"", "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy", "03/05/2024 14:07:09", "03/05/2024 09:07:09"},
    };
    const DateParts afternoon{2024, 3, 5, 14, 7, 9, 0}, morning{2024, 3, 5, 9, 7, 9, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.culture);
        const Culture& culture = Culture::Get(c.culture);
        EXPECT_EQ(culture.GeneralPattern(), c.general);
        EXPECT_EQ(culture.ShortDatePattern(), c.shortDate);
        EXPECT_EQ(culture.ToGeneralString(afternoon), c.afternoon);
        EXPECT_EQ(culture.ToGeneralString(morning), c.morning);
        // Formatting and parsing are checked against the same literal, so an error made alike in
        // both directions would still be caught.
        EXPECT_EQ(culture.ParseGeneral(c.afternoon), afternoon);
        EXPECT_EQ(culture.ParseGeneral(c.morning), morning);
        // Every hour survives the round trip through the general text.
        for (int h = 0; h < 24; ++h) {
            // The 12-hour English text is the hard one: hour 0 prints as 12:59:58 AM and hour 12
            // as 12:59:58 PM, so the marker has to be read to tell them apart.
            DateParts d{1999, 12, 31, h, 59, 58, 0};
            EXPECT_EQ(culture.ParseGeneral(culture.ToGeneralString(d)), d) << h;
        }
    }
    EXPECT_EQ(Culture::Get("tr-TR").ToShortDateString(afternoon), "05.03.2024");
    EXPECT_EQ(Culture::Get("en-US").ToShortDateString(afternoon), "3/5/2024");
}

TEST(CultureTest, CustomDatePatterns) {
    // The last field is milliseconds, and 45 of them shows the leading zero: "fff" gives "045".
    const DateParts d{2024, 3, 5, 14, 7, 9, 45};
    struct Case {
        const char* culture;
        const char* pattern;
        const char* expected;
    };
    // A pattern of one letter names a standard pattern, so "T" is the long time; "%d" is the way
    // to ask for the day number alone. Quotes and a backslash make letters literal. Fractions are
    // cut, not rounded: 045 under "FF" leaves "04".
    const Case cases[] = {
        {"tr-TR", "dd.MM.yyyy", "05.03.2024"},
        {"tr-TR", "d MMMM yyyy dddd", "5 Mart 2024 Salı"},
        {"ru-RU", "d MMMM", "5 марта"},      // with a day: genitive
        {"ru-RU", "MMMM yyyy", "март 2024"},  // standing alone
        {"en-US", "ddd, MMM d", "Tue, Mar 5"},
        {"", "yy/M/d", "24/3/5"},
        {"", "HH:mm:ss.fff", "14:07:09.045"},
        {"", "ss.FF", "09.04"},
        {"", "'T'HH\\h", "T14h"},
        {"en-US", "h t", "2 P"},
        {"", "%d", "5"},
        {"tr-TR", "T", "14:07:09"},
        {"tr-TR", "g", "05.03.2024 14:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " " + c.pattern);
        EXPECT_EQ(Culture::Get(c.culture).FormatDate(d, c.pattern), c.expected);
    }
    // "F" drops trailing zeros, and when no digit is left the point before it goes too.
    EXPECT_EQ(Culture::Invariant().FormatDate({2024, 3, 5, 14, 7, 9, 0}, "ss.FFF"), "09");
    EXPECT_THROW(Culture::Invariant().FormatDate(d, "Q"), std::invalid_argument);
}

TEST(CultureTest, ExactDayMonthYearParsing) {
    const Culture& tr = Culture::Get("tr-TR");
    struct Case {
        const char* text;
        std::optional<DateParts> expected;
    };
    // The pattern sets exact widths, so a one-digit day, a two-digit year and outer blanks all
    // fail. Dates are also checked against the calendar: 29 February passes in 2024 and fails in
    // 2023.
    const Case cases[] = {
        {"05.03.2024", DateParts{2024, 3, 5}},
        {"29.02.2024", DateParts{2024, 2, 29}},
        {"31.12.9999", DateParts{9999, 12, 31}},
        {"29.02.2023", std::nullopt},
        {"31.04.2024", std::nullopt},
        {"00.01.2024", std::nullopt},
        {"05.13.2024", std::nullopt},
        {"5.03.2024", std::nullopt},
        {"05.3.2024", std::nullopt},
        {"05.03.24", std::nullopt},
        {"05.03.02024", std::nullopt},
        {"05.03.2024 ", std::nullopt},
        {" 05.03.2024", std::nullopt},
        {"05/03/2024", std::nullopt},
        {"ab.03.2024", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tr.ParseExactDate(c.text, "dd.MM.yyyy"), c.expected);
    }
    const Culture& en = Culture::Get("en-US");
    // With a 12-hour pattern, 12 AM is hour 0 and 12 PM stays 12. The marker is read without
    // regard to case, and an hour of 13 is refused even with PM.
    EXPECT_EQ(en.ParseGeneral("3/5/2024 12:00:00 AM"), (DateParts{2024, 3, 5, 0, 0, 0}));
    EXPECT_EQ(en.ParseGeneral("3/5/2024 12:30:00 pm"), (DateParts{2024, 3, 5, 12, 30, 0}));
    EXPECT_EQ(en.ParseGeneral("3/5/2024 13:00:00 PM"), std::nullopt);
    EXPECT_EQ(en.ParseGeneral("3/5/2024 1:00:60 PM"), std::nullopt);
    // Two-digit years go to a century by value: 24 becomes 2024 and 99 becomes 1999.
    EXPECT_EQ(Culture::Invariant().ParseExactDate("24-1-2", "yy-M-d"), (DateParts{2024, 1, 2}));
    EXPECT_EQ(Culture::Invariant().ParseExactDate("99-1-2", "yy-M-d"), (DateParts{1999, 1, 2}));
    // Date fields that the pattern does not mention come back as 1, giving 1 January of year 1.
    EXPECT_EQ(Culture::Invariant().ParseExactDate("14:07:09.045", "HH:mm:ss.fff"),
              (DateParts{1, 1, 1, 14, 7, 9, 45}));
    // A month name in the pattern throws instead of returning an empty result: the pattern is at
    // fault here, not the text.
    EXPECT_THROW(tr.ParseExactDate("5 Mart", "d MMMM"), std::invalid_argument);
}

TEST(CultureTest, OrderingUsesTheCulturesCollationAndPutsMissingFirst) {
    struct Item {
        std::optional<std::string> name;
        int id;
    };
    // Two missing names, an empty one and a repeated "armut" are included so that the ids reveal
    // how ties and gaps are ordered. The "i" in "cevi̇z" carries a separate combining dot.
    std::vector<Item> items = {{"zeytin", 1}, {"Ürün", 2}, {"çilek", 3}, {std::nullopt, 4}, {"incir", 5},
                               {"ıhlamur", 6}, {"", 7},    {"armut", 8}, {"şeftali", 9}, {"armut", 10},
                               {"cevi̇z", 11}, {std::nullopt, 12}, {"Armut", 13}};
    // The key is a view into the item's own string, so the lambda has to take the item by
    // reference; a view into a copy would dangle on return.
    Culture::Get("tr-TR").StableSort(items, [](const Item& i) -> std::optional<std::string_view> {
        if (!i.name) return std::nullopt;
        return *i.name;
    });
    std::vector<int> ids;
    for (const auto& i : items) ids.push_back(i.id);
    // Missing names 4 and 12 come first in input order, then the empty text 7. The equal "armut"
    // entries 8 and 10 keep their order, ahead of "Armut" 13. Turkish letters of their own follow
    // their base letter: "çilek" after "cevi̇z", and "ıhlamur" before "incir".
    EXPECT_EQ(ids, (std::vector<int>{4, 12, 7, 8, 10, 13, 11, 3, 6, 5, 9, 2, 1}));

    const Culture& tr = Culture::Get("tr-TR");
    EXPECT_LT(tr.Compare("ılık", "ilik"), 0);
    EXPECT_LT(tr.Compare("çay", "dağ"), 0);
    EXPECT_GT(Culture::Invariant().Compare("çay", "cay"), 0);
    EXPECT_EQ(tr.Compare("a", "a"), 0);
    // A missing text and an empty one are different keys, and the missing one comes first.
    EXPECT_LT(tr.CompareOptional(std::nullopt, std::optional<std::string_view>("")), 0);
    EXPECT_EQ(tr.CompareOptional(std::optional<std::string_view>(), std::optional<std::string_view>()), 0);
}

TEST(CultureTest, CaseInsensitiveContainsFoldsTheTurkishIs) {
    struct Case {
        const char* culture;
        const char* text;
        const char* part;
        bool expected;
    };
    const Case cases[] = {
        {"tr-TR", "İstanbul", "ist", true},
        {"tr-TR", "istanbul", "İST", true},
        {"tr-TR", "ISPARTA", "ısp", true},
        {"tr-TR", "ISPARTA", "isp", false},
        {"tr-TR", "Kırmızı Koltuk", "KIRMIZI", true},
        {"tr-TR", "Kırmızı Koltuk", "kirmizi", false},
        {"en-US", "ISPARTA", "isp", true},
        {"en-US", "İstanbul", "ist", true},
        {"tr-TR", "s\u0327eker", "ŞEK", true},  // decomposed ş
        {"de-DE", "ΣΟΦΟΣ", "σοφος", true},
        {"tr-TR", "abc", "", true},
        {"tr-TR", "", "a", false},
        {"tr-TR", "abc", "abcd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " [" + c.text + "] [" + c.part + "]");
        EXPECT_EQ(Culture::Get(c.culture).ContainsIgnoreCase(c.text, c.part), c.expected);
    }
}

TEST(CultureTest, Casing) {
    const Culture& tr = Culture::Get("tr-TR");
    const Culture& en = Culture::Get("en-US");
    EXPECT_EQ(tr.ToUpper("istanbul ılık çiğ"), "İSTANBUL ILIK ÇİĞ");
    EXPECT_EQ(tr.ToLower("IŞIK İZMİR"), "ışık izmir");
    EXPECT_EQ(tr.ToLower("I"), "ı");
    EXPECT_EQ(en.ToUpper("istanbul"), "ISTANBUL");
    EXPECT_EQ(en.ToLower("I"), "i");
    EXPECT_EQ(Culture::ToUpperInvariant("ıi"), "II");
    EXPECT_EQ(Culture::ToLowerInvariant("İI"), "ii");
    EXPECT_EQ(Culture::Get("de-DE").ToUpper("straße"), "STRAßE");  // one character for one
    EXPECT_EQ(Culture::Get("ru-RU").ToUpper("привет"), "ПРИВЕТ");

    // The culture is held by reference, so the objects bound to tr and en must outlive the table.
    struct Case {
        const Culture& culture;
        const char* text;
        const char* expected;
    };
    // A word wholly in capitals is left as it is, taken as an abbreviation, while "hELLO" becomes
    // "Hello". A hyphen starts a new word and an apostrophe does not. Blanks are kept as they
    // stand.
    const Case titles[] = {
        {en, "hello world", "Hello World"},
        {en, "HELLO world", "HELLO World"},
        {en, "hELLO", "Hello"},
        {en, "o'neil mary-jane", "O'neil Mary-Jane"},
        {en, "  two  blanks ", "  Two  Blanks "},
        {tr, "istanbul ılık", "İstanbul Ilık"},
        {en, "istanbul", "Istanbul"},
        {en, "", ""},
    };
    for (const auto& c : titles) EXPECT_EQ(c.culture.ToTitleCase(c.text), c.expected) << c.text;
}

TEST(CultureTest, CurrentCultureIsSettable) {
    // Declared before the first change, so that it covers each way out of the test.
    CurrentCultureGuard restore;
    EXPECT_TRUE(Culture::Current().IsInvariant());
    Culture::SetCurrent("tr-TR");
    EXPECT_EQ(Culture::Current().Name(), "tr-TR");
    EXPECT_EQ(Culture::Current().Format(1234.5, "N"), "1.234,50");
    // Names are looked up without regard to case, and both lookups give the same object, which is
    // why addresses can be compared.
    EXPECT_EQ(Culture::Find("TR-tr"), &Culture::Get("tr-TR"));
    EXPECT_EQ(Culture::Find("fr-FR"), nullptr);
    // A name that is not known must throw before anything is changed; the next line checks that
    // Turkish is still current.
    EXPECT_THROW(Culture::SetCurrent("xx"), std::invalid_argument);
    EXPECT_EQ(Culture::Current().Name(), "tr-TR");
}

TEST(CultureTest, RegularExpressionsCoverEveryScript) {
    struct Case {
        const char* pattern;
        const char* text;
        bool expected;
    };
    // A zero and ten more digits, where \d stands for a digit of whatever script, not just 0 to 9.
    const char* phone = "^(0(\\d{10}))$";
    // The host is one run of word characters or hyphens, followed by one or more dotted endings of
    // two or three word characters. In "örnek.com.tr" the host is "örnek" and the endings are
    // ".com" and ".tr"; "a@b" has no ending and fails.
    const char* email = "^([\\w\\.\\-]+)@([\\w\\-]+)((\\.(\\w){2,3})+)$";
    // The last two rows fix what '.' leaves out by default: the line feed, but not the carriage
    // return.
    const Case cases[] = {
        {phone, "05321234567", true},
        {phone, "0\u0665\u0663\u0662\u0661\u0662\u0663\u0664\u0665\u0666\u0667", true},  // Arabic-Indic digits
        {phone, "0532123456", false},
        {phone, "05321234567\n", true},  // '$' before a final line break, as the platform did
        {email, "ayşe.öz@örnek.com.tr", true},
        {email, "ivan@почта.рф", true},
        {email, "a@b", false},
        {email, "a b@c.com", false},
        {"a.b", "a\nb", false},
        {"a.b", "a\rb", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Regex(c.pattern).IsMatch(c.text), c.expected) << c.pattern << " " << c.text;
    // Singleline changes what '.' matches and Multiline where '^' matches; neither implies the
    // other.
    EXPECT_TRUE(Regex("a.b", RegexOptions::Singleline).IsMatch("a\nb"));
    EXPECT_TRUE(Regex("^b", RegexOptions::Multiline).IsMatch("a\nb"));
    EXPECT_FALSE(Regex("^b").IsMatch("a\nb"));
    EXPECT_TRUE(Regex("çay", RegexOptions::IgnoreCase).IsMatch("ÇAY"));
    // A malformed pattern is reported when the object is built, before a match is tried.
    EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);

    // The amount prefix of a money text.
    const Regex amount("[+-]?\\d*\\.?,?\\d*\\.?,?\\d*");
    EXPECT_EQ(amount.Match("1.234,50 TRY").value, "1.234,50");
    // The pattern has room for three runs of digits. "1", "234" and "567" use them up, so the
    // match ends before the comma.
    EXPECT_EQ(amount.Match("1.234.567,89 TRY").value, "1.234.567");
    // Each part of the pattern is optional, so text without an amount still matches, with an empty
    // value at 0. A caller has to look at the value, not at success.
    auto empty = amount.Match("TRY");
    EXPECT_TRUE(empty.success);
    EXPECT_EQ(empty.index, 0u);
    EXPECT_EQ(empty.value, "");

    auto m = Regex("\\d+").Match("ğüş 42 ve 7");
    // The three letters before the blank take two bytes each, so the number starts at 6 + 1 = 7.
    EXPECT_EQ(m.index, 7u);  // bytes
    EXPECT_EQ(m.length, 2u);
    // The start offset is counted in bytes like index and length, so their sum continues right
    // after the previous match.
    EXPECT_EQ(Regex("\\d+").Match("ğüş 42 ve 7", m.index + m.length).value, "7");
    EXPECT_FALSE(Regex("x").Match("abc").success);
    EXPECT_EQ(Regex("\\w+").Matches("bir iki üç").size(), 3u);
}

TEST(CultureTest, RegexCapturesAndReplacement) {
    // With ExplicitCapture, unnamed parentheses just group and take no number. The pattern itself
    // finds a small letter at the start of the text, or a full stop with the blanks and the
    // character after it.
    const Regex sentence("(^[a-z])|\\.\\s+(.)", RegexOptions::ExplicitCapture);
    EXPECT_EQ(sentence.GroupCount(), 0);
    const Culture& tr = Culture::Get("tr-TR");
    // The text is lowered first, and then each match is raised as a whole. The full stop and
    // blanks inside the match have no capital form and stay as they are, so "ı" after two blanks
    // becomes "I" with both blanks kept.
    EXPECT_EQ(sentence.Replace(tr.ToLower("merhaba. DÜNYA.  ışık"),
                               [&](const RegexMatch& x) { return tr.ToUpper(x.value); }),
              "Merhaba. Dünya.  Işık");
    EXPECT_EQ(Regex("(^[a-z])|\\.\\s+(.)").GroupCount(), 2);
    // Classes, escapes and quoted text are not groups.
    EXPECT_EQ(Regex("[(]\\((?<n>\\d)\\Q(\\E", RegexOptions::ExplicitCapture).GroupCount(), 1);

    // Only the named group is numbered, so "code" is group 1 and the word after the hyphen cannot
    // be asked for.
    const Regex named("(?<code>\\d+)-(\\w+)", RegexOptions::ExplicitCapture);
    EXPECT_EQ(named.GroupCount(), 1);
    auto m = named.Match("ürün 12-abc");
    EXPECT_EQ(m.Group(1), "12");
    EXPECT_EQ(named.GroupNumber("code"), 1);
    // An unknown name gives -1, which cannot be mistaken for a group number.
    EXPECT_EQ(named.GroupNumber("none"), -1);

    const Regex pair("(\\w+) (\\w+)");
    EXPECT_EQ(pair.Replace("ayşe öz", "$2 $1"), "öz ayşe");
    // "$&" is the whole match and "$$" a single dollar sign. "$9" names no group of this pattern
    // and is left as written.
    EXPECT_EQ(pair.Replace("ayşe öz", "[$&] $$ $9 ${2}"), "[ayşe öz] $ $9 öz");
    // The three marks stand for the text before the match, the text after it and the whole input.
    EXPECT_EQ(Regex("b").Replace("abc", "<$`|$'|$_>"), "a<a|c|abc>c");
    EXPECT_EQ(Regex("(?<x>b)").Replace("abc", "${x}${nope}"), "ab${nope}c");
    // Each match is a small letter and the capital after it, both one byte long, so substr can cut
    // between them: "tN" becomes "t N".
    EXPECT_EQ(Regex("[a-z][A-Z]").Replace("ProjectNameText",
                                          [](const RegexMatch& x) {
                                              return x.value.substr(0, 1) + " " + Culture::ToUpperInvariant(x.value.substr(1));
                                          }),
              "Project Name Text");
    auto opt = Regex("(a)|(b)").Match("b");
    // A group that took no part is empty, which differs from a group that matched an empty text.
    EXPECT_FALSE(opt.groups[1].has_value());
    EXPECT_EQ(opt.Group(2), "b");
}

namespace {

// The device's culture comes from its locale; an unset or unknown one is invariant.
TEST(CultureTest, TheDeviceCultureComesFromItsLocale) {
    struct Case {
        const char* locale;
        const char* culture;
    };
    // The encoding after '.' and the modifier after '@' are dropped, and '_' counts as '-'. What
    // is left has to be a known name in full: "tr" is too short and "tr_TRX" too long, so both
    // give the invariant culture.
    for (const Case& k : {Case{"tr_TR.UTF-8", "tr-TR"}, Case{"tr_TR", "tr-TR"}, Case{"de_DE@euro", "de-DE"},
                          Case{"en_US.ISO-8859-1", "en-US"}, Case{"ru-RU", "ru-RU"}, Case{"C", ""}, Case{"POSIX", ""},
                          Case{"C.UTF-8", ""}, Case{"", ""}, Case{"tr", ""}, Case{"xx_YY.UTF-8", ""},
                          Case{"tr_TRX", ""}}) {
        SCOPED_TRACE(k.locale);
        EXPECT_EQ(Culture::FromLocaleName(k.locale).Name(), k.culture);
    }
    // A null here means the variable is unset, as opposed to set to an empty text.
    struct Env {
        const char* all;
        const char* lang;
        const char* culture;
    };
    const char* savedAll = std::getenv("LC_ALL");
    const char* savedLang = std::getenv("LANG");
    // The texts are copied before the loop because setenv may invalidate what getenv returned.
    // Afterwards the old pointers are tested for null but not read.
    const std::string keptAll = savedAll ? savedAll : "", keptLang = savedLang ? savedLang : "";
    // LC_ALL goes before LANG, and an empty LC_ALL counts as unset. An unknown one does not:
    // "xx_XX" gives the invariant culture although LANG names Turkish.
    for (const Env& k : {Env{nullptr, nullptr, ""}, Env{nullptr, "tr_TR.UTF-8", "tr-TR"},
                         Env{"de_DE.UTF-8", "tr_TR.UTF-8", "de-DE"}, Env{"", "tr_TR.UTF-8", "tr-TR"},
                         Env{"xx_XX", "tr_TR.UTF-8", ""}}) {
        SCOPED_TRACE(std::string(k.all ? k.all : "-") + " " + (k.lang ? k.lang : "-"));
        k.all ? setenv("LC_ALL", k.all, 1) : unsetenv("LC_ALL");
        k.lang ? setenv("LANG", k.lang, 1) : unsetenv("LANG");
        EXPECT_EQ(Culture::FromDevice().Name(), k.culture);
    }
    // Restores the environment for later tests in the same process. A variable that was unset is
    // removed again, not left empty.
    savedAll ? setenv("LC_ALL", keptAll.c_str(), 1) : unsetenv("LC_ALL");
    savedLang ? setenv("LANG", keptLang.c_str(), 1) : unsetenv("LANG");
    // A Turkish tablet writes a proposal's date day first.
    CurrentCultureGuard guard;
    Culture::SetCurrent(Culture::FromLocaleName("tr_TR.UTF-8"));
    // "G" is the general pattern with seconds, so the Turkish text has a two-digit hour: 3 becomes
    // "03".
    EXPECT_EQ(platform::FormatDateTime(Culture::Current(), platform::DateTime(2026, 12, 28, 3, 32, 44), "G"),
              "28.12.2026 03:32:44");
}

}  // namespace
