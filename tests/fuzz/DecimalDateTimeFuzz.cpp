// Decimal and ISO date-time texts: what is taken is written back to a text that reads as
// the same value (decimals keep their places), plain whole numbers and plain times read
// as exactly their digits, and the throwing and the optional forms agree.
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "platform/data/DateTime.h"
#include "platform/data/Decimal.h"
#include "tests/fuzz/FuzzCheck.h"

using platform::DateTime;
using platform::Decimal;

namespace {

bool AllDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

void CheckDecimal(std::string_view text) {
    auto d = Decimal::TryParse(text);
    bool threw = false;
    try {
        (void)Decimal::Parse(text);
    } catch (const std::invalid_argument&) {
        threw = true;
    } catch (const std::overflow_error&) {
        threw = true;
    }
    FUZZ_CHECK(threw == !d.has_value(), "Parse and TryParse disagree");
    if (!d) return;
    const std::string written = d->ToString();
    auto again = Decimal::TryParse(written);
    FUZZ_CHECK(again.has_value(), "a written decimal is refused: " + written);
    FUZZ_CHECK(*again == *d && again->Scale() == d->Scale() && again->ToString() == written,
               "a decimal changed on its way through its text: " + written);
    // A plain whole number of up to 18 digits is exactly itself.
    std::string_view digits = text;
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    if (AllDigits(digits) && digits.size() <= 18) {
        std::int64_t v = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), v);
        FUZZ_CHECK(*d == Decimal(negative ? -v : v), "a whole number read as another value: " + std::string(text));
    }
}

void CheckIso(std::string_view text) {
    auto t = DateTime::TryParseIso(text);
    bool threw = false;
    try {
        (void)DateTime::ParseIso(text);
    } catch (const std::invalid_argument&) {
        threw = true;
    }
    FUZZ_CHECK(threw == !t.has_value(), "ParseIso and TryParseIso disagree");
    if (!t) return;
    FUZZ_CHECK(t->Ticks() >= 0 && t->Ticks() <= DateTime::MaxTicks, "a time outside the range");
    const std::string written = t->ToIsoString();
    auto again = DateTime::TryParseIso(written);
    FUZZ_CHECK(again.has_value(), "a written time is refused: " + written);
    FUZZ_CHECK(again->Ticks() == t->Ticks() && again->Kind() == t->Kind(),
               "a time changed on its way through its text: " + std::string(text) + " -> " + written);
    // "yyyy-MM-ddTHH:mm:ss" (and with "Z"): the parts are the digits as written.
    auto plain = [&] {
        if (!(text.size() == 19 || (text.size() == 20 && text[19] == 'Z'))) return false;
        for (std::size_t i = 0; i < 19; ++i) {
            const char want = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : '0';
            if (want == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != want) return false;
        }
        return true;
    };
    if (plain()) {
        auto num = [&](std::size_t at, std::size_t n) {
            int v = 0;
            std::from_chars(text.data() + at, text.data() + at + n, v);
            return v;
        };
        FUZZ_CHECK(t->Year() == num(0, 4) && t->Month() == num(5, 2) && t->Day() == num(8, 2) &&
                       t->Hour() == num(11, 2) && t->Minute() == num(14, 2) && t->Second() == num(17, 2),
                   "a plain time read as other parts: " + std::string(text));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the device zone: whole quarter hours from -12:00 to +14:00.
    const int quarters = static_cast<int>(data[0] % 105) - 48;
    DateTime::SetTimeZoneOffsetForTesting(std::chrono::minutes(15 * quarters));
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    CheckDecimal(text);
    CheckIso(text);
    return 0;
}
