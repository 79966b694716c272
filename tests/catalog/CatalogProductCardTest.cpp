// A product taken from the design screen's catalog side panel, as a salesperson does it:
// the category card, the product card, the progress, the tap on the floor; against the
// demo content served by the devserver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "catalog/CategoryCards.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "products/CatalogProduct.h"
#include "products/ObjectProperties.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "tests/support/CatalogFixture.h"

using platform::GameObject;
using platform::Vector3;

namespace {

const std::string kObjectList = "InGameUI/RightPanel/ObjectsPanel/Content";
// Used in two ways: joined to the content folder to read the package's size, and compared whole
// with the logged requests, so it has to match the requested path exactly.
const std::string kPackage = "standartpaketler/url/nesne/sehpa_01.mpk";

class CatalogProductCardTest : public testsupport::CatalogFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    // A path that does not resolve counts as hidden, so false does not tell an absent panel from
    // an inactive one.
    static bool Shows(const std::string& path) {
        GameObject* g = platform::UiDriver::Resolve(path);
        return g && g->activeInHierarchy();
    }
    static std::string TextOf(const std::string& path) {
        std::string t;
        platform::UiDriver::TextOf(platform::UiDriver::Resolve(path), t);
        return t;
    }
    // The card of the open level whose caption reads `caption`.
    static GameObject* CardCaptioned(const std::string& caption) {
        GameObject* list = platform::UiDriver::Resolve(kObjectList);
        if (!list) return nullptr;
        for (int i = 0; i < list->transform()->childCount(); ++i) {
            GameObject* card = list->transform()->GetChild(i)->gameObject();
            std::string text;
            // A card already marked for destruction can still be among the list's children, and
            // its caption could match in place of the open level's card.
            if (card->IsDestroyRequested()) continue;
            if (platform::Transform* t = card->transform()->Find("Text"); t && platform::UiDriver::TextOf(t->gameObject(), text) && text == caption)
                return card;
        }
        return nullptr;
    }
    // The click goes to the card's "Texture" child. A failed ASSERT here leaves this helper but
    // not the calling test, which runs on.
    void PressCard(GameObject* card) {
        ASSERT_NE(card, nullptr);
        platform::Transform* face = card->transform()->Find("Texture");
        ASSERT_NE(face, nullptr);
        auto r = Ui().ClickObject(face->gameObject());
        ASSERT_TRUE(r.ok) << r.message;
    }
    // Relies on the take emptying the request log: the test expects 1 after the download and then
    // 0 for the second press.
    size_t PackageFetches() {
        auto requests = TakeContentRequests();
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), kPackage));
    }
};

}  // namespace

TEST_F(CatalogProductCardTest, TheCoffeeTableCardDownloadsOnceAndPlacesTheTableWhereTheFloorIsTapped) {
    // The language is saved before the store starts, since the cards are looked up below by their
    // Turkish captions.
    platform::StoredSettings::Instance().SetString("Dil", "TR");
    platform::StoredSettings::Instance().Save();
    StartStore();
    OpenDesignScene();
    // A 5 m by 4 m room to stand the table in.
    auto* shell = GameObject::Find("InAppartment")->GetComponent<Appartment>();
    shell->SetWallSet(std::make_shared<CornerList>(CornerList{{0, 0, 0}, {5, 0, 0}, {5, 0, 4}, {0, 0, 4}}));
    Step(2);
    // Furnished in 3D, as a salesperson does: the sketch no longer covers the floor.
    GameObject::Find("InGameUI")->GetComponent<AppartmentGUIScript>()->ChangeMode(true);
    Step(1);
    // Drops what was requested while the scene opened, so that the later count starts from here.
    TakeContentRequests();

    auto open = Ui().Click("InGameUI/RightPanelButtons/ObjectButton");
    ASSERT_TRUE(open.ok) << open.message;
    Step(2);
    PressCard(CardCaptioned("MASA"));
    Step(2);
    GameObject* item = CardCaptioned("Orta Sehpa");
    ASSERT_NE(item, nullptr);
    auto* text = item->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>();
    const auto orange = catalog::kCachedColour.ToColor();
    // The starting state matters: were the card already marked as cached, the same checks after
    // the download would prove nothing.
    EXPECT_NE(text->color, orange);
    EXPECT_NE(platform::StoredSettings::Instance().GetString("SHP-001"), "cached");

    // Slowed so that the overlay shows several steps of its percentage.
    auto size = std::filesystem::file_size(std::filesystem::path(MORVELA_BINARY_DIR) / "content/pre/Quarlin/furnitureapp_2018" / kPackage);
    // Twice the package's size, with a floor of 64: 1000 bytes give 2000, 10 bytes give 64. The
    // floor keeps an empty file from giving 0, the value that lifts the throttle below.
    Server().SetContentThrottle(std::max<std::size_t>(static_cast<std::size_t>(size) * 2, 64));
    PressCard(item);
    std::vector<int> steps;
    // The condition doubles as a sampler: each poll reads the percentage while the overlay shows,
    // and the wait ends when the placing panel appears.
    ASSERT_TRUE(WaitFor([&] {
        if (Shows("InGameUI/LoadingPanel")) {
            std::string t = TextOf("InGameUI/LoadingPanel/LoadingProcess");
            // The sign comes first, as in "%45": rfind from position 0 can match at the start
            // alone, and the digits are checked from index 1.
            EXPECT_EQ(t.rfind('%', 0), 0u) << t;
            EXPECT_GT(t.size(), 1u) << t;
            EXPECT_EQ(t.find_first_not_of("0123456789", 1), std::string::npos) << t;
            if (t.size() > 1 && t.find_first_not_of("0123456789", 1) == std::string::npos) {
                int v = std::atoi(t.c_str() + 1);
                // Repeats in a row are merged, so polls of 0, 0, 40, 40, 100 leave 0, 40, 100. A
                // drop would still be recorded and fail the sorted check.
                if (steps.empty() || steps.back() != v) steps.push_back(v);
            }
        }
        return Shows("InGameUI/InstantiatePanel");
    }));
    Server().SetContentThrottle(0);
    EXPECT_GE(steps.size(), 2u);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    for (int v : steps) EXPECT_TRUE(v >= 0 && v <= 100) << v;
    EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
    EXPECT_EQ(PackageFetches(), 1u);
    // Marked as on the device once downloaded, before the tap.
    EXPECT_EQ(text->color, orange);
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("SHP-001"), "cached");
    EXPECT_EQ(products::FindPlacedProduct("SHP-001"), nullptr);

    // The tap on the middle of the floor.
    Vector3 centre = shell->floor->GetComponent<platform::Renderer>()->bounds().center;
    // Aims at y -3, the height at which the table is expected to stand.
    Vector3 screen = platform::Camera::main()->WorldToScreenPoint({centre.x, -3, centre.z});
    auto tap = Ui().Press({screen.x, screen.y});
    ASSERT_TRUE(tap.ok) << tap.message;
    ASSERT_TRUE(WaitFor([] {
        GameObject* p = products::FindPlacedProduct("SHP-001");
        // Finding the product is not enough: its position is read next, so the wait also needs it
        // positioned.
        return p && p->GetComponent<ObjectProperties>()->positioned;
    }));
    GameObject* table = products::FindPlacedProduct("SHP-001");
    EXPECT_NEAR(table->transform()->position().x, centre.x, 0.05);
    EXPECT_NEAR(table->transform()->position().z, centre.z, 0.05);
    EXPECT_NEAR(table->transform()->position().y, -3, 1e-4);
    EXPECT_FALSE(Shows("InGameUI/InstantiatePanel"));

    // The same card again, from the open level: the package in hand, nothing fetched.
    Step(2);
    GameObject* again = CardCaptioned("Orta Sehpa");
    // The very same object, not a rebuilt card with an equal caption; the text pointer taken from
    // it earlier is read again below.
    ASSERT_EQ(again, item);
    PressCard(again);
    ASSERT_TRUE(WaitFor([] { return Shows("InGameUI/InstantiatePanel"); }));
    EXPECT_EQ(PackageFetches(), 0u);
    EXPECT_EQ(text->color, orange);
}
