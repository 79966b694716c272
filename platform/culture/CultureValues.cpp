/*
 * Bridges DateTime and Decimal to Culture's formatting and parsing by converting to DateParts or
 * invariant decimal text on the way in and back on the way out.
 */
#include "platform/culture/CultureValues.h"

#include <stdexcept>

namespace platform {

DateParts ToDateParts(const DateTime& t) {
    return {t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second(), t.Millisecond()};
}

DateTime FromDateParts(const DateParts& p, DateTimeKind kind) {
    return DateTime(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond, kind);
}

std::string FormatDecimal(const Culture& c, const Decimal& d, std::string_view format) {
    std::string text = d.ToString();
    return c.Format(DecimalText{text}, format);
}

std::optional<Decimal> ParseDecimalIn(const Culture& c, std::string_view text, NumberStyle style) {
    auto invariant = c.ParseDecimal(text, style);
    if (!invariant) return std::nullopt;
    // A number the culture can read may still be refused by Decimal, so either step can end in
    // nullopt.
    return Decimal::TryParse(*invariant);
}

std::string FormatDateTime(const Culture& c, const DateTime& t, std::string_view pattern) {
    return c.FormatDate(ToDateParts(t), pattern);
}

std::optional<DateTime> ParseDateTimeExact(const Culture& c, std::string_view text, std::string_view pattern) {
    // ParseExactDate returns nullopt for text that does not match but throws for an unsupported
    // pattern; the catch gives callers nullopt for both.
    try {
        auto parts = c.ParseExactDate(text, pattern);
        if (!parts) return std::nullopt;
        return FromDateParts(*parts);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace platform
