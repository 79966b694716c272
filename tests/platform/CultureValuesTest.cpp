/*
 * Checks that decimals and dates are written and read by a culture's own rules, and that unusable
 * text gives an empty result.
 */
#include <gtest/gtest.h>

#include "platform/culture/CultureValues.h"

using namespace platform;

TEST(CultureValues, DecimalsAndDatesThroughACulture) {
    const Culture& tr = Culture::Get("tr-TR");
    EXPECT_EQ(FormatDecimal(tr, *Decimal::TryParse("1234.5"), "N"), "1.234,50");
    // The half rounds away from zero; half-to-even would give zero.
    EXPECT_EQ(FormatDecimal(Culture::Get("en-US"), *Decimal::TryParse("-0.005"), "0.00"), "-0.01");
    auto parsed = ParseDecimalIn(tr, "1.234,56 ₺", NumberStyle::Any);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ToString(), "1234.56");
    EXPECT_FALSE(ParseDecimalIn(tr, "abc"));

    DateTime t(2026, 12, 27, 9, 5, 7);
    EXPECT_EQ(FormatDateTime(tr, t, "dd.MM.yyyy"), "27.12.2026");
    auto back = ParseDateTimeExact(tr, "27.12.2026", "dd.MM.yyyy");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Day(), 27);
    // February has no 31st: refused, not rolled into March.
    EXPECT_FALSE(ParseDateTimeExact(tr, "31.02.2026", "dd.MM.yyyy"));
}
