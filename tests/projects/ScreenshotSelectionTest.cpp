// A screenshot taken through the screenshot panel while a placed product is selected: the
// product is deselected the whole way, so the gallery picture shows it in its own colours
// and it stays untinted once the interface is back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/Device.h"
#include "platform/render/Renderer.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "projects/Screenshots.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::Color;
using platform::GameObject;

namespace {

class ScreenshotSelectionTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    static std::vector<Color> Colours(GameObject* product) {
        std::vector<Color> out;
        for (auto* r : product->GetComponentsInChildren<platform::Renderer>(true))
            for (const auto& m : r->sharedMaterials()) out.push_back(m->color());
        return out;
    }
    // Takes a screenshot with the panel's buttons and returns the saved picture.
    std::shared_ptr<platform::Texture2D> Shoot() {
        const size_t before = Gallery();
        EXPECT_TRUE(Ui().Click("InGameUI/ScreenshotButton").ok);
        EXPECT_TRUE(Ui().Click("InGameUI/SavePicturePanel/SaveToGallery").ok);
        EXPECT_TRUE(Until([&] { return Gallery() > before; }));
        auto* shots = GameObject::Find("SCRIPTS")->GetComponent<DemoScript>();
        return platform::Device::LoadPicture(shots->lastSaved, 0);
    }
    static size_t Gallery() {
        const auto album = platform::Device::GalleryFolder() / DemoScript::kAlbum;
        if (!std::filesystem::exists(album)) return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(album), {}));
    }
    static platform::Color32 PixelAt(const platform::Texture2D& p, platform::Vector2 at) {
        return p.pixels32()[static_cast<size_t>(at.y) * p.width() + static_cast<size_t>(at.x)];
    }
};

}  // namespace

TEST_F(ScreenshotSelectionTest, TheSelectedProductIsShownAndLeftInItsOwnColours) {
    platform::Vector3 c = FloorCentre();
    GameObject* sofa = Place("koltuk_01", "KLT-001", c.x, c.z);
    ASSERT_NE(sofa, nullptr);
    Touch()->DeselectObject();
    Step(2);
    const std::vector<Color> own = Colours(sofa);
    const platform::Vector2 at = PointOf(sofa);
    // The same view unselected, as the reference.
    auto plain = Shoot();
    ASSERT_TRUE(plain);
    RunFor(1.1);

    ASSERT_TRUE(Ui().Press(at).ok);
    Step(1);
    ASSERT_EQ(Touch()->selectedObject.get(), sofa);
    ASSERT_NE(Colours(sofa), own);
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(Touch()->selectedObject.get(), nullptr);
    EXPECT_EQ(sofa->GetComponent<ObjectSelected>(), nullptr);
    const platform::Color32 a = PixelAt(*plain, at), b = PixelAt(*shot, at);
    for (auto [x, y] : {std::pair{a.r, b.r}, {a.g, b.g}, {a.b, b.b}}) EXPECT_NEAR(int(x), int(y), 3);
    // The interface comes back over a sofa that stays in its own colours.
    RunFor(1.1);
    EXPECT_TRUE(platform::UiDriver::IsVisible(platform::UiDriver::Resolve("InGameUI/ScreenshotButton")));
    EXPECT_EQ(Colours(sofa), own);
}
