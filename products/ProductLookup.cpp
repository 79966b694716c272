/*
 * Asks the backend for a product by its code and copies the reply into a catalog entry.
 * ExternalSystemConnectionGameObject runs the path: it takes the entry's code and the language,
 * awaits FetchProductByCode and hands a found product to FillFromProduct before it asks for the
 * preview picture. The request needs the connection pool's access token, so a login has to come
 * first; when no product is found the entry stays as it was.
 */
#include "products/ProductLookup.h"

#include "app/Localization.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/web/Url.h"
#include "products/ObjectProperties.h"

using Assets::HOQIntegration::DataModel::Product;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace products {

std::string ProductLanguage() {
    if (platform::GameObject* t = platform::GameObject::Find("SCRIPTS/TranslationPackage"))
        if (auto* l = t->GetComponent<Localization>()) return l->DefaultLanguage;
    return "TR";
}

platform::Routine<ProductLookup> FetchProductByCode(std::string code, std::string lang) {
    ProductLookup out;
    // Without a token no request goes out, and the caller gets neither a product nor an error.
    if (ZAVConnectionPool::AccessToken.empty()) co_return out;
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::PRODUCT_RETRIEVE + "?Id=" +
                                                    platform::Url::EscapeQueryValue(code) +
                                                    "&lang=" + platform::Url::EscapeQueryValue(lang));
    co_await request;
    if (!request->Error().empty()) {
        out.error = request->Error();
        co_return out;
    }
    std::string error;
    auto reply = ZAV::Integration::ReplyEnvelope::FromRequest(*request, &error);
    auto list = reply ? reply->ResultAs<std::vector<Product>>(&error) : std::nullopt;
    if (list && !list->empty()) out.product = std::move(list->front());
    co_return out;
}

}  // namespace products

void ObjectProperties::FillFromProduct(const Product& p, bool withNameAndCode, bool withPreview) {
    if (withNameAndCode) {
        objeninIsmi = p.Title;
        kodu = p.Code;
    }
    aciklamasi = p.Description;
    Price = p.Price;
    birimFiyat = p.Price.ToFloat();
    URL1 = p.url1;
    URL2 = p.url2;
    // A missing layer becomes an empty string, not an empty optional, so Layer holds a value after
    // each fill.
    Layer = p.Layer ? std::optional<std::string>(std::to_string(*p.Layer)) : std::optional<std::string>("");
    kisaAciklama = p.ShortDescription;
    currencyCode = p.CurrencyCode;
    ProductId = p.Id;
    if (withPreview) PreviewURL = p.PreviewUrl;
    // "120X60x75" becomes "120x60x75" and splits into 120, 60 and 75 for ölçüx, ölçüy and ölçüz.
    // "80x40" gives two parts and leaves the former sizes; a fourth part would be ignored.
    if (p.Dimensions && !p.Dimensions->empty()) {
        std::string text = *p.Dimensions;
        for (char& c : text)
            if (c == 'X') c = 'x';
        std::vector<std::string> parts(1);
        for (char c : text)
            if (c == 'x') parts.emplace_back();
            else parts.back() += c;
        if (parts.size() >= 3) {
            // A part that is no number gives 0.
            float* sizes[] = {&ölçüx, &ölçüy, &ölçüz};
            for (size_t i = 0; i < 3; ++i)
                *sizes[i] = platform::Culture::Invariant().ParseFloat(parts[i]).value_or(0.f);
        }
    }
    // A default stands in for a missing price, so the dereference on the next line has a value to
    // read.
    SalesPrice = p.SalesPrice.value_or(platform::Decimal());
    fiyat1 = SalesPrice->ToFloat();
    SalesType = p.SalesType.value_or("");
}

platform::Routine<> ObjectProperties::ExternalSystemConnectionGameObject() {
    // The entry can be destroyed while the request runs, so self is tested after the wait before a
    // member is touched.
    platform::Ref<ObjectProperties> self(this);
    std::string code = kodu.value_or("");
    products::ProductLookup found = co_await products::FetchProductByCode(code, products::ProductLanguage());
    if (!found.error.empty()) platform::Log::Warning("request error: " + found.error);
    if (!self || !found.product) co_return;
    self->FillFromProduct(*found.product, false, true);
    // The offer line shows the backend's preview when the catalog has none for the code.
    co_await self->GetPreviewImage(found.product->PreviewUrl.value_or(""));
}
