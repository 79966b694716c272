/*
 * Reads a brand record from JSON, maps it onto a hand-built card and presses the card's button
 * through the UI driver. The press has to move the catalog's base address and the stored
 * KatalogAdi setting to the brand's CatalogUrl, while the mapping alone fills the card's name and
 * its CatalogItem.
 */
#include <gtest/gtest.h>

#include "catalog/BrandCard.h"
#include "catalog/ListLayoutComponents.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/json/RecordJson.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "scenes/SceneBuilding.h"
#include "tests/support/CatalogFixture.h"

namespace {
class BrandCardTest : public testsupport::CatalogFixture {};
}  // namespace

TEST_F(BrandCardTest, ABrandCardMovesTheCatalogToTheBrandsAddress) {
    auto brand = platform::json::FromText<ZAV::Data::BrandDTO>(
        R"({"id": 7, "BrandName": "Marka", "LogoUrl": "https://logo.test/m.png",
            "CatalogUrl": "https://marka.test/katalog/", "IsPricesVisible": true, "CreateDate": "2024-05-01T10:00:00"})");
    EXPECT_EQ(brand.Id, 7);
    EXPECT_TRUE(brand.IsPricesVisible);
    StartStore();
    // A different address is stored first, so the last check passes only if the press overwrites
    // it.
    platform::StoredSettings::Instance().SetString("KatalogAdi", "https://eski.test/");
    platform::GameObject* canvas = scenes::ui::MakeCanvas("BrandCanvas", 5);
    platform::GameObject* card = scenes::ui::MakeRect(canvas, "BrandCard", {100, 100, 300, 200}, true);
    // Both captions start empty, so "Marka" can only come from the mapping, which finds this label
    // by its child name.
    scenes::ui::MakeLabel(card, "Name", {0, 120, 300, 60}, "", 24);
    scenes::ui::MakeButton(card, "Choose", {0, 0, 300, 100}, "");
    platform::Transform* t = ZAV::Mapper::CatalogCardMapper::MapFromCustomerRoom(brand, card);
    EXPECT_EQ(t, card->transform());
    EXPECT_EQ(card->GetComponent<CatalogItem>()->CatalogURL, "https://marka.test/katalog/");
    EXPECT_EQ(card->transform()->Find("Name")->gameObject()->GetComponent<platform::Text>()->text, "Marka");
    ASSERT_TRUE(Ui().Click("BrandCanvas/BrandCard/Choose").ok);
    EXPECT_EQ(Assets::MorvelaConfiguration::GetBaseURL(), "https://marka.test/katalog/");
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("KatalogAdi"), "https://marka.test/katalog/");
}
