/*
 * Turns a room's first design into offer lines grouped by product code, then fills and places a
 * card for each line and a separator card for the room. Lines are passed by reference: filling a
 * card writes the total it shows back into its line, and the separator sums those line totals. A
 * separator made before the line cards therefore sums the mapper's totals instead of the shown
 * ones. Resizing works on the children already in the content and is called separately.
 */
#include "sales/offer/RoomOfferSummary.h"

#include <algorithm>

#include "platform/culture/CultureValues.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "projects/RoomCards.h"

using Assets::HOQIntegration::DataModel::OfferDTO;

// Writes in the current culture; MapToOfferCard parses its total back in that same culture, so the
// two must change together.
std::string OfferAmountText(const platform::Decimal& amount) {
    return platform::FormatDecimal(platform::Culture::Current(), amount);
}

namespace {

// A child missing from the prefab is skipped silently. An input field is tried first and set
// through its own SetText, because the label search below would otherwise write straight to a text
// inside it.
void SetText(platform::GameObject* card, std::string_view child, const std::string& text) {
    platform::Transform* t = card->transform()->Find(child);
    if (!t) return;
    if (auto* field = t->gameObject()->GetComponent<platform::InputField>()) {
        field->SetText(text);
        return;
    }
    if (auto* label = t->gameObject()->GetComponentInChildren<platform::Text>(true)) label->text = text;
}

std::string TextOf(platform::GameObject* card, std::string_view child) {
    platform::Transform* t = card->transform()->Find(child);
    if (!t) return {};
    if (auto* label = t->gameObject()->GetComponentInChildren<platform::Text>(true)) return label->text;
    return {};
}

platform::GameObject* Place(const platform::Ref<platform::GameObject>& prefab) {
    if (!prefab) return nullptr;
    platform::GameObject* card = platform::Instantiate(*prefab);
    std::string name = card->name();
    // Instantiate appends "(Clone)", 7 characters, to the prefab's name; cutting it leaves the
    // card named like its prefab.
    if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    card->SetName(name);
    return card;
}

void Settle(platform::GameObject* card, const platform::Ref<platform::GameObject>& root) {
    if (root) card->transform()->SetParent(root->transform(), true);
    if (auto* rect = platform::GetRectTransform(card))
        rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal, 750);
    // Set after the parenting, so the card ends at scale 1 whatever the move to the new parent did
    // to it.
    card->transform()->SetLocalScale({1, 1, 1});
}

}  // namespace

namespace ZAV::Mapper {

std::optional<std::string> OfferMapper::FindByRoomTypeId(std::int32_t id) {
    return CustomerRoomMapper::RoomTypeCaption(id);
}

std::vector<OfferDTO> OfferMapper::MapToOfferDTO(const ZAV::Data::CustomerRoomDTO& room) {
    std::vector<OfferDTO> lines;
    if (!room.RoomDesigns || room.RoomDesigns->empty()) return lines;
    const auto& products = room.RoomDesigns->front().CustomerRoomProducts;
    if (!products) return lines;
    const std::string roomName = room.Description.value_or("") + " " + FindByRoomTypeId(room.RoomTypeId).value_or("");
    for (const auto& product : *products) {
        // A product that is not offered never counts, not even into a line of its code.
        if (product.ObjectType == 1 || product.ClientObjectId.value_or("").empty()) continue;
        const std::string code = product.ProductCode.value_or("");
        // Products without a code compare equal as empty text and so share one line.
        auto line = std::find_if(lines.begin(), lines.end(), [&](const OfferDTO& l) { return l.ProductCode == code; });
        if (line != lines.end()) {
            ++line->Tane;
            platform::Decimal count(line->Tane);
            // A repeated code keeps the name and prices of its first product, and the total is
            // worked out again from the count. With price 100 and sales price 80, three pieces
            // give 80, 160, 240; with sales price 0 the product is zero and the list price gives
            // 100, 200, 300.
            line->TotalFiyat = count * line->ObjectIskontoFiyati != 0 ? line->ObjectIskontoFiyati * count
                                                                       : line->ObjectPrice.value_or(0) * count;
            continue;
        }
        OfferDTO added(roomName);
        added.ProductCode = code;
        added.ObjectName = product.ProductTitle.value_or("");
        added.Tane = 1;
        added.ObjectPrice = product.Price;
        added.ObjectIskontoFiyati = product.SalesPrice;
        added.TotalFiyat = product.SalesPrice > 0 ? product.SalesPrice : product.Price;
        lines.push_back(std::move(added));
    }
    return lines;
}

platform::Transform* OfferMapper::MapToOfferCard(OfferDTO& offerDTO, platform::GameObject* offerCard) {
    SetText(offerCard, "OfferObjectNameText", offerDTO.ProductCode);
    SetText(offerCard, "OfferObjectMarkaText", offerDTO.ObjectName);
    SetText(offerCard, "OfferObjectCountText", std::to_string(offerDTO.Tane));
    SetText(offerCard, "OfferObjectIskontoText", offerDTO.ObjectIskontoType);
    // A price of zero or less leaves the field blank instead of showing 0.
    SetText(offerCard, "OfferObjectIskontoFiyat",
            offerDTO.ObjectIskontoFiyati > 0 ? OfferAmountText(offerDTO.ObjectIskontoFiyati) : std::string());
    SetText(offerCard, "OfferPriceText",
            offerDTO.ObjectPrice && *offerDTO.ObjectPrice > 0 ? OfferAmountText(*offerDTO.ObjectPrice) : std::string());
    platform::Decimal count(offerDTO.Tane);
    // Computed from count and prices, not taken from TotalFiyat; the list price steps in when the
    // discounted product is zero, and a missing list price counts as 0.
    platform::Decimal total = count * offerDTO.ObjectIskontoFiyati != 0 ? count * offerDTO.ObjectIskontoFiyati
                                                                         : count * offerDTO.ObjectPrice.value_or(0);
    SetText(offerCard, "OfferCountyPriceText", OfferAmountText(total));
    // The card's text is the line total from here on.
    std::string shown = offerCard->transform()->Find("OfferCountyPriceText") ? TextOf(offerCard, "OfferCountyPriceText")
                                                                              : OfferAmountText(total);
    // Text that does not parse leaves the line's earlier total in place.
    if (auto parsed = platform::ParseDecimalIn(platform::Culture::Current(), shown)) offerDTO.TotalFiyat = *parsed;
    return offerCard->transform();
}

}  // namespace ZAV::Mapper

void OfferCardGenerator::GenerateOfferItem(OfferDTO& offerDTO) {
    platform::GameObject* card = Place(OfferItemPrefab);
    if (!card) return;
    ZAV::Mapper::OfferMapper::MapToOfferCard(offerDTO, card);
    Settle(card, rootTransformForDetach);
}

void OfferCardGenerator::GenerateOfferItemSeperator(const std::vector<OfferDTO>& offerDTO) {
    if (offerDTO.empty()) return;
    platform::GameObject* card = Place(OfferItemSeperatorPrefab);
    if (!card) return;
    platform::Decimal total;
    for (const auto& line : offerDTO) total += line.TotalFiyat;
    SetText(card, "OfferItemSeperatorTitle", offerDTO.front().RoomName);
    SetText(card, "OfferItemSeperatorTotal", OfferAmountText(total));
    Settle(card, rootTransformForDetach);
}

// Moves active cards ahead of inactive ones. Only an inactive card directly before an active one
// is swapped, so the order within each group stays: off A, on B, off C, on D becomes B, D, A, C.
std::vector<platform::Transform*> OfferCardGenerator::bubble_sort(std::vector<platform::Transform*> dizi) {
    const std::size_t n = dizi.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = 1; j < n - i; ++j)
            if (dizi[j]->gameObject()->activeSelf() && !dizi[j - 1]->gameObject()->activeSelf())
                std::swap(dizi[j - 1], dizi[j]);
    return dizi;
}

// The children are collected before any sibling index is set, since setting one reorders the list
// being read. The counter is a field that must be 0 on entry, which is why it is cleared at the
// end.
void OfferCardGenerator::ResizeIt() {
    std::vector<platform::Transform*> list;
    for (int i = 0; i < transform()->childCount(); ++i) {
        list.push_back(transform()->GetChild(i));
        if (list.back()->gameObject()->activeSelf()) ++activeItemCountInContent;
    }
    // Each active card takes 40 units: three give a height of 120, with cards at -20, -60 and
    // -100. Inactive cards are sorted last, so their positions fall below that height.
    platform::EnsureRectTransform(gameObject())->SetSizeDelta({164, 40.f * static_cast<float>(activeItemCountInContent)});
    list = bubble_sort(std::move(list));
    childs.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        childs.emplace_back(list[i]);
        list[i]->SetSiblingIndex(static_cast<int>(i));
        if (auto* rect = platform::EnsureRectTransform(list[i]->gameObject()))
            rect->SetAnchoredPosition({0, -20.f - 40.f * static_cast<float>(i)});
    }
    activeItemCountInContent = 0;
}
