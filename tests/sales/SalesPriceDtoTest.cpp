// ERP price rows: a bare JSON array, the price read as an exact decimal.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/data/Decimal.h"
#include "platform/json/RecordJson.h"
#include "sales/SalesPriceDto.h"

namespace {

using platform::Decimal;
using platform::json::ListFromText;
using ZAV::Data::SalesPriceDto;

TEST(SalesPriceDtoTest, BareArrayRowsReadWithTheirPriceAsAnExactDecimal) {
    // The second row spells its keys "id" and "stokNo" and still fills the fields, so letter case
    // in keys does not matter. Its unknown array is skipped.
    const auto rows = ListFromText<SalesPriceDto>(R"([
        {"ID": 901, "FiyatTipiKodu": "PSF", "StokNo": 42, "SatisFiyati": "1234567.89", "GecerliFlg": true,
         "DovizKodu": false, "KDVliFlg": true, "SubeKodu": "01", "DegistirilmeTarihi": "2026-11-30 17:45"},
        {"id": "902", "stokNo": "42", "satisFiyati": 149.90, "Unknown": [1, 2]},
        {"StokNo": 42, "SatisFiyati": null}
    ])");
    ASSERT_EQ(rows.size(), 3u);

    EXPECT_EQ(rows[0].ID, 901);
    EXPECT_EQ(rows[0].FiyatTipiKodu, "PSF");
    EXPECT_EQ(rows[0].StokNo, 42);
    // The field holds the price as text and SalesPrice() parses it on request, which is how the
    // digits reach the decimal unchanged.
    EXPECT_EQ(rows[0].SatisFiyati, "1234567.89");
    EXPECT_TRUE(rows[0].GecerliFlg);
    EXPECT_FALSE(rows[0].DovizKodu);
    EXPECT_TRUE(rows[0].KDVliFlg);
    EXPECT_EQ(rows[0].SubeKodu, "01");
    EXPECT_EQ(rows[0].DegistirilmeTarihi, "2026-11-30 17:45");
    ASSERT_TRUE(rows[0].SalesPrice().has_value());
    EXPECT_EQ(rows[0].SalesPrice()->ToString(), "1234567.89");  // kuruş kept, no float on the way

    // Numbers where text is expected and the other way round; the price keeps its scale.
    EXPECT_EQ(rows[1].ID, 902);
    EXPECT_EQ(rows[1].StokNo, 42);
    EXPECT_EQ(rows[1].SatisFiyati, "149.90");
    // The trailing zero of the JSON number 149.90 survives; a detour through a double would lose
    // it.
    EXPECT_EQ(rows[1].SalesPrice()->ToString(), "149.90");

    // A null price stays absent all the way: SalesPrice() returns no value, not zero.
    EXPECT_FALSE(rows[2].SatisFiyati.has_value());
    EXPECT_FALSE(rows[2].SalesPrice().has_value());

    EXPECT_TRUE(ListFromText<SalesPriceDto>("[]").empty());
}

TEST(SalesPriceDtoTest, OnlyInvariantNumberTextIsAPrice) {
    // An empty optional means the text must be refused as a whole. "12.5 TL" does not read as
    // 12.5, and a comma is refused even as a group separator. The largest accepted value ends in
    // 335; one more gives no price instead of a rounded or clipped one.
    struct Case {
        const char* text;
        std::optional<const char*> price;
    } cases[] = {
        {"123.45", "123.45"},
        {"-0.50", "-0.50"},
        {"100", "100"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"123,45", std::nullopt},     // a Turkish decimal comma is not read as 12345
        {"1.234,56", std::nullopt},
        {"1,234.56", std::nullopt},
        {"12.5 TL", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"79228162514264337593543950336", std::nullopt},  // beyond the decimal range
    };
    for (const auto& c : cases) {
        SalesPriceDto row;
        row.SatisFiyati = c.text;
        const auto price = row.SalesPrice();
        if (c.price) {
            ASSERT_TRUE(price.has_value()) << c.text;
            EXPECT_EQ(price->ToString(), *c.price) << c.text;
        } else {
            // The message is evaluated only when the expectation fails, so price is dereferenced
            // only when it holds a value.
            EXPECT_FALSE(price.has_value()) << c.text << " read as " << price->ToString();
        }
    }
}

}  // namespace
