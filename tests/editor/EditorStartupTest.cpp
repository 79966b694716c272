/*
 * Checks what the design scene has set up once it is loaded, and how its layout follows the screen
 * afterwards. The kiosk and offer flags, the user type and the kept repository state are static or
 * outlive a scene, so the tests set them before the load and read the result after it. The layout
 * tests then change one input, such as the room creation panel or the device orientation, and step
 * frames, because the scene reacts to such a change in a later frame and not in the setter. The
 * last test walks the kiosk's controls through the UI driver.
 */
#include <gtest/gtest.h>

#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/AppartmentGUIScript.h"
#include "scenes/ARDesignScene.h"
#include "tests/support/ControlWalk.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;
using platform::ScreenOrientation;

namespace {

class EditorStartupTest : public testsupport::DesignSceneFixture {
protected:
    // Dereferences the result of At() directly, so the path must name an object of the loaded
    // scene.
    bool Active(const char* path) const { return At(path)->activeSelf(); }
    // Returns the state of the one "Repository" object and creates it when there is none. Each
    // case of the start-up test calls this again, so looking it up first avoids a second object
    // with the same name. DontDestroyOnLoad is needed because the state is written before
    // LoadDesignScene() and must still be there when the scene starts.
    static RepositoryState& KeptStore() {
        if (GameObject* g = GameObject::Find("Repository")) return g->GetComponent<Repository>()->State();
        GameObject* g = GameObject::Create("Repository");
        platform::DontDestroyOnLoad(g);
        return g->AddComponent<RoomRepository>()->State();
    }
};

}  // namespace

TEST_F(EditorStartupTest, StartingMarksTheSessionAndFitsTheScreenToTheUser) {
    struct Case {
        const char* name;
        const char* userType;
        bool skipScene;
        const char* version;
        bool showCase, details;
    };
    // The showcase button depends on the user type alone, and the two detail controls on SkipScene
    // alone. The version prefix needs both: a StoreClerk gets "P", but a StoreClerk with SkipScene
    // gets the "U" of an end user.
    const Case cases[] = {
        {"salesperson", "StoreClerk", false, "P 1.0.0", true, true},
        {"end user", "User", false, "U 1.0.0", false, true},
        {"quick decoration", "StoreClerk", true, "U 1.0.0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both inputs are written in every pass, since the values of the previous case would
        // otherwise carry over into the next load.
        ZAV::Integration::ZAVConnectionPool::UserType = c.userType;
        KeptStore().SkipScene = c.skipScene;
        // This object survives the scene change by itself, so its absence afterwards shows that
        // the start-up removed it. The check goes through a Ref, which turns false when its object
        // is destroyed; the raw pointer would not.
        GameObject* wait = GameObject::Create("PleaseWait");
        platform::DontDestroyOnLoad(wait);
        platform::Ref<GameObject> waitRef(wait);
        LoadDesignScene();
        EXPECT_FALSE(waitRef);
        EXPECT_EQ(Gui()->VersionText->text, c.version);
        EXPECT_EQ(Active("InGameUI/SideButtons/ShowCaseButton"), c.showCase);
        EXPECT_EQ(Active("InGameUI/SideButtons/DetailedInfo"), c.details);
        EXPECT_EQ(Active("InGameUI/SideButtons/ObjectInfoPanel"), c.details);
        EXPECT_EQ(platform::Screen::sleepTimeout(), platform::SleepTimeout::NeverSleep);
    }
    // A second StoredSettings opened on the same file, so the two values must have reached the
    // disk and not just the running settings.
    platform::StoredSettings onDisk(DataDir() / platform::StoredSettings::FileName);
    EXPECT_EQ(onDisk.GetString("Status"), "loggedIn");
    EXPECT_EQ(onDisk.GetInt("girisYaptimMi"), 1);
}

TEST_F(EditorStartupTest, TheCollisionTableOfTheFirst25LayersIsSnapshot) {
    platform::Physics::IgnoreLayerCollision(3, 4, true);
    platform::Physics::IgnoreLayerCollision(26, 27, true);
    LoadDesignScene();
    // Both pairs are switched back after the load, so a true entry below can only come from a copy
    // taken while the scene started, not from a live query.
    platform::Physics::IgnoreLayerCollision(3, 4, false);
    platform::Physics::IgnoreLayerCollision(26, 27, false);
    const auto& m = Gui()->CollisionMatrix;
    EXPECT_TRUE(m[3][4]);
    // Only (3, 4) was set; the mirrored entry has to be recorded too.
    EXPECT_TRUE(m[4][3]);
    EXPECT_FALSE(m[10][11]);
    // The pair 26/27 was ignored during the load, yet reads false. The matrix must still be large
    // enough to be indexed there.
    EXPECT_FALSE(m[26][27]) << "layers above 24 are not recorded";
}

TEST_F(EditorStartupTest, AKioskOpensOnAFiveByThreeRoomInThreeD) {
    Assets::ModuleConfiguration::KIOSK_Mod = true;
    LoadDesignScene();
    // The corners span x from 2 to 7 and z from 2 to 5, which gives the 5 by 3 room, and four
    // corners make the four walls counted below.
    const CornerList expected = {{7, 0, 5}, {2, 0, 5}, {2, 0, 2}, {7, 0, 2}};
    EXPECT_EQ(*Shell()->wallSet(), expected);
    GameObject* walls = Shell()->wallsGO.get();
    // Fatal, because with no children the loop below would pass without checking a wall.
    ASSERT_EQ(walls->children().size(), 4u);
    for (const auto& wall : walls->children()) EXPECT_FALSE(wall->activeSelf()) << "the kiosk hides the walls";
    EXPECT_FALSE(Shell()->ceiling->activeSelf());
    EXPECT_TRUE(Modes()->DesignMode);
    EXPECT_TRUE(Active("InGameUI/BottomPanel"));
    EXPECT_FALSE(Active("InGameUI/SketchAppartment"));
}

TEST_F(EditorStartupTest, TheScreenTurnsToPortraitOnlyWhileARoomIsBeingCreated) {
    LoadDesignScene();
    GameObject* create = At("InGameUI/RoomCreatePanel");
    // The panel is still closed here, so the turned device must leave the screen in landscape.
    platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait);
    Step(2);
    EXPECT_EQ(platform::Screen::orientation(), ScreenOrientation::LandscapeLeft);

    create->SetActive(true);
    // The frame between opening the panel and turning the device lets the scene allow portrait
    // first; the next line expects the turn to be accepted.
    Step();
    EXPECT_TRUE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
    Step();
    EXPECT_EQ(platform::Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_FALSE(platform::Screen::autorotateToPortraitUpsideDown());

    // The device is not turned back: closing the panel alone has to bring the screen to landscape.
    create->SetActive(false);
    Step();
    EXPECT_EQ(platform::Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(EditorStartupTest, TheOfferScreenStaysInLandscape) {
    Assets::ModuleConfiguration::OFFER_Scene = true;
    LoadDesignScene();
    // The panel is open, the condition that allows portrait in the previous test, so the refused
    // turn below comes from the offer flag.
    At("InGameUI/RoomCreatePanel")->SetActive(true);
    Step();
    EXPECT_FALSE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
    Step();
    EXPECT_EQ(platform::Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(Gui()->VersionText->text.empty()) << "the offer screen skips the design start-up";
}

// The layout table, column by column, in the 3D view.
TEST_F(EditorStartupTest, TheLayoutFollowsTheOrientation) {
    LoadDesignScene();
    GUIScript* gui = Gui();
    Modes()->ChangeMode(true);
    GameObject* create = At("InGameUI/RoomCreatePanel");
    auto* scaler = At("InGameUI")->GetComponent<platform::CanvasScaler>();
    auto sprite = [](const platform::Ref<GameObject>& g) { return g->GetComponent<platform::Image>()->sprite; };
    // Reads x only, so a scale that differs between the axes would go unnoticed.
    auto scale = [](const platform::Ref<GameObject>& g) { return g->transform()->localScale().x; };

    Step();
    // The scaler follows the creation panel and not the orientation: 0 while it is closed, 0.5
    // while it is open in landscape as well as in portrait.
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.f);
    EXPECT_TRUE(gui->BackgroundModeButtonHorizontal->activeSelf());
    EXPECT_FALSE(gui->BackgroundModeButtonVertical->activeSelf());
    EXPECT_TRUE(gui->ObjectCode->activeSelf());
    EXPECT_EQ(sprite(gui->roomCreatePanel), gui->backgroundLandscape);
    EXPECT_EQ(sprite(gui->FirstStartPanel), gui->backgroundLandscapeLoading);
    EXPECT_FLOAT_EQ(scale(gui->ObjectsDetailPanel), 1.f);
    EXPECT_FLOAT_EQ(scale(gui->ObjectsDetailPanelMask), 1.f);
    // The photo button moves to the bar: the vertical one takes the offer button's place.
    EXPECT_TRUE(gui->PhotoButtonHorizontal->activeSelf());
    EXPECT_FALSE(gui->PhotoButtonVertical->activeSelf());
    // The two positions are swapped in landscape and go back to their own buttons in portrait,
    // where the vertical photo button sits at PhotoPosition.
    EXPECT_EQ(gui->PhotoButtonVertical->transform()->localPosition(), gui->OfferPosition);
    EXPECT_EQ(gui->OfferButton->transform()->localPosition(), gui->PhotoPosition);
    EXPECT_TRUE(gui->Logo->activeSelf());

    create->SetActive(true);
    Step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
    EXPECT_FALSE(gui->RoomCreateVertical->activeSelf());
    EXPECT_TRUE(gui->RoomCreateHorizontal->activeSelf());
    // Fatal, since every portrait expectation below depends on the turn being accepted.
    ASSERT_TRUE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
    Step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
    EXPECT_TRUE(gui->RoomCreateVertical->activeSelf());
    EXPECT_FALSE(gui->RoomCreateHorizontal->activeSelf());
    EXPECT_FALSE(gui->BackgroundModeButtonHorizontal->activeSelf());
    EXPECT_TRUE(gui->BackgroundModeButtonVertical->activeSelf());
    EXPECT_FALSE(gui->ObjectCode->activeSelf());
    EXPECT_FALSE(gui->ObjectInfo->activeSelf());
    EXPECT_EQ(sprite(gui->roomCreatePanel), gui->backgroundPortrait);
    EXPECT_EQ(sprite(gui->FirstStartPanel), gui->backgroundPortraitLoading);
    EXPECT_FLOAT_EQ(scale(gui->ObjectsDetailPanel), 0.5f);
    EXPECT_FLOAT_EQ(scale(gui->ObjectsDetailPanelMask), 2.f);
    EXPECT_FALSE(gui->PhotoButtonHorizontal->activeSelf());
    EXPECT_TRUE(gui->PhotoButtonVertical->activeSelf());
    EXPECT_EQ(gui->PhotoButtonVertical->transform()->localPosition(), gui->PhotoPosition);
    EXPECT_EQ(gui->OfferButton->transform()->localPosition(), gui->OfferPosition);
    EXPECT_FALSE(gui->Logo->activeSelf());

    // Back in landscape with the photo background on: the vertical arrangement, the logo left alone.
    create->SetActive(false);
    // All three changes come before a single Step(). A frame in plain landscape would switch the
    // logo on, as checked at the start, and it could then no longer be seen that the photo
    // background leaves it alone.
    gui->Logo->SetActive(false);
    gui->BackgroundMode = true;
    Step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.f);
    EXPECT_TRUE(gui->PhotoButtonVertical->activeSelf());
    EXPECT_FALSE(gui->PhotoButtonHorizontal->activeSelf());
    EXPECT_FALSE(gui->Logo->activeSelf());
}

// The kiosk's scene is the designer's, opened in 3D: every control a finger reaches there
// is bound, and its view bar shows the walls the kiosk opens without.
TEST_F(EditorStartupTest, EveryControlTheKioskShowsIsBoundAndItsWallButtonWorks) {
    Assets::ModuleConfiguration::KIOSK_Mod = true;
    Engine().Scenes().LoadScene(scenes::kKioskDesignScene);
    Step(2);
    ASSERT_EQ(Engine().ActiveScene().name(), scenes::kKioskDesignScene);
    int shown = 0;
    std::vector<std::string> unbound;
    // Those a finger reaches: the texture detail panel waits slid out beside the screen.
    for (const std::string& path : testsupport::UnboundControls(At("InGameUI"), &shown))
        if (testsupport::Reachable(platform::UiDriver::Resolve(path))) unbound.push_back(path);
    EXPECT_EQ(unbound, std::vector<std::string>{});
    // UnboundControls() also reports through "shown" how many controls it met; without this lower
    // bound an empty walk would give an empty list and pass.
    EXPECT_GE(shown, 10);
    GUIScript* g = Gui();
    // The starting state matters because the button toggles: one click from hidden has to end with
    // walls and ceiling visible.
    ASSERT_TRUE(g->hideWalls) << "the kiosk opens with its walls hidden";
    ASSERT_TRUE(Ui().Click("InGameUI/BottomPanel/HideWallsButtons").ok);
    Step(2);
    EXPECT_FALSE(g->hideWalls);
    EXPECT_TRUE(Shell()->ceiling->activeSelf());
}
