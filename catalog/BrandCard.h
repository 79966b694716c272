#pragma once
// A brand with its own catalog, and the card of the brand choice built from it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/data/DateTime.h"
#include "platform/json/RecordTable.h"

namespace ZAV::Data {

struct BrandDTO {
    std::int32_t Id = 0;
    std::optional<std::string> BrandName;
    std::optional<std::string> LogoUrl;
    // The content base address of the brand's catalog.
    std::optional<std::string> CatalogUrl;
    std::int32_t DisplayOrder = 0;
    bool HasAppointmentSystem = false;
    bool IsCrmExposed = false;
    bool IsPricesVisible = false;
    platform::DateTime CreateDate;

    static const platform::json::RecordTable<BrandDTO>& JsonFields();
};

}  // namespace ZAV::Data

namespace ZAV::Mapper {

class CatalogCardMapper {
public:
    // Gives the card the brand's catalog address (CatalogItem), a first-button click that
    // hands the brand to the login screen and closes the catalog panel, and the brand's
    // name in its first text; returns the card's transform.
    static platform::Transform* MapFromCustomerRoom(const ZAV::Data::BrandDTO& brand, platform::GameObject* card);
};

}  // namespace ZAV::Mapper
