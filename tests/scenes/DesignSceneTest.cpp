#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/ScriptRunner.h"
#include "platform/render/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;

namespace {

class DesignSceneTest : public testsupport::DesignSceneFixture {};

platform::Rect WorldRect(const platform::Selectable* s) {
    auto c = s->rectTransform()->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

}  // namespace

TEST_F(DesignSceneTest, TheWellKnownObjectsAreThere) {
    LoadDesignScene();
    for (const char* path : {"SCRIPTS", "SCRIPTS/TranslationPackage", "InGameUI", "InGameUI/SketchAppartment",
                             "InAppartment", "Walls", "SceneObjects", "SceneObjects/StartScene", "Main Camera",
                             "ApplicationHistory", "BackgroundImage", "DirectoryPanel", "floor"})
        EXPECT_NE(GameObject::Find(path), nullptr) << path;
    GameObject* start = GameObject::Find("SceneObjects/StartScene");
    EXPECT_TRUE(start->CompareTag("Scene"));
    EXPECT_EQ(GameObject::Find("floor")->layer(), 29);
    // Five scene units to the metre, unturned, the floor where placed products stand.
    Appartment* shell = Shell();
    EXPECT_EQ(shell->transform()->lossyScale(), platform::Vector3(5, 5, 5));
    EXPECT_EQ(shell->transform()->rotation(), platform::Quaternion::identity());
    EXPECT_EQ(start->GetComponentInChildren<Appartment>(), shell);
    shell->SetWallSet(std::make_shared<CornerList>(CornerList{{0, 0, 0}, {4, 0, 0}, {4, 0, 3}}));
    EXPECT_NEAR(GameObject::Find("floor")->transform()->position().y, -3, 1e-4);
    EXPECT_EQ(GameObject::Find("Walls")->transform()->GetChild(0)->gameObject()->layer(), 10);
    EXPECT_TRUE(GameObject::Find("Walls")->transform()->GetChild(0)->gameObject()->CompareTag("Wall"));
}

// Controls that show together never overlap, so a press meant for one reaches it.
TEST_F(DesignSceneTest, NoTwoControlsOfAViewOverlap) {
    LoadDesignScene();
    auto check = [](const std::vector<const char*>& groups) {
        platform::Canvas::ForceUpdateCanvases();
        std::vector<platform::Selectable*> controls;
        for (const char* path : groups)
            for (auto* s : GameObject::Find("InGameUI")->transform()->Find(path)->gameObject()
                               ->GetComponentsInChildren<platform::Selectable>())
                controls.push_back(s);
        ASSERT_FALSE(controls.empty());
        for (size_t i = 0; i < controls.size(); ++i) {
            platform::Rect a = WorldRect(controls[i]);
            EXPECT_GE(a.x, 0.f);
            EXPECT_GE(a.y, 0.f);
            EXPECT_LE(a.x + a.width, 1920.f);
            EXPECT_LE(a.y + a.height, 1080.f);
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(a.Overlaps(WorldRect(controls[j])))
                    << controls[i]->gameObject()->name() << " and " << controls[j]->gameObject()->name();
        }
    };
    check({"GridnWalls", "ModeButtons", "CloseButton", "RightPanelButtons"});
    Modes()->ChangeMode(true);
    check({"BottomPanel", "SideButtons", "ModeButtons", "CloseButton", "RightPanelButtons"});
}

// The demo's design part, as tools/run.sh runs it from the design scene.
TEST_F(DesignSceneTest, TheDemoSketchesAnLShapedRoomAndWritesAPictureOfIt) {
    platform::RegisterUiDriverCommands();
    std::ifstream file(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/design.script");
    ASSERT_TRUE(file);
    // Up to the catalog side panel, which needs the store's catalog (its own test runs
    // the whole script with the store).
    std::stringstream whole;
    whole << file.rdbuf();
    std::string text = whole.str();
    text = text.substr(0, text.find("# The catalog side panel"));
    std::stringstream script;
    script << "load-scene Non_AR_Morvela\n" << text << "quit\n";
    std::filesystem::path out = DataDir() / "run-output";
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    std::ostringstream printed;
    platform::ScriptRunner runner(Engine(), [this] { Step(); }, printed);
    ASSERT_TRUE(runner.RunText(script.str(), "design.script")) << runner.error();
    unsetenv("OUT");
    EXPECT_TRUE(runner.quitRequested());
    EXPECT_NE(printed.str().find("15.00m²"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("capture " + (out / "room.png").string()), std::string::npos) << printed.str();

    // The room: six walls around the L's corners in metres.
    const CornerList corners = {{0, 0, 0}, {5, 0, 0}, {5, 0, 2}, {2.5f, 0, 2}, {2.5f, 0, 4}, {0, 0, 4}};
    ASSERT_EQ(Shell()->wallSet()->size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
        EXPECT_LT(((*Shell()->wallSet())[i] - corners[i]).magnitude(), 1e-4f) << i;
    EXPECT_TRUE(Modes()->DesignMode);

    auto bytes = platform::DataFolder::ReadBytes(out / "room.png");
    ASSERT_TRUE(bytes.has_value());
    auto picture = platform::image::Decode(*bytes);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 1920);
    EXPECT_EQ(picture->height, 1080);
    // The floor's two wood tones show in the middle of the picture.
    int wood = 0;
    for (int y = 300; y < 800; y += 4)
        for (int x = 600; x < 1300; x += 4) {
            const auto& p = picture->pixels[static_cast<size_t>(y) * 1920 + x];
            if (p.r > p.b + 40 && p.g > p.b + 20) ++wood;
        }
    EXPECT_GT(wood, 1000);
}
