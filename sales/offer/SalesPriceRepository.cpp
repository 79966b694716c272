/*
 * Turns the stock number on an offer card into an ERP price request and passes the first returned
 * price to the offer editor. Parsing runs at once, so a bad number starts no request; the rest
 * runs as a routine that waits for the reply. Each refusal or failure ends in a message and leaves
 * the card's price alone.
 */
#include "sales/offer/SalesPriceRepository.h"

#include <cctype>
#include <limits>

#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/core/Log.h"
#include "platform/json/RecordJson.h"
#include "platform/web/WebRequest.h"
#include "sales/offer/OfferCards.h"
#include "sales/offer/OfferSystem.h"

using platform::GameObject;
using ZAV::Data::SalesPriceDto;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

OfferSystem* Editor() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<OfferSystem>() : nullptr;
}

void Failed(const char* tr, const char* en) {
    if (OfferSystem* offer = Editor()) offer->ShowMessage(tr, en, 2);
    else platform::Log::Warning(std::string("offer: ") + en);
}

}  // namespace

std::optional<SalesPriceDto> SalesPriceRepository::StockCardToStockDto(GameObject* card) {
    std::string text = offercards::TextOf(card, "AlternativeCode");
    size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    if (a == std::string::npos) return std::nullopt;
    std::string s = text.substr(a, b - a + 1);
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    // A lone sign has no digits and is refused. Ten digits at most keep the sum below
    // 10,000,000,000, which a long long holds; leading zeros count towards the ten.
    if (i == s.size() || s.size() - i > 10) return std::nullopt;
    long long v = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return std::nullopt;
        v = v * 10 + (s[k] - '0');
    }
    if (s[0] == '-') v = -v;
    // Ten digits can still be too many for 32 bits: "2147483648" is refused here, while
    // "-2147483648" just fits.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    SalesPriceDto dto;
    dto.StokNo = static_cast<std::int32_t>(v);
    return dto;
}

void SalesPriceRepository::RetrieveStockListPricebById(GameObject* card) {
    auto dto = StockCardToStockDto(card);
    if (!dto) {
        Failed("Geçersiz stok numarası", "Invalid stock number");
        return;
    }
    StartRoutine(RetrieveStockPriceRequest(*dto, platform::Ref<GameObject>(card)));
}

platform::Routine<> SalesPriceRepository::RetrieveStockPriceRequest(SalesPriceDto record,
                                                                    platform::Ref<GameObject> card) {
    std::string url = ZAV_URL::baseURL() + ZAV_URL::GET_SELLS_PRICE_LIST + "/?StokNoList=" + std::to_string(record.StokNo);
    auto request = platform::WebRequest::Post(url, "", ZAVConnectionPool::AuthorisedHeaders());
    co_await request;
    if (!request->Error().empty()) {
        platform::Log::Warning("Error Occured: " + request->Error());
        Failed("ERP fiyatı alınamadı", "The ERP price could not be read");
        co_return;
    }
    std::string error;
    auto rows = platform::json::TryFromText<std::vector<SalesPriceDto>>(request->Text(), &error);
    // Stays empty for an unreadable reply and for a list without rows, so one test below covers
    // both. A price of zero is accepted; only a negative one is refused.
    std::optional<platform::Decimal> price;
    if (rows && !rows->empty()) price = rows->front().SalesPrice();
    if (!price || price->IsNegative()) {
        platform::Log::Warning("ERP price list without a price for " + std::to_string(record.StokNo) +
                               (error.empty() ? "" : ": " + error));
        Failed("ERP fiyatı alınamadı", "The ERP price could not be read");
        co_return;
    }
    // The editor is looked up after the wait, and the card is tested again, because either may
    // have gone while the request ran.
    OfferSystem* offer = Editor();
    if (!card || !offer) co_return;
    offer->ApplyErpPrice(card.get(), *price);
}
