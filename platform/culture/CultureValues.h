#pragma once
// Culture formatting and parsing of the engine's own value types.
#include <optional>
#include <string>
#include <string_view>

#include "platform/culture/Culture.h"
#include "platform/data/DateTime.h"
#include "platform/data/Decimal.h"

namespace platform {

DateParts ToDateParts(const DateTime& t);
// Parts read back keep the given kind.
DateTime FromDateParts(const DateParts& p, DateTimeKind kind = DateTimeKind::Unspecified);

std::string FormatDecimal(const Culture& c, const Decimal& d, std::string_view format = {});
std::optional<Decimal> ParseDecimalIn(const Culture& c, std::string_view text, NumberStyle style = NumberStyle::Plain);
std::string FormatDateTime(const Culture& c, const DateTime& t, std::string_view pattern);
std::optional<DateTime> ParseDateTimeExact(const Culture& c, std::string_view text, std::string_view pattern);

}  // namespace platform
