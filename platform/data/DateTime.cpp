/*
 * Implements a date-time held as a count of 100-nanosecond ticks since 0001-01-01 plus a kind:
 * UTC, local or unspecified. Calendar fields are worked out from the tick count on demand, and
 * arithmetic goes back through a constructor that enforces the range. Conversions between UTC and
 * local time ask for the offset at the instant concerned, from an override if one is set and
 * otherwise from the C library. The clock and offset overrides are process-wide state behind one
 * mutex. Now and Today build on UtcNow, so both overrides reach them.
 */
#include "platform/data/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

// Ticks from 0001-01-01 to 1970-01-01: 719,162 days of 864,000,000,000 ticks.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Days since 0001-01-01 of a proleptic Gregorian date (civil-from-days arithmetic on
// 400-year eras).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. Years from 1 up keep the value at zero or more, which the truncating
    // divisions below need.
    y -= m <= 2;
    const std::int64_t era = y / 400;
    const std::int64_t yoe = y - era * 400;
    // The term in 153 gives the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146,097 is the number of days in 400 years. For 2000-03-01, era is 5 and doe is 0, giving
    // 730,485 - 306 = 730,179.
    return era * 146097 + doe - 306;  // 0000-03-01 is day -306 from 0001-01-01
}

// The inverse of DaysFromCivil, for day counts of zero or more: 730,179 gives era 5 and doe 0,
// which is 2000-03-01.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    days += 306;
    const std::int64_t era = days / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460 is the 29 February that closes the
    // fourth year: 1459 / 365 gives year 3, where 1460 / 365 would wrongly give 4.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they fall in, so m has to be set before
    // this line.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// An empty clock or offset means the system's own is used. The mutex guards both fields.
struct DeviceHooks {
    std::mutex mutex;
    std::function<std::int64_t()> clock;
    std::optional<std::chrono::minutes> offset;
};

// A function-local static is built on first use, so this also works when called during the
// start-up of other static objects.
DeviceHooks& Hooks() {
    static DeviceHooks hooks;
    return hooks;
}

std::int64_t SystemUtcTicks() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

std::chrono::minutes SystemOffsetAt(std::int64_t utcTicks) {
    std::int64_t secs = (utcTicks - kUnixEpochTicks) / DateTime::TicksPerSecond;
    // Outside what the C library handles reliably, use the offset of the nearest edge.
    constexpr std::int64_t kLow = -2'000'000'000LL * 30, kHigh = 250'000'000'000LL;
    // The limits lie about 1,900 years before and 7,900 years after 1970.
    if (secs < kLow) secs = kLow;
    if (secs > kHigh) secs = kHigh;
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::chrono::minutes(0);
    // tm_gmtoff is in seconds east of UTC, with daylight saving included; any odd seconds are
    // dropped.
    return std::chrono::minutes(local.tm_gmtoff / 60);
}

// Saturates instead of throwing, so shifting a time near either end of the range by an offset
// still gives a valid value.
std::int64_t Clamp(std::int64_t ticks) {
    return ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks);
}

std::int64_t UtcToLocalTicks(std::int64_t utc) {
    return Clamp(utc + DateTime::LocalOffsetAt(utc).count() * DateTime::TicksPerMinute);
}

std::int64_t LocalOffsetTicksOfLocal(std::int64_t local) {
    // The offset that holds at the instant this local time stands for.
    std::int64_t guess = DateTime::LocalOffsetAt(local).count() * DateTime::TicksPerMinute;
    // The first lookup reads the local time as if it were UTC and can land on the wrong side of a
    // clock change. Say +1 becomes +2 at 01:00 UTC: for local 01:30 the guess is +2, but the
    // second lookup, at 23:30 UTC, gives the right +1.
    return DateTime::LocalOffsetAt(local - guess).count() * DateTime::TicksPerMinute;
}

// Expects 0 to 99; a negative value would not give digits, so callers strip the sign first.
void Append2(std::string& out, int v) {
    out.push_back(static_cast<char>('0' + v / 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

// Reads forward through the text. Peek gives '\0' at the end, so Eat and Digits simply fail there.
// Digits may have moved partway when it fails, so parsing must stop on false. Skip has no check
// and is for use after a successful look at the next character.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool AtEnd() const { return i_ == s_.size(); }
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // Exactly n digits.
    bool Digits(int n, int& value) {
        value = 0;
        for (int k = 0; k < n; ++k) {
            char c = Peek();
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
            ++i_;
        }
        return true;
    }
    bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }
    void Skip() { ++i_; }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

// Keeps ticks between 0 and MaxTicks; the field getters rely on this, as their divisions assume a
// value that is not negative.
DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks out of range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    // The month is tested before DaysInMonth is called, since that would throw its own error for a
    // bad month.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        throw std::out_of_range("DateTime: impossible date or time");
    ticks_ = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
             second * TicksPerSecond + millisecond * TicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) throw std::out_of_range("DateTime: month must be 1 to 12");
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    return d;
}
int DateTime::Hour() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
// Runs from 1 to 366.
int DateTime::DayOfYear() const {
    return static_cast<int>(ticks_ / TicksPerDay - DaysFromCivil(Year(), 1, 1)) + 1;
}
// Sunday is 0. Day 0, 0001-01-01, was a Monday, hence the added 1: for 2000-03-01, 730,180 % 7 is
// 3, a Wednesday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TicksPerDay + 1) % 7); }
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Compares with the room left instead of adding first, so a huge argument cannot overflow the
    // sum.
    if ((ticks > 0 && ticks > MaxTicks - ticks_) || (ticks < 0 && ticks < -ticks_))
        throw std::out_of_range("DateTime: result out of range");
    return DateTime(ticks_ + ticks, kind_);
}

namespace {
std::int64_t ToTicks(double amount, std::int64_t unit) {
    double t = std::round(amount * static_cast<double>(unit));
    // Written as a negated "<=" so that NaN, which fails every comparison, is refused too. The
    // bound also keeps the cast within 64 bits.
    if (!(std::fabs(t) <= static_cast<double>(DateTime::MaxTicks)))
        throw std::out_of_range("DateTime: result out of range");
    return static_cast<std::int64_t>(t);
}
}  // namespace

DateTime DateTime::AddSeconds(double seconds) const { return AddTicks(ToTicks(seconds, TicksPerSecond)); }
DateTime DateTime::AddMinutes(double minutes) const { return AddTicks(ToTicks(minutes, TicksPerMinute)); }
DateTime DateTime::AddHours(double hours) const { return AddTicks(ToTicks(hours, TicksPerHour)); }
DateTime DateTime::AddDays(double days) const { return AddTicks(ToTicks(days, TicksPerDay)); }

DateTime DateTime::AddMonths(int months) const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    // Counts months from year 0. For 2024-01-31 plus one month this is 24,289, which splits into
    // year 2024 and month 2; the day is then cut from 31 to 29.
    std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    std::int64_t ny = total / 12;
    int nm = static_cast<int>(total % 12) + 1;
    // Must come before DaysInMonth: a negative total gives a year below 1 and possibly a month
    // outside 1 to 12.
    if (ny < 1 || ny > 9999) throw std::out_of_range("DateTime: result out of range");
    int dim = DaysInMonth(static_cast<int>(ny), nm);
    if (d > dim) d = dim;
    return DateTime(DaysFromCivil(static_cast<int>(ny), nm, d) * TicksPerDay + TimeOfDayTicks(), kind_);
}

DateTime DateTime::AddYears(int years) const {
    // Bounds the argument before the multiplication, which could otherwise overflow an int. A 29
    // February moved to a common year becomes the 28th.
    if (years < -10000 || years > 10000) throw std::out_of_range("DateTime: result out of range");
    return AddMonths(years * 12);
}

// An override holds for all instants, with no daylight saving. The mutex is not recursive, so
// never call this while holding it.
std::chrono::minutes DateTime::LocalOffsetAt(std::int64_t utcTicks) {
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        if (Hooks().offset) return *Hooks().offset;
    }
    return SystemOffsetAt(utcTicks);
}

// An unspecified time is read as local here, whereas ToLocalTime reads it as UTC.
DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(Clamp(ticks_ - LocalOffsetTicksOfLocal(ticks_)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(UtcToLocalTicks(ticks_), DateTimeKind::Local);
}

std::string DateTime::ToIsoString() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
    std::string out = buf;
    int fraction = static_cast<int>(ticks_ % TicksPerSecond);
    if (fraction != 0) {
        std::snprintf(buf, sizeof buf, ".%07d", fraction);
        // Trailing zeros are trimmed, so 5,000,000 ticks print as ".5". The fraction is not zero
        // here, so the trimming stops at a digit before it reaches the point.
        std::string f = buf;
        while (f.back() == '0') f.pop_back();
        out += f;
    }
    if (kind_ == DateTimeKind::Utc) {
        out += 'Z';
    } else if (kind_ == DateTimeKind::Local) {
        std::int64_t offset = LocalOffsetTicksOfLocal(ticks_) / TicksPerMinute;
        out += offset < 0 ? '-' : '+';
        // The sign is written separately because dividing a negative offset would give negative
        // digits: -330 minutes becomes "-05:30".
        if (offset < 0) offset = -offset;
        Append2(out, static_cast<int>(offset / 60));
        out += ':';
        Append2(out, static_cast<int>(offset % 60));
    }
    return out;
}

// Needs a full date; the time, its seconds, the fraction and the zone are optional. Bad input
// gives nullopt, so values are checked before any call that would throw on them.
std::optional<DateTime> DateTime::TryParseIso(std::string_view text) {
    Cursor c(text);
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!c.Digits(4, y) || !c.Eat('-') || !c.Digits(2, mo) || !c.Eat('-') || !c.Digits(2, d))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
    std::int64_t fractionTicks = 0;
    if (c.Eat('T') || c.Eat(' ')) {
        if (!c.Digits(2, h) || !c.Eat(':') || !c.Digits(2, mi)) return std::nullopt;
        if (c.Eat(':')) {
            if (!c.Digits(2, s)) return std::nullopt;
            if (c.Eat('.') || c.Eat(',')) {
                if (!c.IsDigit()) return std::nullopt;
                // Seven digits are ticks; any further digits only round the last one.
                std::int64_t scale = TicksPerSecond;
                int extra = -1;
                while (c.IsDigit()) {
                    int digit = c.Peek() - '0';
                    c.Skip();
                    // The scale falls tenfold per digit and reaches 1 at the seventh. For
                    // ".12345678" the ticks are 1,234,567 and the extra 8 rounds them up to
                    // 1,234,568.
                    if (scale > 1) {
                        scale /= 10;
                        fractionTicks += digit * scale;
                    } else if (extra < 0) {
                        extra = digit;
                    }
                }
                // May reach a full second, as for ".99999999"; adding it to the total below
                // carries it into the next second.
                if (extra >= 5) ++fractionTicks;
            }
        }
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    std::optional<std::int64_t> offsetTicks;
    if (c.Eat('Z') || c.Eat('z')) {
        kind = DateTimeKind::Utc;
    } else if (c.Peek() == '+' || c.Peek() == '-') {
        bool negative = c.Peek() == '-';
        c.Skip();
        int oh, om = 0;
        if (!c.Digits(2, oh)) return std::nullopt;
        // Accepts "+05", "+05:30" and "+0530".
        if (c.Eat(':')) {
            if (!c.Digits(2, om)) return std::nullopt;
        } else if (c.IsDigit() && !c.Digits(2, om)) {
            return std::nullopt;
        }
        if (oh > 14 || om > 59) return std::nullopt;
        offsetTicks = (negative ? -1 : 1) * (oh * TicksPerHour + om * TicksPerMinute);
        kind = DateTimeKind::Local;
    }
    if (!c.AtEnd()) return std::nullopt;
    std::int64_t ticks = DaysFromCivil(y, mo, d) * TicksPerDay + h * TicksPerHour + mi * TicksPerMinute +
                         s * TicksPerSecond + fractionTicks;
    if (offsetTicks) {
        // Both the instant and its device-local reading must be representable, as for "Z".
        std::int64_t utc = ticks - *offsetTicks;
        if (utc < 0 || utc > MaxTicks) return std::nullopt;
        std::int64_t local = utc + LocalOffsetAt(utc).count() * TicksPerMinute;
        if (local < 0 || local > MaxTicks) return std::nullopt;
        return DateTime(local, DateTimeKind::Local);
    }
    // Rounding the fraction up can carry the value past MaxTicks, where the constructor would
    // throw.
    if (ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, kind);
}

DateTime DateTime::ParseIso(std::string_view text) {
    if (auto t = TryParseIso(text)) return *t;
    throw std::invalid_argument("DateTime: not an ISO 8601 date-time: \"" + std::string(text) + "\"");
}

DateTime DateTime::UtcNow() {
    std::function<std::int64_t()> clock;
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        // The clock is copied under the lock and called after its release, so it may use DateTime
        // itself without deadlock.
        clock = Hooks().clock;
    }
    return DateTime(Clamp(clock ? clock() : SystemUtcTicks()), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

// An empty function brings the system clock back.
void DateTime::SetClockForTesting(std::function<std::int64_t()> utcTicks) {
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().clock = std::move(utcTicks);
}

void DateTime::SetFixedClockForTesting(DateTime utc) {
    // Converted once, with the offset in force now. For a local or unspecified argument, set any
    // offset override first; changing it later does not move the fixed instant.
    std::int64_t ticks = utc.ToUniversalTime().Ticks();
    SetClockForTesting([ticks] { return ticks; });
}

// nullopt goes back to the device's time zone.
void DateTime::SetTimeZoneOffsetForTesting(std::optional<std::chrono::minutes> offset) {
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().offset = offset;
}

}  // namespace platform
