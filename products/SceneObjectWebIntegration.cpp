/*
 * Reads product lists from the backend through one shared coroutine that checks the login, sends
 * the request, awaits it and unpacks the reply envelope. The public lookups differ only in the
 * address they build and in what they do with the list. Failures are logged and come back as an
 * empty optional, so no caller has to handle an exception for them.
 */
#include "products/SceneObjectWebIntegration.h"

#include <memory>

#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/core/Log.h"
#include "platform/json/RecordJson.h"
#include "platform/web/Url.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"

namespace {

using ProductList = SceneObjectWebIntegration::ProductList;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

// One authorised read of a product list.
platform::Routine<std::optional<ProductList>> FetchProducts(std::string url) {
    // Without a login there is no token to send.
    if (ZAVConnectionPool::AccessToken.empty()) {
        platform::Log::Warning("request error: not logged in");
        co_return std::nullopt;
    }
    // The shared pointer lives in the coroutine's frame and keeps the request alive while the wait
    // is suspended.
    std::shared_ptr<platform::WebRequest> request = ZAVConnectionPool::AuthorisedGet(std::move(url));
    co_await request;
    if (!request->Error().empty()) {
        platform::Log::Warning("request error: " + request->Error());
        co_return std::nullopt;
    }
    std::string error;
    std::optional<ReplyEnvelope> reply = ReplyEnvelope::FromRequest(*request, &error);
    // Read straight from the reply text: a catalog list is large.
    std::optional<ProductList> products = reply ? reply->ResultAs<ProductList>(&error) : std::nullopt;
    // The same error text serves both steps, the envelope and the list inside it, so one warning
    // covers either failure.
    if (!products) platform::Log::Warning("catalog reply without a product list: " + error);
    co_return products;
}

}  // namespace

platform::Routine<std::optional<ProductList>> SceneObjectWebIntegration::RetrieveAllProducts() {
    co_return co_await FetchProducts(ZAV_URL::baseURL() + ZAV_URL::ALL_PRODUCTS);
}

platform::Routine<> SceneObjectWebIntegration::RetrieveProductById(platform::Ref<platform::GameObject> product) {
    std::optional<ProductList> list = co_await FetchProducts(ZAV_URL::baseURL() + ZAV_URL::PRODUCT_RETRIEVE + "?Id=133");
    if (!list) co_return;
    // Looked up only after the wait, since the product may have been destroyed while the request
    // was under way.
    ObjectProperties* record = product ? product->GetComponent<ObjectProperties>() : nullptr;
    if (!record) {
        platform::Log::Warning("product lookup: the product or its record is gone");
        co_return;
    }
    platform::Log::Info(record->urunSayfaURL.value_or(""));
    record->birimFiyat = 100;
    record->objeninIsmi = "test";
    platform::Log::Info(": " + platform::json::ToText(*list));
}

// The code is taken by value so that the coroutine owns its text.
platform::Routine<> SceneObjectWebIntegration::RetrieveProductByProductCode(std::string productCode) {
    // Escaped, so the code stays one query value.
    co_await FetchProducts(ZAV_URL::baseURL() + ZAV_URL::PRODUCT_RETRIEVE + "?Id=" +
                           platform::Url::EscapeQueryValue(productCode));
}
