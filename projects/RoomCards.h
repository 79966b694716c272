#pragma once
// The room cards of the opened project, the design cards of the opened room and the
// customer address cards, with the mappers that fill a card and say what a tap does.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/PeopleRecords.h"
#include "backend/records/RoomRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonValue.h"

namespace ZAV::Mapper {

class CustomerRoomMapper {
public:
    // A new room record with the room's id, description, type, designs and walls.
    static ZAV::Data::CustomerRoomDTO MapToCustomerRoom(const ZAV::Data::CustomerRoomDTO& room);
    // Fills a room card and binds its tick and its open control.
    static platform::Transform* MapFromCustomerRoom(std::shared_ptr<ZAV::Data::CustomerRoomDTO> room,
                                                    platform::GameObject* card);
    // The caption of a room type: the translated name of types 1 to 4 (the Turkish name
    // when the translation is empty), "Mutfak" for 5, none for other types and none at
    // all without a translation table.
    static std::optional<std::string> RoomTypeCaption(std::int32_t roomTypeId);
    // The fixed Turkish name of types 1 to 5; none for others.
    static std::optional<std::string> TurkishRoomTypeName(std::int32_t roomTypeId);
};

class CustomerRoomDesignMapper {
public:
    static platform::Transform* MapFromCustomerRoomDesign(std::shared_ptr<ZAV::Data::RoomDesignDTO> design,
                                                          platform::GameObject* card);
    // A design from its JSON object; its creation time goes into ModifyDate.
    static ZAV::Data::RoomDesignDTO MapToCustomerRoomDesign(const platform::json::Value& design);
};

class CustomerAddressMapper {
public:
    static platform::Transform* MapFromCustomerRoom(const ZAV::Data::CustomerAddressDTO& address,
                                                    platform::GameObject* card);
    static ZAV::Data::CustomerAddressDTO MapToCustomerAddress(const platform::json::Value& address);
};

}  // namespace ZAV::Mapper

// On "RoomsPanel".
class RoomCardGenerator : public platform::Component {
    PLATFORM_COMPONENT(RoomCardGenerator)
public:
    platform::Ref<platform::GameObject> RoomCardPrefab;
    platform::Ref<platform::GameObject> rootTransformForDetach;
    std::vector<platform::Ref<platform::Transform>> childs;
    std::int32_t activeItemCountInContent = 0;

    // One card per room in list order; existing cards stay.
    void GenerateRoomCards(const std::vector<ZAV::Data::CustomerRoomDTO>& rooms);
    // The card of a new room, with the fixed Turkish type name.
    void AddRoomCard(const ZAV::Data::CustomerRoomDTO& room);
    void ResizeIt();
    static std::vector<platform::Transform*> bubble_sort(std::vector<platform::Transform*> dizi);

    static RoomCardGenerator* Find();

private:
    platform::GameObject* Build(const ZAV::Data::CustomerRoomDTO& room);
};

// On "DesignPanel".
class RoomDesignCardGenerator : public platform::Component {
    PLATFORM_COMPONENT(RoomDesignCardGenerator)
public:
    platform::Ref<platform::GameObject> RoomDesignCardPrefab;
    platform::Ref<platform::GameObject> rootTransformForDetach;
    std::vector<platform::Ref<platform::Transform>> childs;
    std::int32_t activeItemCountInContent = 0;
    // Shown when the panel is first opened.
    platform::Ref<platform::GameObject> bottomSag;

    void GenerateRoomDesignCards(const std::vector<ZAV::Data::RoomDesignDTO>& designs);
    void AddDesignCard(const ZAV::Data::RoomDesignDTO& design);
    void ResizeIt();
    static std::vector<platform::Transform*> bubble_sort(std::vector<platform::Transform*> dizi);
    void OnEnable() override;

    static RoomDesignCardGenerator* Find();

private:
    bool shownOnce_ = false;
};

// Customer address cards; no screen builds them yet.
class AddressCardGenerator : public platform::Component {
    PLATFORM_COMPONENT(AddressCardGenerator)
public:
    platform::Ref<platform::GameObject> AddressCardPrefab;
    platform::Ref<platform::GameObject> rootTransformForDetach;
    std::vector<platform::Ref<platform::Transform>> childs;
    std::int32_t activeItemCountInContent = 0;

    void GenerateAddressCard(const ZAV::Data::CustomerAddressDTO& address);
    void ResizeIt();
    static std::vector<platform::Transform*> bubble_sort(std::vector<platform::Transform*> dizi);
};
