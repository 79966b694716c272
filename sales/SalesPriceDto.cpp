/*
 * Maps a price row to its JSON keys and turns its price text into a decimal on request.
 */
#include "sales/SalesPriceDto.h"

namespace ZAV::Data {

using platform::json::RecordTable;

std::optional<platform::Decimal> SalesPriceDto::SalesPrice() const {
    // Reading through an empty optional is undefined, so an absent price has to leave before the
    // parse.
    if (!SatisFiyati) return std::nullopt;
    return platform::Decimal::TryParse(*SatisFiyati);
}

const RecordTable<SalesPriceDto>& SalesPriceDto::JsonFields() {
    using R = SalesPriceDto;
    // The price is bound as text, so this table involves no number parsing; SalesPrice has no key
    // of its own.
    static const auto table = RecordTable<R>()
                                  .Add("ID", &R::ID)
                                  .Add("FiyatTipiKodu", &R::FiyatTipiKodu)
                                  .Add("StokNo", &R::StokNo)
                                  .Add("SatisFiyati", &R::SatisFiyati)
                                  .Add("GecerliFlg", &R::GecerliFlg)
                                  .Add("DovizKodu", &R::DovizKodu)
                                  .Add("KDVliFlg", &R::KDVliFlg)
                                  .Add("SubeKodu", &R::SubeKodu)
                                  .Add("DegistirilmeTarihi", &R::DegistirilmeTarihi);
    return table;
}

}  // namespace ZAV::Data
