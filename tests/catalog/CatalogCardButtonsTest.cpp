// The corner buttons of the browsed catalog cards in the designer against the demo
// content, pressed through the UI driver: a product card's opens the product details, a
// fabric card's opens the texture detail panel on that fabric and downloads it.
#include <gtest/gtest.h>

#include "editor/GUIScript.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/CatalogFixture.h"

using platform::GameObject;

namespace {

const std::string kPanel = "InGameUI/TextureDetailPanel";

class CatalogCardButtonsTest : public testsupport::CatalogFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        CatalogFixture::SetUp();
        platform::StoredSettings::Instance().SetString("Dil", "TR");
        platform::StoredSettings::Instance().Save();
        StartStore();
        OpenDesignScene();
    }

    static GameObject* At(const std::string& path) { return platform::UiDriver::Resolve(path); }
    static std::string TextAt(const std::string& path) {
        std::string t;
        platform::UiDriver::TextOf(At(path), t);
        return t;
    }
    static GUIScript* Gui() { return GameObject::Find("SCRIPTS")->GetComponent<GUIScript>(); }
    // The card under the list whose caption reads caption, once it is there.
    GameObject* Card(const std::string& list, const std::string& caption) {
        GameObject* found = nullptr;
        WaitFor([&] {
            GameObject* content = At(list);
            for (int i = 0; content && i < content->transform()->childCount(); ++i) {
                GameObject* c = content->transform()->GetChild(i)->gameObject();
                platform::Transform* t = c->transform()->Find("Text");
                auto* text = t ? t->gameObject()->GetComponent<platform::Text>() : nullptr;
                if (!c->IsDestroyRequested() && c->activeInHierarchy() && text && text->text == caption) found = c;
            }
            return found != nullptr;
        });
        return found;
    }
    void Press(GameObject* card, const char* child) {
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(Ui().ClickObject(card->transform()->Find(child)->gameObject()).ok) << child;
        Step(2);
    }
    // The panel rests where its controller asks; true when that is on the screen.
    bool PanelRestsOpen() {
        auto* slide = At(kPanel)->GetComponent<platform::Animator>();
        // A controller never enabled holds the panel where it was built, off the screen.
        if (!slide->enabled()) return false;
        EXPECT_TRUE(WaitFor([&] { return !slide->IsInTransition(); }));
        platform::Canvas::ForceUpdateCanvases();
        auto corners = platform::GetRectTransform(At(kPanel))->GetWorldCorners();
        return corners[0].x >= 0 && corners[2].x <= 1920;
    }
};

}  // namespace

// A browsed product card: its button opens the details on that product, while a press
// on its picture still starts placing it.
TEST_F(CatalogCardButtonsTest, ProductCardsButtonOpensItsDetails) {
    ASSERT_TRUE(Ui().Click("InGameUI/RightPanelButtons/ObjectButton").ok);
    Step(2);
    const std::string list = "InGameUI/RightPanel/ObjectsPanel/Content";
    Press(Card(list, "MASA"), "Texture");
    GameObject* table = Card(list, "Orta Sehpa");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(platform::UiDriver::IsVisible(At("InGameUI/ObjectsDetailPanel")));
    Press(table, "DetailButton");
    ASSERT_TRUE(WaitFor([&] { return platform::UiDriver::IsVisible(At("InGameUI/ObjectsDetailPanel")); }));
    EXPECT_EQ(TextAt("InGameUI/ObjectsDetailPanel/KoduObjectText"), "SHP-001");
    EXPECT_EQ(TextAt("InGameUI/ObjectsDetailPanel/BrandNameObjectText"), "Orta Sehpa");
    // The details placed nothing; the card's picture still starts the placing.
    EXPECT_FALSE(platform::UiDriver::IsVisible(At("InGameUI/InstantiatePanel")));
    Press(table, "Texture");
    EXPECT_TRUE(WaitFor([&] { return platform::UiDriver::IsVisible(At("InGameUI/InstantiatePanel")); }));
}

// A browsed fabric card: its button opens the detail panel on the fabric's texts, sets
// the tiling back to the fabric's own, and downloads the fabric so a drag carries it;
// the switch pressed there is kept in that card's record; the close button slides it out.
TEST_F(CatalogCardButtonsTest, FabricCardsButtonOpensTheTextureDetailPanel) {
    ASSERT_TRUE(Ui().Click("InGameUI/RightPanelButtons/TextureButton").ok);
    Step(2);
    const std::string list = "InGameUI/RightPanel/TexturesPanel/Content";
    Press(Card(list, "KUMAS"), "Texture");
    GameObject* card = Card(list, "Keten Bej");
    ASSERT_NE(card, nullptr);
    auto* record = card->GetComponent<TextureProperties>();
    EXPECT_FALSE(PanelRestsOpen());

    // A hand-set value left from another texture goes back to the fabric's own tiling.
    Gui()->tilingSlider->SetValue(30);
    ASSERT_EQ(TextAt(kPanel + "/TilingSlider/NavigationText 1"), "3.00");
    Press(card, "DetailButton");
    EXPECT_TRUE(PanelRestsOpen());
    struct Shown {
        const char* path;
        const char* text;
    } shown[] = {{"/KoduText", "KTN-BEJ"}, {"/DokuAdiText", "Keten Bej"}, {"/TilingSlider/NavigationText 1", "1"}};
    for (const Shown& s : shown) EXPECT_EQ(TextAt(kPanel + s.path), s.text) << s.path;
    EXPECT_EQ(Gui()->tilingSlider->value(), 10);
    EXPECT_FALSE(Gui()->useTilingToggle->isOn());
    ASSERT_TRUE(WaitFor([&] { return record->material != nullptr && Gui()->tasiyici == record->material; }));

    ASSERT_TRUE(Ui().Click(kPanel + "/UseTilingToggle").ok);
    EXPECT_TRUE(record->useTilingToggle);
    ASSERT_TRUE(Ui().Click(kPanel + "/CloseButton").ok);
    EXPECT_FALSE(PanelRestsOpen());
    // Opened again, the panel shows the card's switch as the card keeps it.
    Press(card, "DetailButton");
    EXPECT_TRUE(PanelRestsOpen());
    EXPECT_TRUE(Gui()->useTilingToggle->isOn());
}
