// The texture detail panel pressed through the UI driver against the demo content: its
// link opens only the opened texture's own page, and its switch and sliders give a
// dropped texture the hand-set tiling.
#include <gtest/gtest.h>

#include "editor/GUIScript.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/SceneBuilding.h"
#include "surfaces/TextureCardDrag.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::GameObject;
using platform::Vector2;

namespace {

const char* kPanel = "InGameUI/TextureDetailPanel";

class TextureDetailPanelTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }

    static GameObject* At(const std::string& path) { return platform::UiDriver::Resolve(path); }
    static std::string Text(const std::string& path) {
        std::string t;
        platform::UiDriver::TextOf(At(path), t);
        return t;
    }
    static platform::Animator* Slide() { return At(kPanel)->GetComponent<platform::Animator>(); }
    // The panel rests open: its controller asks for "Open" and the slide has arrived.
    bool Settle() {
        return Until([] { return !Slide()->IsInTransition(); });
    }
    // A screen point along a slider for a value of its range.
    static Vector2 SliderPoint(platform::Slider* s, float value) {
        platform::Canvas::ForceUpdateCanvases();
        auto c = s->rectTransform()->GetWorldCorners();
        const float t = (value - s->minValue()) / (s->maxValue() - s->minValue());
        return {c[0].x + (c[2].x - c[0].x) * t, (c[0].y + c[2].y) / 2};
    }
};

}  // namespace

// The link opens the page of the texture last opened, never an earlier one's.
TEST_F(TextureDetailPanelTest, LinkOpensOnlyTheOpenedTexturesPage) {
    struct Case {
        const char* page;
        bool opens;
    } cases[] = {{"https://ornek.test/doku/mavi", true}, {"", false}, {"https://ornek.test/doku/bej", true}};
    GameObject* ui = At("InGameUI");
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.page);
        GameObject* card = scenes::ui::MakeRect(ui, "PageCard" + std::to_string(++n), {20, 420, 140, 140}, true);
        auto* r = card->AddComponent<TextureProperties>();
        r->MaterialAddress = "boya_mavi";
        r->kodu = "DVR-MAVI";
        r->Version = 1;
        r->urunSayfaURL = k.page;
        scenes::ui::MakeButton(card, "DetailButton", {90, 90, 48, 48}, "i");
        Step(2);
        ASSERT_TRUE(Ui().Click("InGameUI/PageCard" + std::to_string(n) + "/DetailButton").ok);
        ASSERT_TRUE(Settle());
        const auto before = platform::Device::Current().openedUrls();
        ASSERT_TRUE(Ui().Click(std::string(kPanel) + "/LinkToURL/Button").ok);
        const auto& after = platform::Device::Current().openedUrls();
        if (k.opens) {
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.back(), k.page);
        } else {
            EXPECT_EQ(after.size(), before.size());
        }
        ASSERT_TRUE(Ui().Click(std::string(kPanel) + "/CloseButton").ok);
        ASSERT_TRUE(Settle());
        card->SetActive(false);
    }
}

// Hand-set tiling is switched on in the panel: the sliders pressed there set the tiling
// and offset of the next drop of that card, and the switch pressed off again gives the
// catalog tiling back.
TEST_F(TextureDetailPanelTest, SwitchAndSlidersGiveTheDroppedTextureHandSetTiling) {
    GameObject* ui = At("InGameUI");
    GameObject* card = scenes::ui::MakeRect(ui, "PaintCard", {20, 420, 140, 140}, true);
    auto* r = card->AddComponent<TextureProperties>();
    r->MaterialAddress = "boya_mavi";
    r->kodu = "DVR-MAVI";
    r->Dokular = DokuEnum::Duvar;
    r->Version = 1;
    scenes::ui::MakeButton(card, "DetailButton", {90, 90, 48, 48}, "i");
    surfaces::MakeTextureCardDraggable(card);
    Step(2);
    ASSERT_TRUE(Ui().Click("InGameUI/PaintCard/DetailButton").ok);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Until([&] { return r->material != nullptr; }));

    const std::string panel = kPanel;
    ASSERT_TRUE(Ui().Click(panel + "/UseTilingToggle").ok);
    EXPECT_TRUE(r->useTilingToggle);
    ASSERT_TRUE(Ui().Press(SliderPoint(Gui()->tilingSlider.get(), 25)).ok);
    ASSERT_TRUE(Ui().Press(SliderPoint(Gui()->offsetXSlider.get(), 3)).ok);
    ASSERT_TRUE(Ui().Press(SliderPoint(Gui()->offsetYSlider.get(), 2)).ok);
    struct Caption {
        const char* path;
        const char* text;
    } captions[] = {{"/TilingSlider/NavigationText 1", "2.50"},
                    {"/OffsetXSlider/NavigationText 1", "3.0"},
                    {"/OffsetYSlider/NavigationText 1", "2.0"}};
    for (const Caption& c : captions) EXPECT_EQ(Text(panel + c.path), c.text) << c.path;

    // The wall farthest from the camera, which no other wall hides.
    GameObject* wall = nullptr;
    const platform::Vector3 eye = platform::Camera::main()->transform()->position();
    for (GameObject* w : Walls())
        if (!wall || platform::Vector3::Distance(w->transform()->position(), eye) >
                         platform::Vector3::Distance(wall->transform()->position(), eye))
            wall = w;
    DragCardTo(card, PointOf(wall));
    auto m = wall->GetComponent<platform::Renderer>()->sharedMaterial();
    // The package's wall paint is tiled (1, 1).
    EXPECT_NEAR(m->mainTextureScale().x, 2.5f, 1e-4);
    EXPECT_NEAR(m->mainTextureOffset().x, 3, 1e-4);
    EXPECT_NEAR(m->mainTextureOffset().y, 2, 1e-4);

    // Switched off again, the next drop takes the paint's own tiling.
    ASSERT_TRUE(Ui().Click(panel + "/UseTilingToggle").ok);
    EXPECT_FALSE(r->useTilingToggle);
    DragCardTo(card, PointOf(wall));
    m = wall->GetComponent<platform::Renderer>()->sharedMaterial();
    EXPECT_NEAR(m->mainTextureScale().x, 1.f, 1e-4);
    EXPECT_NEAR(m->mainTextureOffset().x, 0, 1e-4);
}
