/*
 * Drives the design scene through injected touches, keys and direct calls to the editor's
 * GUIScript, then checks what the camera, walls, previews and panels became. The fixture loads the
 * scene first and looks up the GUI and the main camera from it. Input and timed work take effect
 * only when frames are stepped, so a test injects, steps, and then reads the state.
 */
#include <gtest/gtest.h>

#include "editor/GUIScript.h"
#include "platform/input/InputInjector.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Slider.h"
#include "products/TouchControl.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "room/WallMovementMainCamera.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;
using platform::InputInjector;
using platform::Vector3;

namespace {

class EditorLoopTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        LoadDesignScene();
        gui = Gui();
        camera = At("Main Camera");
    }
    // A 4 m by 3 m room centred on the shell; the 3D view on.
    void BuildRoom() {
        // Wall i runs from corner i to corner i + 1, so wall 0 is the south side, 1 the east, 2
        // the north and 3 the west. The tests below name walls by these numbers.
        Shell()->SetWallSet(std::make_shared<CornerList>(
            CornerList{{-2, 0, -1.5f}, {2, 0, -1.5f}, {2, 0, 1.5f}, {-2, 0, 1.5f}}));
        Modes()->ChangeMode(true);
        Step();
    }
    // The press and the release each get a frame of their own, so the editor sees a touch begin
    // before it sees it end.
    void Tap(platform::Vector2 at) {
        InputInjector::TouchBegan(0, at);
        Step();
        InputInjector::TouchEnded(0, at);
        Step();
    }
    // Walls are children named by their index. The colour is read from the shared material, so one
    // wall can be red beside a white one only if they do not use the same material object.
    platform::Color WallColour(int i) const {
        GameObject* wall = Shell()->wallsGO->transform()->Find(std::to_string(i))->gameObject();
        return wall->GetComponent<platform::Renderer>()->sharedMaterial()->color();
    }
    GUIScript* gui = nullptr;
    GameObject* camera = nullptr;
};

}  // namespace

TEST_F(EditorLoopTest, InWallMovingModeAPressPicksTheWallBehindTheNearOne) {
    BuildRoom();
    // The camera is placed by hand here, not by the orbit.
    camera->GetComponent<TBOrbit>()->SetEnabled(false);
    // 1.4 is the height of the walls' middle, so a level ray through this point meets them well
    // away from their edges.
    Vector3 centre = Shell()->transform()->TransformPoint({0, 1.4f, 0});
    // Outside the south wall, looking north through it.
    camera->transform()->SetPositionAndRotation(centre - Vector3(0, 0, 40), platform::Quaternion::identity());
    // The same tap is made before and after the mode is switched on, which shows that the mode
    // alone decides whether a wall is picked.
    Tap({960, 540});
    EXPECT_EQ(camera->GetComponent<WallMovementMainCamera>(), nullptr) << "only while moving walls";

    gui->Activate3DWallMovement();
    Tap({960, 540});
    auto* drag = camera->GetComponent<WallMovementMainCamera>();
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(drag->SelectedWall);
    // Looking north from the south, the ray crosses wall 0 first and wall 2 behind it; the far one
    // is chosen and the near one stays white.
    EXPECT_EQ(drag->SelectedWall->name(), "2");
    EXPECT_EQ(WallColour(2), platform::Color::red());
    EXPECT_EQ(WallColour(0), platform::Color::white());

    // From inside the room the ray meets one wall only, and that one is picked.
    camera->transform()->SetPositionAndRotation(centre, platform::Quaternion::Euler(0, 90, 0));
    // A turn of 90 degrees about the vertical axis looks along positive x, towards wall 1. The
    // drag pointer from the first pick is read again, so the component has to stay on the camera
    // between taps.
    Tap({960, 540});
    EXPECT_EQ(drag->SelectedWall->name(), "1");
    EXPECT_EQ(WallColour(1), platform::Color::red());
    // A new pick gives the wall picked before it its white colour back.
    EXPECT_EQ(WallColour(2), platform::Color::white());
}

TEST_F(EditorLoopTest, AReleaseAlwaysEndsTheTextureDrag) {
    BuildRoom();
    // The name carries the suffix of an instantiated object, so the check on the preview's name
    // shows that it is dropped.
    GameObject* card = GameObject::Create("Card(Clone)");
    auto* rect = card->AddComponent<platform::RectTransform>();
    rect->SetParent(At("InGameUI")->transform(), false);
    rect->SetPosition({300, 300, 0});
    card->AddComponent<platform::Image>();
    auto* touch = At("SceneObjects")->GetComponent<TouchControl>();
    // Switched off by hand, so that finding it enabled at the end proves the release turned it on.
    touch->SetEnabled(false);
    gui->tasiyici = platform::Material::Create(platform::Shader::Find("Standard"));

    gui->TexturePreview(card);
    GameObject* preview = gui->InstantiatedPreviewImg.get();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->name(), "Card");
    EXPECT_EQ(preview->transform()->parent(), At("InGameUI")->transform());
    EXPECT_EQ(preview->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(preview->transform()->position(), Vector3(300, 300, 0));
    // The first preview takes slot 0 and index moves on to 1; the release sets it back to 0.
    EXPECT_EQ(gui->InstantiatedPreviewImgArray[0].get(), preview);
    EXPECT_EQ(gui->index, 1);
    EXPECT_EQ(gui->selectedTextureGO.get(), card);

    // The preview moves halfway to the finger each frame.
    InputInjector::TouchBegan(0, {700, 500});
    Step();
    // From (300, 300) towards (700, 500), half the way is (500, 400) after one frame.
    EXPECT_EQ(preview->transform()->position(), Vector3(500, 400, 0));
    // The raw pointer cannot be asked whether its object still exists; this reference turns false
    // once the preview is destroyed.
    platform::Ref<GameObject> previewRef(preview);
    InputInjector::TouchEnded(0, {700, 500});
    Step();
    EXPECT_FALSE(gui->tasiyici);
    EXPECT_FALSE(gui->selectedTextureGO);
    EXPECT_EQ(gui->index, 0);
    EXPECT_FALSE(previewRef);
    EXPECT_TRUE(touch->enabled());
}

TEST_F(EditorLoopTest, MorePreviewsThanSlotsReuseTheOldest) {
    GameObject* card = GameObject::Create("Card");
    card->AddComponent<platform::RectTransform>()->SetParent(At("InGameUI")->transform(), false);
    std::vector<platform::Ref<GameObject>> made;
    // One preview more than there are slots, so the last one wraps round to slot 0 and displaces
    // the first. The index may reach kPreviewSlots but not pass it.
    for (int i = 0; i < GUIScript::kPreviewSlots + 1; ++i) {
        gui->TexturePreview(card);
        made.emplace_back(gui->InstantiatedPreviewImg.get());
        EXPECT_LE(gui->index, GUIScript::kPreviewSlots);
    }
    // The displaced preview is looked at only after a frame, when its destruction has been carried
    // out.
    Step();
    EXPECT_FALSE(made.front()) << "the oldest went to make room";
    EXPECT_EQ(gui->InstantiatedPreviewImgArray[0], made.back());
    for (size_t i = 1; i < made.size(); ++i) EXPECT_TRUE(made[i]) << i;
}

TEST_F(EditorLoopTest, ZoomButtonsStepTheOrbitDistanceUntilZoomingStops) {
    auto* orbit = camera->GetComponent<TBOrbit>();
    orbit->SetIdealDistance(10);
    gui->ZoomIn();
    Step(5);
    // Five frames of zooming in take the distance from 10 to 9. After ZoomNotOK the same five
    // frames change nothing.
    EXPECT_NEAR(orbit->IdealDistance(), 9, 1e-4);
    gui->ZoomNotOK();
    Step(5);
    EXPECT_NEAR(orbit->IdealDistance(), 9, 1e-4);
    // Zooming again goes on in the last direction.
    gui->ZoomOK();
    Step(5);
    EXPECT_NEAR(orbit->IdealDistance(), 8, 1e-4);
    gui->ZoomOut();
    // At the rate seen above, 300 frames would add 60 units, so the run ends on the limit.
    Step(300);
    EXPECT_FLOAT_EQ(orbit->IdealDistance(), orbit->maxDistance) << "the camera keeps its limits";

    GameObject* sliderObject = GameObject::Create("ZoomSlider");
    auto* slider = sliderObject->AddComponent<platform::Slider>();
    // The maximum is raised first so that 30 lies inside the slider's range when it is set.
    slider->SetMaxValue(100);
    slider->SetValue(30);
    gui->zoomSlider = slider;
    camera->GetComponent<platform::Camera>()->fieldOfView = 60;
    // The slider acts on the camera's field of view and does so within the call, with no frame
    // stepped, unlike the buttons, which work on the orbit distance over time.
    gui->Zoom();
    EXPECT_FLOAT_EQ(camera->GetComponent<platform::Camera>()->fieldOfView, 45);
}

TEST_F(EditorLoopTest, TheBackKeyAsksBeforeLeaving) {
    InputInjector::KeyPress(platform::KeyCode::Escape);
    Step(2);
    // The key opens the question only; the test does not go on to leave the application.
    EXPECT_TRUE(gui->ApplicationExitPanel->activeSelf());
}

TEST_F(EditorLoopTest, TheBottomBarTakesTheLookOfModeOneOrTwoOnly) {
    auto* bar = gui->BottomPanel->GetComponent<platform::Image>();
    auto before = bar->sprite;
    // Modes outside 1 and 2 are tried first, while the bar still has its original sprite, so any
    // change they made would show.
    for (int mode : {0, 3, -1}) {
        gui->ChangeBottomPanel(mode);
        EXPECT_EQ(bar->sprite, before) << mode;
    }
    gui->ChangeBottomPanel(1);
    EXPECT_EQ(bar->sprite, gui->sketchBottom);
    gui->ChangeBottomPanel(2);
    EXPECT_EQ(bar->sprite, gui->homeBottom);
}
