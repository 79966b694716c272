/*
 * Exercises the editor's larger operations through GUIScript: save messages, closing, side panels,
 * product resizing, the photo background, wall movement, the free camera, room shapes and
 * replacing the scene. Most tests set the state to the opposite of what they expect, call one
 * operation and compare; toggles are called twice to check the way back. Rebuilds, delayed
 * switches and destruction need frames, so those tests step or run the engine before looking. Room
 * rebuilds replace the wall objects, so walls are looked up again afterwards instead of being
 * kept.
 */
#include <gtest/gtest.h>

#include "app/Localization.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/input/InputInjector.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "products/TouchControl.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/FlyCamera.h"
#include "room/ObjectGestures.h"
#include "room/TBOrbit.h"
#include "room/WallMovementMainCamera.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Positions that come out of sums and means are compared by distance, since float rounding rules
// out exact equality.
bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return (a - b).magnitude() < eps; }

// Loads the design scene and keeps the three objects that nearly all tests use. The pointers are
// borrowed from the scene and are valid only while it stays loaded.
class EditorOperationsTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        LoadDesignScene();
        gui = Gui();
        camera = At("Main Camera");
        orbit = camera->GetComponent<TBOrbit>();
    }
    void BuildRoom() {
        // Corners run south-west, south-east, north-east, north-west, so corners 2 and 3 are the
        // ends of the north wall. Both corner means are 0, which puts an unmoved room exactly over
        // the shell.
        Shell()->SetWallSet(std::make_shared<CornerList>(
            CornerList{{-2, 0, -1.5f}, {2, 0, -1.5f}, {2, 0, 1.5f}, {-2, 0, 1.5f}}));
        Modes()->ChangeMode(true);
        Step();
    }
    // Creates the store on demand, because some tests depend on there being none. It is kept
    // across scene loads, and a second call in one test would create a second store.
    static RepositoryState& Store() {
        GameObject* g = GameObject::Create("Repository");
        platform::DontDestroyOnLoad(g);
        return g->AddComponent<RoomRepository>()->State();
    }
    // Looks the root up by name on each call, so it returns the walls of the latest build;
    // pointers from an earlier call do not survive a rebuild.
    std::vector<GameObject*> Walls() const {
        std::vector<GameObject*> out;
        for (const auto& w : GameObject::Find("Walls")->children()) out.push_back(w.get());
        return out;
    }
    static platform::Renderer* R(GameObject* g) { return g->GetComponent<platform::Renderer>(); }
    static GameObject* FileTexture() { return At("DirectoryPanel")->GetComponent<DirectoryHandler>()->FileTexture.get(); }

    GUIScript* gui = nullptr;
    GameObject* camera = nullptr;
    TBOrbit* orbit = nullptr;
};

}  // namespace

TEST_F(EditorOperationsTest, TheSaveResultSpeaksTheScreensLanguage) {
    struct Case {
        const char* language;  // nullptr: no localisation component
        const char* success;
        const char* failure;
    };
    // Every language other than Turkish gets the English text, while a scene without the
    // localisation component falls back to Turkish. The row without a language must stay last,
    // because it destroys the component that the other rows write to.
    const Case cases[] = {
        {"TR", "Kaydetme Başarılı", "Kaydetme Başarısız"},
        {"EN", "Save Succesful", "Save Failed"},
        {"DE", "Save Succesful", "Save Failed"},
        {"RU", "Save Succesful", "Save Failed"},
        {nullptr, "Kaydetme Başarılı", "Kaydetme Başarısız"},
    };
    GameObject* panel = At("InGameUI/SavedSuccessFullyPanel");
    auto* text = panel->GetComponentInChildren<platform::Text>(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "none");
        auto* localization = At("SCRIPTS/TranslationPackage")->GetComponent<Localization>();
        if (c.language) localization->DefaultLanguage = c.language;
        else platform::Object::DestroyImmediate(localization);
        // Hidden again for each row, so that the success message is seen to open the panel itself.
        panel->SetActive(false);
        gui->SavedSuccessfully();
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(text->text, c.success);
        gui->SavedUnSuccessfully();
        EXPECT_EQ(text->text, c.failure);
    }
}

TEST_F(EditorOperationsTest, ClosingClearsTheRoomShapeAndOfferFlagsAndOpensTheLogin) {
    RepositoryState& store = Store();
    // All flags start set, so each one found clear was cleared by the call.
    store.Rectengular = store.LRoom = store.ShowCase = true;
    Assets::ModuleConfiguration::OFFER_Scene = true;
    gui->CloseApplication();
    EXPECT_FALSE(store.Rectengular);
    EXPECT_FALSE(store.LRoom);
    EXPECT_FALSE(store.ShowCase);
    EXPECT_FALSE(Assets::ModuleConfiguration::OFFER_Scene);
    // The flags are already clear when the call returns, but the login scene becomes active only
    // after a frame.
    Step();
    EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
}

// The flag TextureOpen decides what a close does. Clear: it becomes set and the button takes the
// texture look. Set: it is only cleared and the look stays. SwitchButtons, called with the flag
// set, gives the button the product look.
TEST_F(EditorOperationsTest, ClosingTheSidePanelAlternatesTheSwitchButtonsRole) {
    auto* palette = At("SCRIPTS")->GetComponent<ColorPaletteScript>();
    auto* animator = gui->rightPanelGO->GetComponent<platform::Animator>();
    auto* trigger = gui->TextureButton->GetComponent<platform::EventTrigger>();
    auto* objectTrigger = gui->ObjectButton->GetComponent<platform::EventTrigger>();
    // One entry on the product button makes the two trigger lists differ in length, 1 against 0,
    // so the size tells which list the texture button is using.
    objectTrigger->AddEntry(platform::EventTriggerType::PointerClick, [](platform::BaseEventData&) {});
    platform::Transform* icon = gui->TextureButton->transform()->GetChild(0);
    auto* iconImage = icon->gameObject()->GetComponent<platform::Image>();
    ASSERT_NE(iconImage, nullptr);
    // Panels, bars, animator and palette start in the state opposite to the one that closing
    // should leave.
    gui->texturesPanelGO->SetActive(false);
    gui->CatalogButtons->SetActive(true);
    gui->RightPanelButtons->SetActive(false);
    animator->SetBool("Open", true);
    palette->isPanelOpen = true;

    ASSERT_FALSE(gui->TextureOpen);
    gui->CloseRightPanel();
    EXPECT_TRUE(gui->TextureOpen) << "closing with the flag clear switches to the texture role";
    EXPECT_EQ(iconImage->sprite, gui->TextureSprite);
    EXPECT_EQ(icon->localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(trigger->triggers.empty()) << "its own trigger list again";
    EXPECT_FALSE(palette->isPanelOpen);
    EXPECT_FALSE(animator->GetBool("Open"));
    EXPECT_TRUE(gui->maskPanelGO->activeSelf());
    // All four sub-panels are left active when the side panel closes, including the textures panel
    // that was switched off above.
    for (auto* p : {&gui->objectsPanelGO, &gui->otherObjectsPanelGO, &gui->texturesPanelGO, &gui->scenesPanelGO})
        EXPECT_TRUE((*p)->activeSelf());
    EXPECT_FALSE(gui->CatalogButtons->activeSelf());
    EXPECT_TRUE(gui->RightPanelButtons->activeSelf());

    gui->CloseRightPanel();
    EXPECT_FALSE(gui->TextureOpen) << "a set flag is only cleared";
    // The texture sprite was put there by the first close; this one leaves it alone although the
    // flag flips.
    EXPECT_EQ(iconImage->sprite, gui->TextureSprite);

    // Set by hand, because the second close left it clear and the product look needs it set.
    gui->TextureOpen = true;
    gui->SwitchButtons();
    EXPECT_FALSE(gui->TextureOpen);
    EXPECT_EQ(iconImage->sprite, gui->ObjectSprite);
    EXPECT_EQ(icon->localScale(), Vector3(0.75f, 0.75f, 0.75f));
    EXPECT_EQ(trigger->triggers.size(), 1u) << "the product button's triggers";

    // In augmented-reality mode the button bars stay as they are.
    Assets::MorvelaConfiguration::ARMode = true;
    // Switched on by hand after the last close turned it off; outside this mode the next close
    // would turn it off again.
    gui->CatalogButtons->SetActive(true);
    gui->CloseRightPanel();
    EXPECT_TRUE(gui->CatalogButtons->activeSelf());
}

TEST_F(EditorOperationsTest, ShowingTheProductCatalogHidesTheOtherSubPanels) {
    auto* palette = At("SCRIPTS")->GetComponent<ColorPaletteScript>();
    // Everything is switched on and then the product panel off, the exact reverse of the expected
    // result, so no check passes on the starting state.
    for (auto* p : {&gui->objectsPanelGO, &gui->otherObjectsPanelGO, &gui->texturesPanelGO, &gui->scenesPanelGO,
                    &gui->colorPalettePanelGO, &gui->tilingSliderPanelGO})
        (*p)->SetActive(true);
    gui->objectsPanelGO->SetActive(false);
    palette->isPanelOpen = true;
    gui->TextureOpen = true;
    gui->SetRightPanelToObjects();
    EXPECT_TRUE(gui->objectsPanelGO->activeSelf());
    for (auto* p : {&gui->otherObjectsPanelGO, &gui->texturesPanelGO, &gui->scenesPanelGO, &gui->colorPalettePanelGO,
                    &gui->tilingSliderPanelGO})
        EXPECT_FALSE((*p)->activeSelf());
    EXPECT_FALSE(gui->TextureOpen);
    EXPECT_FALSE(palette->isPanelOpen);
}

// Pressing the width button gives the camera's gestures the selected product and stops the orbit
// camera, so a pinch no longer zooms. Pressing the same button again lets go of the product and
// gives the pinch back to the orbit.
TEST_F(EditorOperationsTest, TheResizeModeHandsThePinchToTheProductAndBack) {
    GameObject* product = GameObject::Create("Curtain");
    product->AddComponent<platform::BoxCollider>()->SetSize({6.17f, 2, 1});
    // The resize mode takes its product from this selection; the same object turns up in the
    // gestures below.
    At("SceneObjects")->GetComponent<TouchControl>()->selectedObject = product;
    auto button = [&](const char* name) {
        GameObject* g = GameObject::Create(name);
        g->AddComponent<platform::RectTransform>()->SetParent(At("InGameUI")->transform(), false);
        g->AddComponent<platform::Image>();
        return g->AddComponent<platform::Button>();
    };
    gui->SizeWidthChangeButton = button("SizeWidthChangeButton");
    gui->SizeHeightChangeButton = button("SizeHeightChangeButton");
    auto* gestures = camera->GetComponent<ObjectGestures>();
    // A value other than zero, so that leaving the mode is seen to reset it.
    orbit->ObjectSizeRatio = 3;

    gui->SizeChangeModFunction(gui->SizeWidthChangeButton->gameObject());
    EXPECT_TRUE(gui->SizeChangeMod());
    EXPECT_TRUE(gestures->IsObjectSelected);
    EXPECT_TRUE(gestures->IsObjectWidth);
    // The width button must set the width flag alone.
    EXPECT_FALSE(gestures->IsObjectHeight);
    EXPECT_EQ(gestures->Object.get(), product);
    EXPECT_FALSE(orbit->enabled());
    EXPECT_EQ(gui->SizeWidthChangeButton->GetComponent<platform::Image>()->color, platform::Color::green());

    gui->SizeChangeModFunction(gui->SizeWidthChangeButton->gameObject());
    EXPECT_FALSE(gui->SizeChangeMod());
    EXPECT_FALSE(gestures->IsObjectSelected);
    EXPECT_FALSE(gestures->IsObjectWidth);
    EXPECT_FALSE(gestures->Object);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FLOAT_EQ(orbit->ObjectSizeRatio, 0);
    EXPECT_EQ(gui->SizeWidthChangeButton->GetComponent<platform::Image>()->color, platform::Color::white());
    // No remembered size may be left over once the mode has ended.
    EXPECT_FALSE(gui->ObjectLastSize.has_value());
}

// Entering swaps the materials of floor, ceiling and walls for grids and remembers what was there;
// leaving puts the looks back and removes the picture control. The looks to compare with must be
// read before entering, as they can't be read from the renderers afterwards.
TEST_F(EditorOperationsTest, ThePhotoBackgroundDrawsTheRoomAsAGridAndRestoresItsLooks) {
    BuildRoom();
    // The photo's picture control comes with a photo; a saved design's is put there hidden.
    ASSERT_FALSE(gui->BackgroundImage->GetComponent<platform::RawImage>());
    auto* background = gui->BackgroundImage->AddComponent<platform::RawImage>();
    background->SetEnabled(false);
    FileTexture()->SetActive(true);
    auto floorLook = R(gui->Floor.get())->sharedMaterial();
    auto wallLook = R(Walls()[0])->sharedMaterial();
    // Starts in the flat view, so the check below shows that the photo mode switches the camera to
    // perspective.
    camera->GetComponent<platform::Camera>()->orthographic = true;

    gui->ActivateBackground();
    EXPECT_TRUE(gui->BackgroundMode);
    EXPECT_TRUE(orbit->backgroundActive);
    EXPECT_FALSE(orbit->isTopView);
    EXPECT_FALSE(camera->GetComponent<platform::Camera>()->orthographic);
    EXPECT_TRUE(background->enabled());
    EXPECT_TRUE(gui->BackgroundModeButtons[0]->activeSelf());
    // The 2D button stays in place but stops reacting, because its trigger component is disabled
    // for as long as the photo is shown.
    EXPECT_FALSE(gui->SwitchTo2DButton->GetComponent<platform::EventTrigger>()->enabled());
    EXPECT_FALSE(FileTexture()->activeSelf());
    EXPECT_EQ(R(gui->Floor.get())->sharedMaterial(), gui->FloorGrid);
    EXPECT_EQ(R(gui->Ceilling.get())->sharedMaterial(), gui->FloorGrid);
    for (GameObject* wall : Walls()) {
        const auto& m = R(wall)->sharedMaterials();
        // Each wall carries two materials in the photo mode, the grid first and the outline
        // second; this order is checked. The size is asserted so that the indexing below stays in
        // range.
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0], gui->WallsGrid);
        EXPECT_EQ(m[1], gui->OutlineMat);
    }
    // One remembered name per wall, in this room four times the same one.
    EXPECT_EQ(gui->WallsMatName, std::vector<std::string>(4, "WallMaterial"));

    gui->DeactivateBackground();
    // The picture control is checked only after a frame, so that its removal has taken effect.
    Step();
    EXPECT_FALSE(gui->BackgroundMode);
    EXPECT_FALSE(orbit->backgroundActive);
    EXPECT_FALSE(gui->BackgroundImage->GetComponent<platform::RawImage>()) << "the photo leaves the screen";
    EXPECT_FALSE(gui->BackgroundModeButtons[0]->activeSelf());
    EXPECT_FALSE(gui->LoadPosition->activeSelf()) << "no saved viewpoint pictures";
    EXPECT_TRUE(gui->SwitchTo2DButton->GetComponent<platform::EventTrigger>()->enabled());
    EXPECT_TRUE(FileTexture()->activeSelf());
    EXPECT_EQ(R(gui->Floor.get())->sharedMaterial(), floorLook);
    // The ceiling returns to the GUI's own ceiling material, not to a look remembered on entering.
    EXPECT_EQ(R(gui->Ceilling.get())->sharedMaterial(), gui->CeillingMat);
    for (GameObject* wall : Walls()) {
        // Back to a single material, so the outline is gone too. The comparison is by pointer:
        // every wall must have the very object that the first wall had before, not an equal copy.
        EXPECT_EQ(R(wall)->sharedMaterials(), std::vector<std::shared_ptr<platform::Material>>{wallLook});
        // The photo mode writes no code: the material's name is none.
        auto* look = wall->GetComponent<MaterialChanged>();
        EXPECT_FALSE(look && look->materialURL);
    }
    // Cleared on leaving, so the next entry starts without saved wall looks.
    EXPECT_FALSE(gui->WallMaterialsSaved);
}

TEST_F(EditorOperationsTest, LeavingWallMovementWithoutAMoveNeitherRebuildsNorRecentres) {
    BuildRoom();
    // The call is a toggle: the first one enters the mode, the second leaves it. While it is on,
    // the orbit camera and the two view buttons are off.
    gui->Activate3DWallMovement();
    EXPECT_TRUE(gui->GridMode);
    EXPECT_TRUE(Shell()->GridMode);
    EXPECT_FALSE(orbit->enabled());
    EXPECT_FALSE(gui->SwitchTo2DButton->activeSelf());
    EXPECT_FALSE(gui->TopViewButton->activeSelf());
    EXPECT_EQ(gui->WallMovementButton->GetComponent<platform::Image>()->color,
              platform::Color32(47, 47, 47, 130).ToColor());
    // A rebuild would create a new root, so an unchanged pointer later shows that none took place.
    GameObject* root = Shell()->wallsGO.get();

    // Capturing has to start before the mode is left, since the message is written on the way out.
    platform::LogCapture log;
    gui->Activate3DWallMovement();
    // A rebuild would follow within this time, so the checks afterwards do not merely run too
    // early to see it.
    RunFor(0.1);
    EXPECT_TRUE(log.Contains("without a picked wall"));
    EXPECT_FALSE(gui->GridMode);
    EXPECT_FALSE(Shell()->GridMode);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_TRUE(gui->SwitchTo2DButton->activeSelf());
    EXPECT_EQ(Shell()->wallsGO.get(), root);
    // An offset of zero in x and z means that no re-centring was applied; 1.4 is the usual height
    // of the wall root.
    EXPECT_EQ(root->transform()->localPosition(), Vector3(0, 1.4f, 0));
    EXPECT_EQ(gui->WallMovementButton->GetComponent<platform::Image>()->color,
              platform::Color32(124, 124, 124, 72).ToColor());
}

// The total of wall shifts is never reset, so each re-centring moves by half of all
// shifts so far; walls without saved looks keep the ones they have.
TEST_F(EditorOperationsTest, MovedWallsRebuildTheRoomAndRecentreItByHalfTheRunningTotal) {
    BuildRoom();
    // Enters the mode, does a drag's work by hand and leaves again. The drag component is added
    // here because no wall is tapped.
    auto shift = [&](Vector3 metres) {
        gui->Activate3DWallMovement();
        auto* drag = camera->AddComponent<WallMovementMainCamera>();
        // What the wall drag does to the north wall's corners.
        for (int i : {2, 3}) Shell()->SetWallWithVector3D(i, Shell()->GetWallWithVector3D(i) + metres);
        // The GUI adds this amount to its own running total when the mode is left, so it has to
        // match the distance the corners were moved.
        drag->TotalPositionChange = metres;
        gui->Activate3DWallMovement();
        // Time for the rebuild and the re-centring after it, both of which must be over before
        // positions are read.
        RunFor(0.1);
    };
    shift({0, 0, 2});
    EXPECT_EQ(gui->TotalPositionChange, Vector3(0, 0, 2));
    EXPECT_EQ(camera->GetComponent<WallMovementMainCamera>(), nullptr);
    ASSERT_EQ(Shell()->wallSet()->size(), 4u);
    // The corner was at z = 1.5 and moved by 2, so it is at 3.5.
    EXPECT_TRUE(Near((*Shell()->wallSet())[2], {2, 0, 3.5f}));
    // The rebuild puts the corner mean (0, 0, 1) over the shell; then half the total.
    GameObject* walls = GameObject::Find("Walls");
    // The corners' z values are -1.5, -1.5, 3.5 and 3.5, with a mean of 1. The rebuild shifts by
    // -1 and half the total of 2 adds 1 back, so the root ends at 0. Floor and ceiling take the
    // same shift at their own heights, 0 and 2.8.
    EXPECT_TRUE(Near(walls->transform()->localPosition(), {0, 1.4f, -1 + 1}));
    EXPECT_TRUE(Near(gui->Floor->transform()->localPosition(), {0, 0, -1 + 1}));
    EXPECT_TRUE(Near(gui->Ceilling->transform()->localPosition(), {0, 2.8f, -1 + 1}));
    // The rebuilt walls have no looks saved for them, yet each must still have a material.
    for (GameObject* wall : Walls()) EXPECT_NE(R(wall)->sharedMaterial(), nullptr);

    shift({1, 0, 0});
    // The second shift is added to the first: (0, 0, 2) + (1, 0, 0) = (1, 0, 2).
    EXPECT_EQ(gui->TotalPositionChange, Vector3(1, 0, 2));
    // Found again by name, because the second rebuild replaced the root that the pointer referred
    // to.
    walls = GameObject::Find("Walls");
    // Corners 2 and 3 now have x = 3 and -1, so the mean of -2, 2, 3 and -1 is 0.5; the mean of z
    // is still 1. Half the total is (0.5, 0, 1), which cancels the mean here.
    Vector3 mean = {0.5f, 0, 1};
    EXPECT_TRUE(Near(walls->transform()->localPosition(), Vector3(-mean.x, 1.4f, -mean.z) + Vector3(0.5f, 0, 1)));
}

TEST_F(EditorOperationsTest, TheFreeCameraTakesOverAfterADelayUnlessSwitchedOffFirst) {
    BuildRoom();
    auto* fly = camera->GetComponent<FlyCamera>();
    // The stick and the flag change within the call, while the cameras swap only after the delay.
    gui->FreeCameraModeActivate();
    EXPECT_TRUE(gui->CardBoardMovementStick->activeSelf());
    EXPECT_TRUE(gui->FreeCameraModActive);
    // At 0.2 seconds the orbit camera is still in charge and at 0.5 seconds it is not, so the test
    // allows any delay between these two.
    RunFor(0.2);
    EXPECT_TRUE(orbit->enabled());
    RunFor(0.3);
    EXPECT_FALSE(orbit->enabled());
    EXPECT_TRUE(fly->enabled());
    // The free camera starts at 2.8 * 1.5 = 4.2, one and a half times the room's height, and looks
    // straight ahead.
    EXPECT_FLOAT_EQ(camera->transform()->position().y, 2.8f * 1.5f);
    EXPECT_EQ(camera->transform()->localRotation(), platform::Quaternion::identity());

    // Switching back has no delay: the orbit camera is on again when the call returns.
    gui->FreeCameraModeActivate();
    EXPECT_FALSE(gui->CardBoardMovementStick->activeSelf());
    EXPECT_FALSE(fly->enabled());
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(gui->FreeCameraModActive);

    // Switched off again within the delay: the orbit camera stays in charge.
    gui->FreeCameraModeActivate();
    RunFor(0.1);
    gui->FreeCameraModeDisable();
    // With the 0.1 seconds before it, this goes past the delay, so a switch that was still pending
    // would have happened by now.
    RunFor(0.5);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(fly->enabled());
}

// One call hides or shows, depending on the current state, and the button's colour follows: alpha
// 255 while the walls are hidden, 130 while they show.
TEST_F(EditorOperationsTest, HidingTheWallsTwiceShowsThemAgain) {
    BuildRoom();
    GameObject* button = gui->HideWallsButtons.get();
    gui->HideWalls(button);
    // Each wall object is switched off itself, and so is the ceiling; the walls are not rebuilt,
    // so showing them is just switching them on.
    for (GameObject* wall : Walls()) EXPECT_FALSE(wall->activeSelf());
    EXPECT_FALSE(gui->Ceilling->activeSelf());
    EXPECT_EQ(button->GetComponent<platform::Image>()->color, platform::Color32(47, 47, 47, 255).ToColor());
    gui->HideWalls(button);
    for (GameObject* wall : Walls()) EXPECT_TRUE(wall->activeSelf());
    EXPECT_TRUE(gui->Ceilling->activeSelf());
    EXPECT_EQ(button->GetComponent<platform::Image>()->color, platform::Color32(47, 47, 47, 130).ToColor());
}

TEST_F(EditorOperationsTest, TheRoomShapeButtonOpensThePanelsOfTheChosenShapes) {
    // Called before the store is created, as this first check is about there being none.
    gui->ChangeRoomPanels();
    EXPECT_TRUE(gui->GridnWalls->activeSelf()) << "without a store nothing was chosen";
    RepositoryState& store = Store();
    store.Rectengular = true;
    gui->ChangeRoomPanels();
    EXPECT_FALSE(gui->GridnWalls->activeSelf());
    EXPECT_TRUE(gui->RectengularPanel->activeSelf());
    EXPECT_FALSE(gui->LPanel->activeSelf());
    // This panel is closed through its own button and the L-shaped one further down by calling
    // CloseRoomPanels; both ways bring GridnWalls back.
    ASSERT_TRUE(Ui().Click("InGameUI/RectengularPanel/CloseButton").ok);
    EXPECT_FALSE(gui->RectengularPanel->activeSelf());
    EXPECT_TRUE(gui->GridnWalls->activeSelf());
    // The first shape is cleared before the second is set, so each panel is tested with one flag
    // at a time.
    store.Rectengular = false;
    store.LRoom = true;
    gui->ChangeRoomPanels();
    EXPECT_TRUE(gui->LPanel->activeSelf());
    gui->CloseRoomPanels();
    EXPECT_FALSE(gui->LPanel->activeSelf());
    EXPECT_TRUE(gui->GridnWalls->activeSelf());
}

namespace {

// Adds the steps for reaching the ready-made scenes through the real buttons. It builds on the
// loaded design scene and keeps no state of its own.
class BuiltInSceneTest : public EditorOperationsTest {
protected:
    static constexpr const char* kCard = "InGameUI/RightPanel/ScenesPanel/Content/SceneCard";
    static constexpr const char* kQuestion = "InGameUI/AreYouSurePanel";
    // The side panel opened and turned to its scenes, as a finger does.
    void OpenScenePanel() {
        // A failed assertion here leaves only this helper, not the test that called it, so later
        // clicks would then fail as well.
        ASSERT_TRUE(Ui().Click("InGameUI/RightPanelButtons/ObjectButton").ok);
        Step();
        ASSERT_TRUE(Ui().Click("InGameUI/CatalogButtons/ScenesButton").ok);
        Step(2);
    }
    // False both when nothing is found at the path and when the object or one of its parents is
    // switched off, so callers can ask about hidden panels without a null check.
    static bool Shows(const std::string& path) {
        GameObject* g = GameObject::Find(path);
        return g && g->activeInHierarchy();
    }
    // A product placed in the open scene.
    static GameObject* PlaceMarker() {
        // Placed under the current scene, so it must disappear together with that scene when
        // another replaces it.
        GameObject* product = GameObject::Create("Koltuk");
        product->SetTag("SceneObject");
        product->transform()->SetParent(At("SceneObjects/StartScene")->transform(), false);
        return product;
    }
};

// Follows one card from the question through refusal and consent, then places a second scene by
// direct calls. The parts build on each other: the refusals must leave the first scene untouched,
// because the confirmed replacement starts from it.
TEST_F(BuiltInSceneTest, TheCardShowsItsSceneAndAsksBeforeReplacingThePlacedOne) {
    RepositoryState& store = Store();
    BuildRoom();
    GameObject* oldScene = At("SceneObjects/StartScene");
    // A reference rather than a plain pointer, because the product is asked about after it has
    // been destroyed.
    platform::Ref<GameObject> marker(PlaceMarker());
    OpenScenePanel();
    GameObject* card = At(kCard);
    EXPECT_EQ(card->GetComponentInChildren<platform::Text>()->text, "Boş Oda");
    EXPECT_TRUE(card->GetComponent<platform::Image>()->sprite);

    // The question, with the note for a design outside a project unless it is in one or the
    // augmented-reality designer runs; declining keeps the placed scene.
    struct Case {
        const char* name;
        bool project;
        bool ar;
        bool note;
    } cases[] = {{"outside a project", false, false, true},
                 {"in a project", true, false, false},
                 {"augmented reality", false, true, false}};
    // Every case ends by declining, so the same scene and marker serve all three. The note shows
    // only when both flags are clear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.Project = c.project;
        Assets::MorvelaConfiguration::ARMode = c.ar;
        ASSERT_TRUE(Ui().Click(kCard).ok);
        Step();
        EXPECT_TRUE(Shows(kQuestion));
        EXPECT_EQ(Shows(std::string(kQuestion) + "/NonProjectPanel"), c.note);
        ASSERT_TRUE(Ui().Click(std::string(kQuestion) + "/NoButton").ok);
        Step();
        EXPECT_FALSE(Shows(kQuestion));
        // Declining has to hide the note as well, or it would still be showing in the next case,
        // which expects none.
        EXPECT_FALSE(Shows(std::string(kQuestion) + "/NonProjectPanel"));
        EXPECT_TRUE(marker);
        EXPECT_EQ(At("SceneObjects/StartScene"), oldScene);
    }
    // The last case left the augmented-reality flag set; the confirmed replacement is to run in
    // the ordinary mode, outside a project.
    Assets::MorvelaConfiguration::ARMode = false;
    store.Project = false;

    // Confirmed: the placed scene and its products go, an empty room of the card's template
    // takes its place under "SceneObjects" at the first scene's position, named without
    // "(Clone)", and the camera turns around it.
    ASSERT_TRUE(Ui().Click(kCard).ok);
    Step();
    ASSERT_TRUE(Ui().Click(std::string(kQuestion) + "/YesButton").ok);
    // The old scene and its marker are checked after these frames, when their destruction is
    // complete.
    Step(2);
    EXPECT_FALSE(marker);
    EXPECT_FALSE(Shows(kQuestion));
    GameObject* scene = GameObject::FindWithTag("Scene");
    ASSERT_TRUE(scene);
    EXPECT_NE(scene, oldScene);
    EXPECT_EQ(scene->name(), "StartScene");
    EXPECT_EQ(scene->transform()->parent()->gameObject()->name(), "SceneObjects");
    EXPECT_TRUE(Near(scene->transform()->localPosition(), {7.2f, -8.5f, 8.1f}));
    EXPECT_EQ(orbit->target.get(), scene->transform());
    EXPECT_TRUE(gui->isFirstScene);
    EXPECT_FALSE(At("InGameUI/RightPanel")->GetComponent<platform::Animator>()->GetBool("Open"));
    // The new room is the one the designer finds, empty of walls; the template stays.
    GameObject* shell = GameObject::Find("InAppartment");
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->transform()->IsChildOf(scene->transform()));
    // The four walls built at the start went with the old scene, and the template brings none.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Wall").size(), 0u);
    // The two are the placed room and the template it was copied from; if the old scene had stayed
    // there would be three.
    EXPECT_EQ(GameObject::FindAllNamed("StartScene", true).size(), 2u);
    // A new sketch builds into it.
    EXPECT_EQ(Builder()->Apartment(), shell->GetComponent<Appartment>());

    // Another ready-made scene goes to the other scenes' position.
    GameObject* holder = GameObject::Create("Templates");
    // The inactive parent keeps the template out of the search by tag below, so that search can
    // only return the placed copy.
    holder->SetActive(false);
    GameObject* other = GameObject::Create("Salon");
    other->SetTag("Scene");
    other->transform()->SetParent(holder->transform(), false);
    // The deleter does nothing because the object belongs to the scene and not to this pointer;
    // deleting it here would free it behind the engine's back.
    gui->OpenAreYouSurePanel(std::shared_ptr<GameObject>(other, [](GameObject*) {}));
    // Called directly after the question has been opened with the template, which is how it knows
    // what to place.
    gui->ChangeScene();
    Step();
    GameObject* placed = GameObject::FindWithTag("Scene");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->name(), "Salon");
    // Only the built-in first scene uses the position checked earlier; this one goes to its own
    // place and clears isFirstScene.
    EXPECT_TRUE(Near(placed->transform()->localPosition(), {17.5f, -12, 15.6f}));
    EXPECT_FALSE(gui->isFirstScene);
    // The room placed before is gone from under SceneObjects, so a replacement leaves one scene
    // there and not two.
    EXPECT_FALSE(GameObject::Find("SceneObjects/StartScene"));
}

}  // namespace
