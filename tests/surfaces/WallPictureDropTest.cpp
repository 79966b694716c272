// A wall picture picked from the gallery and its preview dragged onto a wall through the UI
// driver: the wall takes the carried "WallTexture" look and keeps the picture's bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "editor/GUIScript.h"
#include "platform/device/Device.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::GameObject;

namespace {

class WallPictureDropTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        // The content folder comes from the build tree, not from the fixture's own choice.
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
};

TEST_F(WallPictureDropTest, PickedWallPictureDraggedOntoAWallBecomesItsLook) {
    const testsupport::TempDir folder;
    // 64 * 48 = 3072 pixels of one opaque colour; EncodePng gets the same width and height, which
    // must match the vector's size.
    const std::vector<platform::Color32> pixels(64 * 48, platform::Color32(90, 140, 200, 255));
    const auto png = platform::image::EncodePng(64, 48, pixels, false);
    // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    const auto file = folder.Write("duvar.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    auto* import = GameObject::Find("DirectoryPanel")->GetComponent<DirectoryHandler>();
    // Set before the panel opens, so that the pick it starts has a picture to return.
    platform::Device::Current().SetNextPickedPicture(file);
    import->OpenDirectoryPanel(false);
    Step(2);
    // Asserted, not just expected, since WallTexture is dereferenced further down.
    ASSERT_TRUE(import->WallTexture);
    import->FileTexture->SetActive(true);
    Step(1);

    // The wall farthest from the camera, in the middle of the view.
    GameObject* wall = nullptr;
    // With a strict comparison from 0, the first of several equally distant walls wins, and a wall
    // exactly at the camera would not be chosen.
    float best = 0;
    const auto camera = platform::Camera::main()->transform()->position();
    for (GameObject* w : Walls()) {
        const float d = platform::Vector3::Distance(w->transform()->position(), camera);
        if (d > best) best = d, wall = w;
    }
    ASSERT_NE(wall, nullptr);
    DragCardTo(import->FileTexture.get(), PointOf(wall));
    auto* look = wall->GetComponent<MaterialChanged>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->materialURL, "WallTexture");
    ASSERT_TRUE(look->WallImageCode);
    // Both sides are dereferenced, so this compares the picture data and not the holders.
    EXPECT_EQ(*look->WallImageCode, *import->WallTexture);
    auto material = wall->GetComponent<platform::Renderer>()->sharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->mainTexture(), import->FileTexture->GetComponent<platform::RawImage>()->texture);
    EXPECT_EQ(Gui()->tasiyici, nullptr) << "the release ends the drag";
}

}  // namespace
