/*
 * Pins down DateTime: ISO text in both directions, calendar parts and arithmetic, comparison, and
 * the replaceable clock and device zone. A value holds ticks counted from 0001-01-01 plus a kind,
 * and the tests keep checking both, because equality looks at ticks alone. The zone override and
 * the clock are process-wide, so the fixture fixes the zone at +03:00 before each test and resets
 * both afterwards. Most expectations compare ToIsoString output, which also shows the kind through
 * its suffix.
 */
#include "platform/data/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <stdexcept>

namespace platform {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in DateTime's own
// namespace. Failures then print readable ISO text.
void PrintTo(const DateTime& t, std::ostream* os) { *os << t.ToIsoString(); }
}  // namespace platform

using platform::DateTime;
using platform::DateTimeKind;
using namespace std::chrono_literals;

namespace {

// Pins the device zone (and clock) for a test; restores the system ones after.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { DateTime::SetTimeZoneOffsetForTesting(180min); }
    void TearDown() override {
        DateTime::SetTimeZoneOffsetForTesting(std::nullopt);
        DateTime::SetClockForTesting(nullptr);
    }
};

TEST_F(DateTimeTest, ZeroValueIsYearOne) {
    DateTime zero;
    EXPECT_EQ(zero.Ticks(), 0);
    EXPECT_EQ(zero.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(zero.Year(), 1);
    EXPECT_EQ(zero.Month(), 1);
    EXPECT_EQ(zero.Day(), 1);
    EXPECT_EQ(zero.DayOfWeek(), 1);  // a Monday
    EXPECT_EQ(zero.ToIsoString(), "0001-01-01T00:00:00");
    EXPECT_EQ(DateTime(1, 1, 1), zero);
}

TEST_F(DateTimeTest, IsoRoundTripKeepsTheZoneAsWritten) {
    struct Case {
        const char* in;
        DateTimeKind kind;
        const char* out;
    };
    // Only a "Z" gives Utc; even "+00:00" gives Local. The third offset case traces as 23:30 at
    // -01:00, which is 00:30 UTC on the 6th, which is 03:30 at +03:00. On output, trailing zeros
    // of the fraction are dropped, and the whole fraction goes when it is zero.
    const Case cases[] = {
        {"2024-03-05T10:20:30", DateTimeKind::Unspecified, "2024-03-05T10:20:30"},
        {"2024-03-05T10:20:30Z", DateTimeKind::Utc, "2024-03-05T10:20:30Z"},
        {"2024-03-05T10:20:30.1234567", DateTimeKind::Unspecified, "2024-03-05T10:20:30.1234567"},
        {"2024-03-05T10:20:30.1200000Z", DateTimeKind::Utc, "2024-03-05T10:20:30.12Z"},
        {"2024-03-05T10:20:30.5", DateTimeKind::Unspecified, "2024-03-05T10:20:30.5"},
        {"2024-03-05T10:20:30.0000001Z", DateTimeKind::Utc, "2024-03-05T10:20:30.0000001Z"},
        {"2024-03-05T10:20:30.000", DateTimeKind::Unspecified, "2024-03-05T10:20:30"},
        // More than seven digits round to the nearest tick.
        {"2024-03-05T10:20:30.12345678", DateTimeKind::Unspecified, "2024-03-05T10:20:30.1234568"},
        {"0001-01-01T00:00:00", DateTimeKind::Unspecified, "0001-01-01T00:00:00"},
        {"9999-12-31T23:59:59.9999999Z", DateTimeKind::Utc, "9999-12-31T23:59:59.9999999Z"},
        {"2024-02-29", DateTimeKind::Unspecified, "2024-02-29T00:00:00"},
        {"2024-03-05 10:20", DateTimeKind::Unspecified, "2024-03-05T10:20:00"},
        // An offset is read as device-local time (device zone +03:00 here).
        {"2024-03-05T10:20:30+03:00", DateTimeKind::Local, "2024-03-05T10:20:30+03:00"},
        {"2024-03-05T10:20:30+00:00", DateTimeKind::Local, "2024-03-05T13:20:30+03:00"},
        {"2024-03-05T23:30:00-0100", DateTimeKind::Local, "2024-03-06T03:30:00+03:00"},
        {"2024-03-05T10:20:30.25+05:30", DateTimeKind::Local, "2024-03-05T07:50:30.25+03:00"},
    };
    for (const auto& c : cases) {
        auto t = DateTime::TryParseIso(c.in);
        ASSERT_TRUE(t.has_value()) << c.in;
        EXPECT_EQ(t->Kind(), c.kind) << c.in;
        EXPECT_EQ(t->ToIsoString(), c.out) << c.in;
        // Reading the written text again gives the same instant and kind.
        auto again = DateTime::ParseIso(t->ToIsoString());
        EXPECT_EQ(again.Ticks(), t->Ticks()) << c.in;
        // Kind needs its own check because comparing ticks, or the values themselves, would not
        // notice a change of kind.
        EXPECT_EQ(again.Kind(), t->Kind()) << c.in;
    }
    EXPECT_EQ(DateTime::ParseIso("9999-12-31T23:59:59.9999999").Ticks(), DateTime::MaxTicks);
}

TEST_F(DateTimeTest, RejectsMalformedIso) {
    // Besides plain nonsense, the list holds near misses: one-digit fields, days the month lacks,
    // hour 24, a point with no digits after it, year 0, a five-digit year and a trailing space.
    for (const char* bad : {"", "abc", "2024-3-5", "2024-02-30T00:00:00", "2023-02-29", "2024-13-01",
                            "2024-03-05T24:00:00", "2024-03-05T10:60:00", "2024-03-05T10:20:30+3",
                            "2024-03-05T10:20:30Q", "2024-03-05T10:20:30.", "0000-01-01T00:00:00",
                            "2024-03-05T10:20:30Z ", "10000-01-01"}) {
        EXPECT_FALSE(DateTime::TryParseIso(bad).has_value()) << bad;
    }
    EXPECT_THROW(DateTime::ParseIso("abc"), std::invalid_argument);
}

// An explicit offset may carry a time past either end of the range, for the instant
// itself or for its reading in the device zone (+03:00 here): refused, never clamped to
// the nearest end, as "Z" beyond the range already is.
TEST_F(DateTimeTest, AnOffsetBeyondTheRangeIsRefusedNotClamped) {
    // The accepted rows land exactly on the limits. 03:00 at +03:00 on the first day is tick 0 in
    // UTC, and 20:59:59.9999999 UTC on the last day becomes 23:59:59.9999999 here, the last tick
    // there is.
    struct Case {
        const char* in;
        const char* out;  // nullptr: refused
    } cases[] = {
        {"9999-12-31T23:59:59-00:01", nullptr},  // the instant is past the end
        {"0001-01-01T00:00:00+00:01", nullptr},  // the instant is before the start
        {"9999-12-31T22:00:00+00:00", nullptr},  // in range, but 01:00 the next year here
        {"0001-01-01T00:00:00+05:00", nullptr},  // 22:00 the year before here
        // The edges themselves still read.
        {"9999-12-31T23:59:59.9999999+03:00", "9999-12-31T23:59:59.9999999+03:00"},
        {"0001-01-01T03:00:00+03:00", "0001-01-01T03:00:00+03:00"},
        {"0001-01-01T00:00:00+00:00", "0001-01-01T03:00:00+03:00"},
        {"9999-12-31T20:59:59.9999999+00:00", "9999-12-31T23:59:59.9999999+03:00"},
    };
    for (const auto& c : cases) {
        auto t = DateTime::TryParseIso(c.in);
        if (!c.out) {
            // The streamed message is evaluated only when the expectation fails, that is when t
            // holds a value, so the dereference never touches an empty optional.
            EXPECT_FALSE(t.has_value()) << c.in << " read as " << t->ToIsoString();
            EXPECT_THROW(DateTime::ParseIso(c.in), std::invalid_argument) << c.in;
        } else {
            ASSERT_TRUE(t.has_value()) << c.in;
            EXPECT_EQ(t->ToIsoString(), c.out) << c.in;
        }
    }
}

TEST_F(DateTimeTest, LocalOffsetFormsWithTheDeviceZone) {
    // -330 minutes is -05:30, so 03:04:05 local is 08:34:05 UTC.
    DateTime::SetTimeZoneOffsetForTesting(-330min);
    DateTime local(2024, 1, 2, 3, 4, 5, 0, DateTimeKind::Local);
    EXPECT_EQ(local.ToIsoString(), "2024-01-02T03:04:05-05:30");
    EXPECT_EQ(local.ToUniversalTime().ToIsoString(), "2024-01-02T08:34:05Z");
    DateTime::SetTimeZoneOffsetForTesting(0min);
    // The same object now prints another offset: a Local value does not store its offset, and the
    // zone is looked up when the text is made.
    EXPECT_EQ(local.ToIsoString(), "2024-01-02T03:04:05+00:00");
}

TEST_F(DateTimeTest, PartsAndArithmetic) {
    DateTime t(2024, 2, 29, 23, 59, 58, 250);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 23);
    EXPECT_EQ(t.Minute(), 59);
    EXPECT_EQ(t.Second(), 58);
    EXPECT_EQ(t.Millisecond(), 250);
    // Counted from 1: 31 days of January plus 29.
    EXPECT_EQ(t.DayOfYear(), 60);
    EXPECT_EQ(t.DayOfWeek(), 4);  // Thursday
    EXPECT_EQ(t.AddSeconds(2).ToIsoString(), "2024-03-01T00:00:00.25");
    // The span from 1 March 2023 to 29 February 2024 is exactly 365 days.
    EXPECT_EQ(t.AddDays(-365).ToIsoString(), "2023-03-01T23:59:58.25");
    // When the target month is too short, the day is cut to that month's last one: 29 February
    // becomes the 28th here, and 31 March less 13 months becomes 28 February 2023.
    EXPECT_EQ(t.AddYears(1).ToIsoString(), "2025-02-28T23:59:58.25");
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1).ToIsoString(), "2024-02-29T00:00:00");
    EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-13).ToIsoString(), "2023-02-28T00:00:00");
    EXPECT_EQ(t.AddTicks(7).Ticks() - t.Ticks(), 7);
    EXPECT_EQ(t.Date().ToIsoString(), "2024-02-29T00:00:00");
    EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), 6);  // Saturday
    EXPECT_EQ(DateTime(1900, 3, 1) - DateTime(1900, 2, 28), DateTime::TicksPerDay);  // 1900 not leap

    // Leaving the range at either end throws; the ticks never wrap round.
    EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks).AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24), std::out_of_range);
}

TEST_F(DateTimeTest, ComparisonLooksAtTicksOnly) {
    DateTime a(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    DateTime b(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Unspecified);
    EXPECT_EQ(a, b);
    EXPECT_LT(a, a.AddTicks(1));
    EXPECT_GT(a, DateTime());
}

TEST_F(DateTimeTest, DeviceClockIsInjectable) {
    DateTime::SetFixedClockForTesting(DateTime(2024, 6, 1, 21, 30, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::UtcNow().ToIsoString(), "2024-06-01T21:30:00Z");
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    // 21:30 UTC is already 00:30 on the next day at +03:00, so Today must follow the local date
    // and not the UTC one.
    EXPECT_EQ(DateTime::Now().ToIsoString(), "2024-06-02T00:30:00+03:00");
    EXPECT_EQ(DateTime::Today().ToIsoString(), "2024-06-02T00:00:00+03:00");

    std::int64_t ticks = DateTime(2030, 1, 1).Ticks();
    // Every reading moves this clock on by one second, so a difference of exactly one second also
    // shows that UtcNow reads it once per call. The lambda refers to the local ticks, so the clock
    // has to be replaced before that variable goes out of scope.
    DateTime::SetClockForTesting([&ticks] { return ticks += DateTime::TicksPerSecond; });
    DateTime first = DateTime::UtcNow();
    DateTime second = DateTime::UtcNow();
    EXPECT_EQ(second - first, DateTime::TicksPerSecond);

    // Back on the system clock: somewhere after this code was written.
    DateTime::SetClockForTesting(nullptr);
    EXPECT_GT(DateTime::UtcNow(), DateTime(2024, 1, 1));
}

}  // namespace
