#pragma once
// One row of the ERP's sales-price list (a bare JSON array, without the reply envelope).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/Decimal.h"
#include "platform/json/RecordJson.h"

namespace ZAV::Data {

struct SalesPriceDto {
    std::int32_t ID = 0;
    std::optional<std::string> FiyatTipiKodu;
    // The stock number asked for.
    std::int32_t StokNo = 0;
    // The sales price as the ERP sent it, a number's text as written.
    std::optional<std::string> SatisFiyati;
    bool GecerliFlg = false;
    bool DovizKodu = false;
    bool KDVliFlg = false;
    std::optional<std::string> SubeKodu;
    // The date of the last change, as text.
    std::optional<std::string> DegistirilmeTarihi;

    // SatisFiyati as an exact decimal in invariant form ("1234.50", never "1.234,50");
    // none when it is absent or not such a number.
    std::optional<platform::Decimal> SalesPrice() const;

    static const platform::json::RecordTable<SalesPriceDto>& JsonFields();
};

}  // namespace ZAV::Data
