/*
 * Both tests load the design scene through the fixture and then inspect its live objects. The
 * first finds objects by path, checks their tags, layers and scale, and gives the room shell a
 * three-corner outline to see what walls come of it. The second gathers the controls of a view,
 * turns their corners into rectangles and compares them pair by pair on a 1920 by 1080 screen. The
 * scene has to be loaded before the first lookup.
 */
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

// Takes corner 0 as lower left and corner 2 as upper right, so corners (10, 20) and (110, 60) give
// a rectangle 100 wide and 40 high.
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
    // The old root is found by name until the frame ends; the shell holds the new one.
    ASSERT_TRUE(shell->wallsGO);
    // Three corners make a closed outline, so the wall from the last corner back to the first
    // counts too. The assertion also guards the GetChild(0) calls below.
    ASSERT_EQ(shell->wallsGO->children().size(), 3u);
    EXPECT_EQ(shell->wallsGO->transform()->GetChild(0)->gameObject()->layer(), 10);
    EXPECT_TRUE(shell->wallsGO->transform()->GetChild(0)->gameObject()->CompareTag("Wall"));
}

// Controls that show together never overlap, so a press meant for one reaches it.
TEST_F(DesignSceneTest, NoTwoControlsOfAViewOverlap) {
    LoadDesignScene();
    // A failed ASSERT leaves only this lambda, so the check of the other view still runs.
    auto check = [](const std::vector<const char*>& groups) {
        platform::Canvas::ForceUpdateCanvases();
        std::vector<platform::Selectable*> controls;
        for (const char* path : groups)
            for (auto* s : GameObject::Find("InGameUI")->transform()->Find(path)->gameObject()
                               ->GetComponentsInChildren<platform::Selectable>())
                controls.push_back(s);
        // An empty list would pass the loops below without comparing anything.
        ASSERT_FALSE(controls.empty());
        for (size_t i = 0; i < controls.size(); ++i) {
            platform::Rect a = WorldRect(controls[i]);
            EXPECT_GE(a.x, 0.f);
            EXPECT_GE(a.y, 0.f);
            EXPECT_LE(a.x + a.width, 1920.f);
            EXPECT_LE(a.y + a.height, 1080.f);
            // Starting at i + 1 compares each pair once and no control with itself.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(a.Overlaps(WorldRect(controls[j])))
                    << controls[i]->gameObject()->name() << " and " << controls[j]->gameObject()->name();
        }
    };
    check({"GridnWalls", "ModeButtons", "CloseButton", "RightPanelButtons"});
    Modes()->ChangeMode(true);
    Step(2);
    check({"BottomPanel", "SideButtons", "ModeButtons", "CloseButton", "RightPanelButtons", "ZoomButtons",
           "SettingsButton", "infoButton", "InfoTexturesInObjectButton", "ShowAndHideicon", "roomcreateButton"});
}

