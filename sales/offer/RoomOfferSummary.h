#pragma once
// The room offer summary of the home screen: the offer lines of a room (its first
// design's products grouped by product code) and their cards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/RoomRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/data/Decimal.h"

namespace Assets::HOQIntegration::DataModel {

// One summary line: the products of one code in a room.
struct OfferDTO {
    OfferDTO() = default;
    explicit OfferDTO(std::string roomName) : RoomName(std::move(roomName)) {}

    // The room's description, a blank and its type's name.
    std::string RoomName;
    std::string RoomType;
    std::string ObjectName;
    std::optional<platform::Decimal> ObjectPrice;
    std::string ObjectIskontoType;
    // The discounted price; 0 when there is none.
    platform::Decimal ObjectIskontoFiyati;
    std::int32_t Tane = 0;
    std::string ProductCode;
    platform::Decimal TotalFiyat;
};

}  // namespace Assets::HOQIntegration::DataModel

namespace ZAV::Mapper {

class OfferMapper {
public:
    // One line per product code of the room's first design. Products of object type 1
    // or without a scene object are left out before anything is counted.
    static std::vector<Assets::HOQIntegration::DataModel::OfferDTO> MapToOfferDTO(
        const ZAV::Data::CustomerRoomDTO& room);
    static std::optional<std::string> FindByRoomTypeId(std::int32_t id);
    // Fills a line card; the line's total becomes what the card shows.
    static platform::Transform* MapToOfferCard(Assets::HOQIntegration::DataModel::OfferDTO& offerDTO,
                                               platform::GameObject* offerCard);
};

}  // namespace ZAV::Mapper

// On the offer panel: the room separators and line cards of the summary.
class OfferCardGenerator : public platform::Component {
    PLATFORM_COMPONENT(OfferCardGenerator)
public:
    platform::Ref<platform::GameObject> OfferItemPrefab;
    platform::Ref<platform::GameObject> OfferItemSeperatorPrefab;
    std::int32_t activeItemCountInContent = 0;
    platform::Ref<platform::GameObject> rootTransformForDetach;
    std::vector<platform::Ref<platform::Transform>> childs;

    void GenerateOfferItem(Assets::HOQIntegration::DataModel::OfferDTO& offerDTO);
    // The room's separator with its total; nothing for an empty list.
    void GenerateOfferItemSeperator(const std::vector<Assets::HOQIntegration::DataModel::OfferDTO>& offerDTO);
    static std::vector<platform::Transform*> bubble_sort(std::vector<platform::Transform*> dizi);
    void ResizeIt();
};

// The plain decimal text of the device's number format, and its reading.
std::string OfferAmountText(const platform::Decimal& amount);
