// The room-object records made from a placed product: the records are the backend's, but
// what a placed product carries (its product record, its changed parts) is known here.
#include <charconv>
#include <string>

#include "backend/records/RoomObjectRecords.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"

namespace ZAV::Data {

using Assets::HOQIntegration::DataModel::CustomerRoomProductTexture;

namespace {

// A whole number as the backend's integer parse reads it: blanks around it and a sign
// allowed; anything else, or a value outside 32 bits, gives 0.
std::int32_t ParseInt32OrZero(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (*first == '+') ++first;
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return 0;
    return value;
}

}  // namespace

BaseRoomObject::BaseRoomObject(const platform::GameObject* obj) {
    RespondJson = true;
    if (!obj) return;
    CustomerRoomProductTextures.emplace();

    // Every placed product carries a record; one that lost it still keeps its name,
    // transform and parts rather than failing the whole save.
    const auto* record = obj->GetComponent<ObjectProperties>();
    if (record) {
        ProductId = record->ProductId;
        Price = platform::Decimal::FromFloat(record->birimFiyat);
        ProductTitle = record->objeninIsmi;
        ProductUrl = record->urunSayfaURL;
    }
    ProductCode = obj->name();

    MapTransform(*obj->transform());

    const platform::Transform* t = obj->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        const platform::GameObject* child = t->GetChild(i)->gameObject();
        const auto* marker = child->GetComponent<MaterialChanged>();
        if (!marker || !marker->Changed || !child->GetComponent<platform::Renderer>()) continue;
        CustomerRoomProductTexture part;
        if (record && record->turu && !record->turu->empty()) part.ProductId = ParseInt32OrZero(*record->turu);
        part.ElementName = child->name();
        part.MaterialAddress = marker->materialURL;
        CustomerRoomProductTextures->push_back(std::move(part));
    }
}

}  // namespace ZAV::Data
