#pragma once
// Date and time of day in 100 ns ticks since 0001-01-01 00:00:00, with the kind of
// time it holds. The zero value (year 1) is the default. Comparison looks at the ticks
// only, whatever the kind, as the backend's date-time type does.
#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;
    // Throws std::out_of_range when ticks are outside 0..MaxTicks.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // From calendar parts; throws std::out_of_range for an impossible date or time.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfYear() const;
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    // Ticks since midnight.
    std::int64_t TimeOfDayTicks() const { return ticks_ % TicksPerDay; }

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Keep the kind; throw std::out_of_range when the result leaves the range.
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // Kind conversions through the device time zone. Unspecified counts as local for
    // ToUniversalTime and as UTC for ToLocalTime, as the backend's type does.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // ISO 8601: "yyyy-MM-ddTHH:mm:ss[.fffffff]" with no zone for Unspecified, "Z" for
    // Utc and the device offset ("+03:00") for Local; the fraction has only the digits
    // it needs and is left out when zero.
    std::string ToIsoString() const;
    // Reads "yyyy-MM-dd[(T| )HH:mm[:ss[.fraction]]][Z|(+|-)HH[:mm]]": no zone gives
    // Unspecified, "Z" Utc, an offset Local (converted to the device zone).
    static std::optional<DateTime> TryParseIso(std::string_view text);
    // Throws std::invalid_argument naming the text.
    static DateTime ParseIso(std::string_view text);

    // Device clock (device time, not the engine's virtual time).
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime Today();

    // The device clock for tests: a function giving UTC ticks; empty restores the
    // system clock.
    static void SetClockForTesting(std::function<std::int64_t()> utcTicks);
    // Convenience: a clock that stands still at the given UTC time.
    static void SetFixedClockForTesting(DateTime utc);
    // The device time zone for tests: a fixed offset from UTC; nullopt restores the
    // system zone.
    static void SetTimeZoneOffsetForTesting(std::optional<std::chrono::minutes> offset);
    // Offset of the device zone from UTC at a UTC instant (ticks).
    static std::chrono::minutes LocalOffsetAt(std::int64_t utcTicks);

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks_ <=> b.ticks_;
    }
    // Difference in ticks.
    friend std::int64_t operator-(const DateTime& a, const DateTime& b) { return a.ticks_ - b.ticks_; }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace platform
