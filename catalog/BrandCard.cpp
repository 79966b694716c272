/*
 * Reads a brand's fields by their JSON names and turns a brand into a clickable catalogue card.
 * The mapper fills the card at once, but the click handler it installs runs later: it hands the
 * whole brand to the login script, then closes the catalogue panel. Absent optional texts become
 * empty strings on the card.
 */
#include "catalog/BrandCard.h"

#include "app/LoginScript.h"
#include "app/PanelHandler.h"
#include "catalog/ListLayoutComponents.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "projects/HomeScreen.h"

namespace ZAV::Data {

const platform::json::RecordTable<BrandDTO>& BrandDTO::JsonFields() {
    using R = BrandDTO;
    // Built once on the first call and then shared by reference. The quoted names are the JSON
    // keys, so renaming a member must leave its string alone.
    static const auto table = platform::json::RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("BrandName", &R::BrandName)
                                  .Add("LogoUrl", &R::LogoUrl)
                                  .Add("CatalogUrl", &R::CatalogUrl)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("HasAppointmentSystem", &R::HasAppointmentSystem)
                                  .Add("IsCrmExposed", &R::IsCrmExposed)
                                  .Add("IsPricesVisible", &R::IsPricesVisible)
                                  .Add("CreateDate", &R::CreateDate);
    return table;
}

}  // namespace ZAV::Data

namespace ZAV::Mapper {

// Returns the card's transform, or null for a null card. Call it once per card, since each call
// adds another click listener.
platform::Transform* CatalogCardMapper::MapFromCustomerRoom(const ZAV::Data::BrandDTO& brand, platform::GameObject* card) {
    if (!card) return nullptr;
    card->AddComponent<CatalogItem>()->CatalogURL = brand.CatalogUrl.value_or("");
    if (auto* button = card->GetComponentInChildren<platform::Button>(true)) {
        // The brand is captured by value because the click can come after the caller's object is
        // gone. The login script and panels are looked up at click time, and either may be absent.
        button->onClick.AddListener([brand] {
            // The login screen's script on "LoginPanel".
            if (LoginScript* script = home::Login()) script->SetSelectedBrand(brand);
            if (PanelHandler* panels = home::Panels()) panels->CloseCatalogPanel();
        });
    }
    if (auto* text = card->GetComponentInChildren<platform::Text>(true)) text->text = brand.BrandName.value_or("");
    return card->transform();
}

}  // namespace ZAV::Mapper
