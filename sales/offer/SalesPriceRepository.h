#pragma once
// The ERP sales-price lookup on "OfferFormPanel": an offer card's stock number in
// "AlternativeCode" is asked of the ERP's price list and the card takes the first price.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "sales/SalesPriceDto.h"

class SalesPriceRepository : public platform::Component {
    PLATFORM_COMPONENT(SalesPriceRepository)
public:
    // Starts the lookup for the card; a stock number that is not a whole number is
    // refused with a message instead.
    void RetrieveStockListPricebById(platform::GameObject* card);
    // The card's "AlternativeCode" as a 32-bit number (blanks around allowed); none
    // when it is not one.
    static std::optional<ZAV::Data::SalesPriceDto> StockCardToStockDto(platform::GameObject* card);
    // POST base + "/ErpSalesPrices/GetSalesPriceList/?StokNoList=" + StokNo. A transport
    // error, a reply that is not a list of rows or a list without a readable price keeps
    // the card's prices and shows that the ERP price could not be read for 2 s.
    platform::Routine<> RetrieveStockPriceRequest(ZAV::Data::SalesPriceDto record,
                                                  platform::Ref<platform::GameObject> card);
};
