// Numbers typed in a culture: a decimal read in any culture is an exact invariant text
// that the decimal type takes as the same value; a whole number read is written and read
// back to itself, and fits a long as it fits an int; a double written in the culture
// reads back to a value that writes the same text.
#include <array>
#include <cmath>

#include "platform/culture/Culture.h"
#include "platform/culture/CultureValues.h"
#include "platform/data/Decimal.h"
#include "tests/fuzz/FuzzCheck.h"

using platform::Culture;
using platform::NumberStyle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::array<const char*, 5> kNames = {"", "tr-TR", "en-US", "de-DE", "ru-RU"};
    const Culture& c = Culture::Get(kNames[data[0] % kNames.size()]);
    const NumberStyle style = data[0] & 0x80 ? NumberStyle::Any : NumberStyle::Plain;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    const std::string where = c.Name() + (style == NumberStyle::Any ? " any: " : " plain: ") + std::string(text);

    if (auto exact = c.ParseDecimal(text, style)) {
        auto d = platform::Decimal::TryParse(*exact);
        FUZZ_CHECK(d.has_value(), "a culture decimal gave a text the decimal type refuses: " + *exact + " from " + where);
        auto direct = platform::ParseDecimalIn(c, text, style);
        FUZZ_CHECK(direct && *direct == *d, "the two decimal readings disagree: " + where);
    }
    if (auto i = c.ParseInt(text, style)) {
        auto asLong = c.ParseLong(text, style);
        FUZZ_CHECK(asLong && *asLong == *i, "an int that is no long: " + where);
        const std::string written = c.Format(*i);
        auto again = c.ParseInt(written);
        FUZZ_CHECK(again && *again == *i, "a whole number changed on its way through " + written + ": " + where);
    }
    if (auto v = c.ParseDouble(text, style); v && std::isfinite(*v)) {
        const std::string written = c.Format(*v);
        auto again = c.ParseDouble(written);
        FUZZ_CHECK(again.has_value(), "a written double is refused: " + written + " from " + where);
        FUZZ_CHECK(c.Format(*again) == written, "a double's text is not stable: " + written + " from " + where);
    }
    return 0;
}
