// The designer's controls as a salesperson reaches them: each table row presses a control
// of the scene through the UI driver and checks what the operation bound to it changes.
// A last walk over the whole interface finds no button, toggle or slider bound to nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/CatalogActivationSystem.h"
#include "editor/GUIScript.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "products/CatalogProduct.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/TouchControl.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "surfaces/ColorPaletteScript.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::Color32;
using platform::GameObject;
using platform::UiDriver;
using platform::Vector2;

namespace {

// The tests here run as tables in one live scene: the rows are pressed in order and each starts
// from the state the row before it left. Moving or removing a row can therefore break the ones
// after it.
class DesignerControlsTest : public testsupport::FurnishedRoomFixture {
protected:
    // Points the dev server at the content folder in the build tree, while the tests' other
    // options stay as the fixture set them.
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    // A row of a control table: what is pressed, the operation behind it, what changes.
    struct Row {
        // Shown in the failure trace. In the input field test it must also be the field's full
        // path from InGameUI, because the walk there looks the fields up by this text.
        std::string control;
        // Text for the trace only. Nothing calls the operation by this name; it tells the reader
        // which handler the press should reach.
        const char* operation;
        // Built with the table but run only when its turn comes, so it must look up anything that
        // earlier rows change at that moment and not while the table is being built.
        std::function<void()> press;
        // Called once per row, after the press has had its frames. Some rows also store a new
        // starting value here for the rows that follow, so calling it a second time would change
        // their result.
        std::function<bool()> changed;
    };

    // Presses the rows in order. An ASSERT that fails inside a press returns from that lambda
    // only, so the row's effect is still checked and the later rows still run; the first failure
    // in the output is then the one to read, since the others may follow from it.
    void Run(const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.control + " -> " + r.operation);
            r.press();
            // The press gets two frames to take effect before the scene is read.
            Step(2);
            EXPECT_TRUE(r.changed()) << "no visible effect";
        }
    }

    // Returns the click as an action for a row. The path is captured by value because callers
    // often pass a temporary such as kSettings + "QuitButton", which is gone by the time the row
    // runs. A control that is not shown fails here, before the click is tried.
    std::function<void()> Click(const std::string& path) {
        return [this, path] {
            ASSERT_TRUE(Shows(path.c_str())) << path << " is not shown";
            auto r = Ui().Click(path);
            ASSERT_TRUE(r.ok) << path << ": " << r.message;
        };
    }
    // A press at a fraction of the element's rectangle (0, 0 lower left).
    std::function<void()> PressAt(const std::string& path, float fx, float fy) {
        // The point is worked out when the row runs, so it follows a panel that an earlier row
        // opened or moved.
        return [this, path, fx, fy] { ASSERT_TRUE(Ui().Press(PointIn(path, fx, fy)).ok) << path; };
    }
    // The finger held on the element's centre for a while.
    std::function<void()> Hold(const std::string& path, float seconds) {
        // A drag from a point to the same point: the finger goes down, stays for the given seconds
        // without moving and is up again when the call returns. Rows that use it therefore see the
        // state after the release.
        return [this, path, seconds] {
            const Vector2 p = PointIn(path, 0.5f, 0.5f);
            ASSERT_TRUE(Ui().Drag(p, p, seconds).ok) << path;
        };
    }

    // Goes from the lower left corner towards the upper right by the two fractions. With corners
    // at x 100 and 300, fx 0.75 gives 100 + 200 * 0.75 = 250. The canvases are updated first, so
    // that the corners belong to the current layout.
    static Vector2 PointIn(const std::string& path, float fx, float fy) {
        platform::Canvas::ForceUpdateCanvases();
        auto c = platform::GetRectTransform(UiDriver::Resolve(path))->GetWorldCorners();
        return {c[0].x + (c[2].x - c[0].x) * fx, c[0].y + (c[2].y - c[0].y) * fy};
    }
    static bool Visible(const std::string& path) { return UiDriver::IsVisible(UiDriver::Resolve(path)); }
    // Gives an empty string when TextOf writes nothing, so comparing with an expected text then
    // fails in the ordinary way.
    static std::string TextAt(const std::string& path) {
        std::string t;
        UiDriver::TextOf(UiDriver::Resolve(path), t);
        return t;
    }
    static TBOrbit* Orbit() { return platform::Camera::main()->GetComponent<TBOrbit>(); }
    static AppartmentGUIScript* Modes() { return GameObject::Find("InGameUI")->GetComponent<AppartmentGUIScript>(); }
};

// Ends in a slash so that a control's name can be added directly. As a namespace constant it can
// be used inside the row lambdas without being captured.
const std::string kSettings = "InGameUI/SettingsPanel/";

// One walk through the panel, in an order that matters: the panel is opened first, each sub-panel
// is opened before its controls are pressed, and each switch is turned off before it is turned on
// again. The row that confirms quitting comes last, because the "No" row needs quitRequested() to
// be still false.
TEST_F(DesignerControlsTest, EveryControlOfTheSettingsPanelDoesItsOperation) {
    GUIScript* gui = Gui();
    // The next line reads element 0, so an empty list must stop the test here.
    ASSERT_FALSE(gui->DirectionalLights.empty());
    platform::Light* sun = gui->DirectionalLights[0].get();
    // The settings act on placed products too: the movement speed row reads this one's
    // TBDragToMove, and the shadow rows watch the child added to it below.
    GameObject* sofa = Place("sehpa_01", "SHP-001", FloorCentre().x, FloorCentre().z);
    ASSERT_NE(sofa, nullptr);
    Touch()->DeselectObject();
    // A product whose projector shadow the shadow switch shows and hides.
    auto* record = sofa->GetComponent<ObjectProperties>();
    // A bare object is enough, because the shadow rows only look at whether it is active.
    GameObject* shadow = GameObject::Create("Shadow");
    shadow->transform()->SetParent(sofa->transform(), false);
    record->ShadowedObject = true;
    // The shadow was just added as the last child, so its index is the count less one: with five
    // children, the shadow included, it is 4. Adding another child before this line would make the
    // index point at that one.
    record->ChildIndex = static_cast<int>(sofa->transform()->childCount()) - 1;
    // A copy taken before any press. The collision switch changes the ignored layer pairs, and the
    // row that turns it back on compares the pair 9 and 11 with this starting value.
    const auto startTable = gui->CollisionMatrix;
    // The anti-aliasing rows expect one step up to 2 and one step down to 0, which holds only from
    // this start.
    ASSERT_EQ(platform::QualitySettings::antiAliasing(), 0);
    auto& device = platform::Device::Current();

    // The slider rows press at a fraction of the slider and check the value and its label
    // together: three quarters along, the light must lie between 1.4 and 1.6, and the middle of
    // the movement slider must give 1.55. The labels are written with a decimal comma, so the
    // expected texts are ": 1," and "1,55".
    Run({
        {"InGameUI/SettingsButton", "OpenSettingsPanel", Click("InGameUI/SettingsButton"),
         [] { return Visible("InGameUI/SettingsPanel") && !Visible(kSettings + "LanguagePanel") &&
                     !Visible(kSettings + "LightingPanel"); }},
        {"LightingButton", "OpenLightingPanel", Click(kSettings + "LightingButton"),
         [] { return Visible(kSettings + "LightingPanel"); }},
        {"LightingPanel/LightValue1", "ApplyLightingValues", PressAt(kSettings + "LightingPanel/LightValue1", 0.75f, 0.5f),
         [sun] { return sun->intensity > 1.4f && sun->intensity < 1.6f &&
                        TextAt(kSettings + "LightingPanel/FirstLightSliderValue").rfind(": 1,", 0) == 0; }},
        {"LightingPanel/LightColorButton", "ChangeLightingColor", Click(kSettings + "LightingPanel/LightColorButton"),
         [gui] { return gui->ChangeLightColor && Visible("InGameUI/RightPanel/ColorPalettePanel"); }},
        {"DefaultLighting", "DefaultLightingSettings", Click(kSettings + "DefaultLighting"),
         [sun] { return sun->intensity == 0.5f && Color32::FromColor(sun->color) == Color32(255, 244, 214, 255); }},
        {"LightingPanel/CloseLighting", "CloseLightingPanel", Click(kSettings + "LightingPanel/CloseLighting"),
         [] { return !Visible(kSettings + "LightingPanel"); }},
        {"LanguageButton", "OpenLanguagePanel", Click(kSettings + "LanguageButton"),
         [] { return Visible(kSettings + "LanguagePanel"); }},
        {"LanguagePanel/CloseLanguage", "CloseLanguagePanel", Click(kSettings + "LanguagePanel/CloseLanguage"),
         [] { return !Visible(kSettings + "LanguagePanel"); }},
        {"AntiAliasingUp", "AntiAliasing(increase)", Click(kSettings + "AntiAliasingUp"),
         [] { return platform::QualitySettings::antiAliasing() == 2 &&
                     TextAt(kSettings + "AntiAliasingText") == "Anti Aliasing : 2"; }},
        {"AntiAliasingDown", "AntiAliasing(decrease)", Click(kSettings + "AntiAliasingDown"),
         [] { return platform::QualitySettings::antiAliasing() == 0 &&
                     TextAt(kSettings + "AntiAliasingText") == "Anti Aliasing : 0"; }},
        {"MovementValue", "ChangeMovementSpeed", PressAt(kSettings + "MovementValue", 0.5f, 0.5f),
         [gui, sofa] { return std::abs(gui->MovementSpeed - 1.55f) < 1e-3f &&
                              TextAt(kSettings + "MovementSpeedSliderValue") == "1,55" &&
                              sofa->GetComponent<TBDragToMove>()->MovementSpeed == gui->MovementSpeed; }},
        {"ShadowToggle", "ToggleShadow(off)", Click(kSettings + "ShadowToggle"),
         [gui, shadow] { return !gui->ShadowToggle->isOn() && !shadow->activeSelf(); }},
        {"ShadowToggle", "ToggleShadow(on)", Click(kSettings + "ShadowToggle"), [shadow] { return shadow->activeSelf(); }},
        {"CollisionToggle", "ToggleCollision(off)", Click(kSettings + "CollisionToggle"),
         [] { return platform::Physics::GetIgnoreLayerCollision(9, 11) && !platform::Physics::GetIgnoreLayerCollision(10, 9); }},
        {"CollisionToggle", "ToggleCollision(on)", Click(kSettings + "CollisionToggle"),
         [startTable] { return platform::Physics::GetIgnoreLayerCollision(9, 11) == startTable[9][11]; }},
        {"PlayVideoButton", "PlayVideo", Click(kSettings + "PlayVideoButton"),
         [&device] { return !device.openedUrls().empty() &&
                            device.openedUrls().back().ends_with("/designer-egitim.aspx"); }},
        {"CameraConfigurationButton", "camera-configuration toggle (open)", Click(kSettings + "CameraConfigurationButton"),
         [gui] { return Visible("InGameUI/CameraPreview") && gui->CameraConfigurationOpen &&
                        Color32::FromColor(UiDriver::Resolve(kSettings + "CameraConfigurationButton")
                                               ->GetComponent<platform::Image>()->color) == Color32(255, 0, 0, 255); }},
        {"CameraPreview/TakePhotoButton", "TakePhotoFromDeviceCamera", Click("InGameUI/CameraPreview/TakePhotoButton"),
         [] { return UiDriver::Resolve("InGameUI/CameraPreview/CameraImage")->GetComponent<platform::RawImage>()->enabled(); }},
        {"CameraConfigurationButton", "camera-configuration toggle (close)", Click(kSettings + "CameraConfigurationButton"),
         [gui] { return !Visible("InGameUI/CameraPreview") && !gui->CameraConfigurationOpen; }},
        {"QuitButton", "shows areYouSureToExitPanel", Click(kSettings + "QuitButton"),
         [] { return Visible("InGameUI/areYouSureToExitPanel"); }},
        {"areYouSureToExitPanel/NoButton", "NoToQuitApplication", Click("InGameUI/areYouSureToExitPanel/NoButton"),
         [this] { return !Visible("InGameUI/areYouSureToExitPanel") && !Engine().quitRequested(); }},
        {"CloseSettings", "CloseSettingsPanel", Click(kSettings + "CloseSettings"),
         [] { return !Visible("InGameUI/SettingsPanel"); }},
        {"SettingsButton", "OpenSettingsPanel (sub-panels closed again)", Click("InGameUI/SettingsButton"),
         [] { return Visible("InGameUI/SettingsPanel"); }},
        {"QuitButton then YesButton", "YesToQuitApplication",
         [this] {
             // Both clicks share a row because only the end result counts here; the question
             // itself was checked in an earlier row. If the first click fails, the ASSERT returns
             // before the second.
             ASSERT_TRUE(Ui().Click(kSettings + "QuitButton").ok);
             ASSERT_TRUE(Ui().Click("InGameUI/areYouSureToExitPanel/YesButton").ok);
         },
         [this] { return Engine().quitRequested(); }},
    });
}

// The language button of the settings leaves for the language screen, which asks again.
TEST_F(DesignerControlsTest, TheLanguageButtonForgetsTheLanguageAndLeaves) {
    // Three presses lead there: the settings, the language panel inside them, then the button that
    // leaves. Each control sits in the panel opened by the one before, so a failure ends the test
    // at once.
    ASSERT_TRUE(Ui().Click("InGameUI/SettingsButton").ok);
    ASSERT_TRUE(Ui().Click(kSettings + "LanguageButton").ok);
    ASSERT_TRUE(Ui().Click(kSettings + "LanguagePanel/LanguageSceneButton").ok);
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("Dil", "?"), "");
    // Leaving is done when the scene's SCRIPTS object is gone or no longer yields a GUIScript.
    // SCRIPTS is tested first, so Gui() is not asked once the object is missing.
    EXPECT_TRUE(Until([] { return GameObject::Find("SCRIPTS") == nullptr || !Gui(); }));
}

// The back key asks before leaving; "No" takes the question away and the room stays.
TEST_F(DesignerControlsTest, TheExitQuestionAnswersNoAndYes) {
    // The question is raised twice, once for each answer. "No" has to come first, since its row
    // checks that no quit was requested and "Yes" requests one.
    Run({
        {"back key", "shows ApplicationExitPanel", [this] { ASSERT_TRUE(Ui().Key("Escape").ok); },
         [] { return Visible("InGameUI/ApplicationExitPanel") &&
                     TextAt("InGameUI/ApplicationExitPanel/ExitText") == "Uygulamadan çıkmak istiyor musunuz?"; }},
        {"ApplicationExitPanel/NoButton", "CloseApplicationExitPanel", Click("InGameUI/ApplicationExitPanel/NoButton"),
         [this] { return !Visible("InGameUI/ApplicationExitPanel") && !Engine().quitRequested(); }},
        {"back key", "shows ApplicationExitPanel", [this] { ASSERT_TRUE(Ui().Key("Escape").ok); },
         [] { return Visible("InGameUI/ApplicationExitPanel"); }},
        {"ApplicationExitPanel/YesButton", "ApplicationQuit", Click("InGameUI/ApplicationExitPanel/YesButton"),
         [this] { return Engine().quitRequested(); }},
    });
}

// Held zoom buttons move the orbit camera in or out and stop when let go; the slider
// narrows or widens the view.
TEST_F(DesignerControlsTest, ZoomButtonsAndSliderMoveTheView) {
    // The lambdas below capture by reference, because distance and fov are moving baselines: a row
    // compares with the value the last measuring row stored and not with the start of the test.
    TBOrbit* orbit = Orbit();
    GUIScript* gui = Gui();
    // The object that the GUI script zooms must be the one carrying the orbit, or the distances
    // read below would belong to another camera.
    EXPECT_EQ(gui->monoCamera.get(), orbit->gameObject());
    float distance = orbit->IdealDistance();
    float fov = platform::Camera::main()->fieldOfView;
    Run({
        {"ZoomButtons/ZoomInButton", "ZoomIn, ZoomOK / ZoomNotOK", Hold("InGameUI/ZoomButtons/ZoomInButton", 0.5f),
         [&] { const bool closer = orbit->IdealDistance() < distance - 1;
               // Stores the distance after the release. If a hold takes it from 20 to 15, the next
               // row wants exactly 15 two frames later, and the zoom-out row then has to get
               // beyond 16.
               distance = orbit->IdealDistance();
               // The button is already released here, so isZooming must be false, while zoomIn
               // still tells the last direction: 1 after zooming in, 2 after zooming out.
               return closer && gui->zoomIn == 1 && !gui->isZooming; }},
        {"(let go)", "nothing zooms", [] {}, [&] { return orbit->IdealDistance() == distance; }},
        {"ZoomButtons/ZoomOutButton", "ZoomOut, ZoomOK / ZoomNotOK", Hold("InGameUI/ZoomButtons/ZoomOutButton", 0.5f),
         [&] { return orbit->IdealDistance() > distance + 1 && gui->zoomIn == 2 && !gui->isZooming; }},
        {"ZoomButtons/ZoomSlider (top)", "Zoom", PressAt("InGameUI/ZoomButtons/ZoomSlider", 0.5f, 0.95f),
         [&] { const float now = platform::Camera::main()->fieldOfView;
               // A smaller field of view shows less of the room, so the top of the slider is the
               // near end. The change must exceed 5 so that a tiny drift does not count as an
               // effect.
               const bool narrower = now < fov - 5;
               // Moves the baseline, so the bottom press is measured from the narrowed view. From
               // 60 narrowed to 40, the next row asks for more than 45.
               fov = now;
               return narrower; }},
        {"ZoomButtons/ZoomSlider (bottom)", "Zoom", PressAt("InGameUI/ZoomButtons/ZoomSlider", 0.5f, 0.05f),
         [&] { return platform::Camera::main()->fieldOfView > fov + 5; }},
    });
}

// A press on the wheel's rim picks its colour: the fields show it, the swatch takes it with
// the opacity; pressing the opacity slider changes the swatch's alpha; typed values then stay.
TEST_F(DesignerControlsTest, TheColourWheelAndItsOpacityFeedTheSwatch) {
    ColorPaletteScript* p = Palette();
    const std::string palette = "InGameUI/RightPanel/ColorPalettePanel/";
    // The colour rows build on each other: the right rim gives full red, the opacity row expects
    // that red to be kept while the alpha goes to a half, and the top rim expects the half alpha
    // to be kept while the hue changes. Applying typed values comes last and expects full opacity
    // again.
    Run({
        {"RightPanelButtons/ObjectButton", "OpenRightPanel", Click("InGameUI/RightPanelButtons/ObjectButton"),
         [] { return Visible("InGameUI/RightPanel"); }},
        {"CatalogButtons/ColorPaletteButton", "SetRightPanelToColorPalette",
         [this] {
             RunFor(1);  // the side panel slides in
             // Click only builds the action; the second pair of brackets runs it at once, after
             // the wait.
             Click("InGameUI/CatalogButtons/ColorPaletteButton")();
         },
         [p] { return p->isPanelOpen && Visible("InGameUI/RightPanel/ColorPalettePanel/ColorRoulette"); }},
        {"ColorRoulette (right rim)", "PalettenSecAktifAyarla(true), wheel step", PressAt(palette + "ColorRoulette", 0.99f, 0.5f),
         [p] { return p->rIF->text() == "255" && std::stoi(p->gIF->text()) < 20 && std::stoi(p->bIF->text()) < 20 &&
                      !p->palettenSec && p->ColorItemRawImg->color.a == 1; }},
        {"OpacitySlider (middle)", "PalettenSecAktifAyarla(true), opacity", PressAt(palette + "OpacitySlider", 0.5f, 0.5f),
         [p] { return std::abs(p->ColorItemRawImg->color.a - 0.5f) < 0.02f && p->ColorItemRawImg->color.r == 1 &&
                      !p->palettenSec; }},
        {"ColorRoulette (top rim)", "wheel step", PressAt(palette + "ColorRoulette", 0.5f, 0.99f),
         [p] { // A quarter turn from red is yellow-green on this wheel: red below green.
               // Compared in bytes. Half opacity is 0.5 * 255 = 127.5, which has no exact byte, so
               // the check allows 127 to 129.
               const Color32 c = Color32::FromColor(p->ColorItemRawImg->color);
               return c.g == 255 && c.r < 200 && std::abs(c.a - 128) <= 1; }},
        {"R, G, B, ApplyRGB", "RGBUygula (the wheel leaves typed values alone)",
         [this, palette] {
             // All three fields are filled before the apply, so that one press takes them
             // together. The ASSERTs return at the first field that fails, so a half-typed colour
             // is not applied.
             ASSERT_TRUE(Ui().Type(palette + "R", "10").ok);
             ASSERT_TRUE(Ui().Type(palette + "G", "20").ok);
             ASSERT_TRUE(Ui().Type(palette + "B", "30").ok);
             ASSERT_TRUE(Ui().Click(palette + "ApplyRGB").ok);
         },
         [p] { return Color32::FromColor(p->ColorItemRawImg->color) == Color32(10, 20, 30, 255) && p->rIF->text() == "10"; }},
    });
}

// Without a selection the toolbar follows the mode: in the sketch no info button; in 3D
// the info button, the show-and-hide icon and the room-creation button, each bound.
TEST_F(DesignerControlsTest, TheToolbarWithoutASelectionFollowsTheMode) {
    // The fixture's room is already in the 3D mode here, so the three controls are expected before
    // any mode change. Later ChangeMode(false) goes to the sketch and ChangeMode(true) comes back.
    auto* catalog = GameObject::Find("SCRIPTS")->GetComponent<CatalogActivationSystem>();
    ASSERT_TRUE(catalog->roomcreateButton);
    EXPECT_TRUE(Visible("InGameUI/infoButton"));
    EXPECT_TRUE(Visible("InGameUI/ShowAndHideicon"));
    EXPECT_TRUE(Visible("InGameUI/roomcreateButton"));
    Run({
        {"ShowAndHideicon", "OpenShowAndHidePanel", Click("InGameUI/ShowAndHideicon"),
         [] { return Visible("InGameUI/ShowAndHidePanel"); }},
        {"ShowAndHidePanel/CloseShowAndHide", "CloseShowAndHidePanel", Click("InGameUI/ShowAndHidePanel/CloseShowAndHide"),
         [] { return !Visible("InGameUI/ShowAndHidePanel"); }},
        {"roomcreateButton", "OpenRoomCreatePanel", Click("InGameUI/roomcreateButton"),
         [] { return Visible("InGameUI/RoomCreatePanel"); }},
    });
    // Closed directly, since only the opening is under test here, and the mode changes below
    // should start without the panel.
    UiDriver::Resolve("InGameUI/RoomCreatePanel")->SetActive(false);
    Modes()->ChangeMode(false);
    Step(2);
    EXPECT_FALSE(Visible("InGameUI/infoButton")) << "no info button over the sketch";
    EXPECT_FALSE(Visible("InGameUI/ShowAndHideicon"));
    Modes()->ChangeMode(true);
    Step(2);
    EXPECT_TRUE(Visible("InGameUI/infoButton"));
    EXPECT_TRUE(Visible("InGameUI/ShowAndHideicon"));

    // A selection hides the icon, and it comes back once nothing is selected.
    GameObject* table = Place("sehpa_01", "SHP-001", FloorCentre().x, FloorCentre().z);
    ASSERT_NE(table, nullptr);
    // Start from no selection, so that the press below is what selects the table.
    Touch()->DeselectObject();
    Step(2);
    // Selects through a real press at the table's place on the screen, so the finger's whole way
    // to the product is covered and not just the selection call.
    ASSERT_TRUE(Ui().Press(PointOf(table)).ok);
    Step(2);
    // Without this selection the check of the hidden icon would say nothing about selecting.
    ASSERT_EQ(Touch()->selectedObject.get(), table);
    EXPECT_FALSE(Visible("InGameUI/ShowAndHideicon"));
    Touch()->DeselectObject();
    Step(2);
    EXPECT_TRUE(Visible("InGameUI/ShowAndHideicon"));
}

// While a wall product is selected its parts' colliders are off, so a drag along the wall
// is not stopped by its own parts; deselected, they are on again.
TEST_F(DesignerControlsTest, ASelectedWallProductSwitchesItsPartsCollidersOff) {
    // A wall product comes into the room at once from its card.
    Assets::HOQIntegration::DataModel::NodeObject e;
    // The same text serves as ID and name, and FindPlacedProduct is asked for it below.
    e.ID = e.Name = "PRD-001";
    e.ObjectURL = "perde_01";
    e.Version = 1;
    products::PressProductCard(products::MakeProductCard(e, nullptr));
    GameObject* curtain = nullptr;
    // The product arrives some frames after the press on its card. Waiting for positioned as well
    // means that it has its place on the wall before its screen point is taken. The component is
    // tested for null first, as the product may be found before it is there.
    ASSERT_TRUE(Until([&] {
        curtain = products::FindPlacedProduct("PRD-001");
        return curtain && curtain->GetComponent<OnWall>() && curtain->GetComponent<OnWall>()->positioned;
    }));
    // Holds colliders of direct children only. The collider on the product itself is left out,
    // because it must stay on and is checked separately.
    std::vector<platform::Collider*> parts;
    for (int i = 0; i < curtain->transform()->childCount(); ++i)
        if (auto* c = curtain->transform()->GetChild(i)->gameObject()->GetComponent<platform::Collider>()) parts.push_back(c);
    // The parts have to be seen in their deselected state first; otherwise the change on selection
    // could not be told from colliders that were off all along.
    Touch()->DeselectObject();
    Step(2);
    if (parts.empty()) {
        // The demo curtain's parts carry no collider of their own: give one a box.
        // Far from where the finger lands, so the tap still hits the product's own box.
        GameObject* part = curtain->transform()->GetChild(0)->gameObject();
        auto* box = part->AddComponent<platform::BoxCollider>();
        box->SetSize({0.01f, 0.01f, 0.01f});
        box->SetCenter({1000, 1000, 1000});
        // Keeps the list from being empty, so the loops below check at least one collider.
        parts.push_back(box);
    }
    for (auto* c : parts) ASSERT_TRUE(c->enabled());
    ASSERT_TRUE(Ui().Press(PointOf(curtain)).ok);
    Step(2);
    // The press must have hit the curtain and nothing in front of it; only then do the collider
    // checks mean anything.
    ASSERT_EQ(Touch()->selectedObject.get(), curtain);
    for (auto* c : parts) EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(curtain->GetComponent<platform::Collider>()->enabled()) << "the product's own box stays";
    Touch()->DeselectObject();
    Step(1);
    for (auto* c : parts) EXPECT_TRUE(c->enabled());
}

// The 3D view's bars: hidden walls, the free camera, wall moving, each pressed and undone,
// then the screenshot choice and the save choices.
TEST_F(DesignerControlsTest, TheViewBarsDoTheirOperations) {
    // Each switch is pressed twice, the second row undoing the first. The order matters between
    // the pairs: wall moving takes the hide-walls button off the bar, so it must be switched off
    // again before that button can be used. The two panels opened at the end are left open.
    GUIScript* gui = Gui();
    Run({
        {"BottomPanel/HideWallsButtons", "HideWalls", Click("InGameUI/BottomPanel/HideWallsButtons"),
         [gui] { return gui->hideWalls && !Visible("ceiling"); }},
        {"BottomPanel/HideWallsButtons", "HideWalls (again)", Click("InGameUI/BottomPanel/HideWallsButtons"),
         [gui] { return !gui->hideWalls && Visible("ceiling"); }},
        {"BottomPanel/FreeCameraButton", "FreeCameraModeActivate", Click("InGameUI/BottomPanel/FreeCameraButton"),
         [gui] { return gui->FreeCameraModActive && Visible("InGameUI/CardBoardMovementStick"); }},
        {"BottomPanel/FreeCameraButton", "FreeCameraModeActivate (off)", Click("InGameUI/BottomPanel/FreeCameraButton"),
         [gui] { return !gui->FreeCameraModActive; }},
        {"BottomPanel/WallMovementButton", "Activate3DWallMovement", Click("InGameUI/BottomPanel/WallMovementButton"),
         [gui] { return gui->GridMode && !Visible("InGameUI/BottomPanel/HideWallsButtons"); }},
        {"BottomPanel/WallMovementButton", "Activate3DWallMovement (off)", Click("InGameUI/BottomPanel/WallMovementButton"),
         [gui] { return !gui->GridMode && Visible("InGameUI/BottomPanel/HideWallsButtons"); }},
        {"ScreenshotButton", "OpenScreenshotSelections", Click("InGameUI/ScreenshotButton"),
         [] { return Visible("InGameUI/SavePicturePanel"); }},
        {"BottomPanel/SaveRoom", "OpenSaveOptionPanel", Click("InGameUI/BottomPanel/SaveRoom"),
         [] { return Visible("InGameUI/SaveOptionSelectionPanel"); }},
    });
}

// Every input field of the designer is typed into through the UI driver: the palette's here,
// with what its operation reads; every other one in the test or road step named for it,
// which types into it and checks its effect. A field added without either fails the walk.
TEST_F(DesignerControlsTest, EveryInputFieldOfTheDesignerIsReadByItsOperation) {
    ColorPaletteScript* p = Palette();
    const std::string right = "InGameUI/RightPanel/";
    // Makes a typing action for a row, as Click does for a press. Path and text are copied,
    // because the row outlives the strings built for it.
    auto type = [this](const std::string& path, const std::string& text) {
        return [this, path, text] {
            auto r = Ui().Type(path, text);
            ASSERT_TRUE(r.ok) << path << ": " << r.message;
        };
    };
    // Kept in a variable instead of being passed straight to Run, since the walk below reads the
    // control names again. The names are therefore full paths here.
    const std::vector<Row> rows = {
        {"InGameUI/RightPanelButtons/ObjectButton", "OpenRightPanel", Click("InGameUI/RightPanelButtons/ObjectButton"),
         [] { return Visible("InGameUI/RightPanel"); }},
        {"InGameUI/CatalogButtons/ColorPaletteButton", "SetRightPanelToColorPalette",
         [this] {
             RunFor(1);  // the side panel slides in
             Click("InGameUI/CatalogButtons/ColorPaletteButton")();
         },
         [p] { return p->isPanelOpen; }},
        // The palette reads the fields it holds; the swatch shows the three at the apply.
        {right + "ColorPalettePanel/R", "RGBUygula reads it", type(right + "ColorPalettePanel/R", "40"),
         [p] { return p->rIF->text() == "40"; }},
        {right + "ColorPalettePanel/G", "RGBUygula reads it", type(right + "ColorPalettePanel/G", "50"),
         [p] { return p->gIF->text() == "50"; }},
        {right + "ColorPalettePanel/B", "RGBUygula reads it",
         [this, type, right] {
             // Red and green were typed by the two rows before, so this apply joins all three
             // fields into the colour (40, 50, 60). Typing blue and applying share a row because
             // the swatch shows the result only after the apply.
             type(right + "ColorPalettePanel/B", "60")();
             ASSERT_TRUE(Ui().Click(right + "ColorPalettePanel/ApplyRGB").ok);
         },
         [p] { return Color32::FromColor(p->ColorItemRawImg->color) == Color32(40, 50, 60, 255); }},
        {"InGameUI/CatalogButtons/CloseRightPanelButton", "CloseRightPanel",
         Click("InGameUI/CatalogButtons/CloseRightPanelButton"), [p] { return !p->isPanelOpen; }},
    };
    Run(rows);

    // Typed elsewhere, through the UI driver, with the effect checked there.
    const std::map<std::string, const char*> typedElsewhere = {
        {"InGameUI/RightPanel/ObjectsPanel/SearchField", "SidePanelTest.*, the road's edit step"},
        {"InGameUI/RightPanel/OtherObjectsPanel/SearchField", "SidePanelTest.*"},
        {"InGameUI/RightPanel/TexturesPanel/SearchField", "SidePanelTest.*"},
        {"InGameUI/RectengularPanel/EdgeA", "RoomRebuildTest.*, the road's proposal step"},
        {"InGameUI/RectengularPanel/EdgeB", "RoomRebuildTest.*, the road's proposal step"},
        {"InGameUI/LPanel/EdgeA", "RoomRebuildTest.*"},
        {"InGameUI/LPanel/EdgeB", "RoomRebuildTest.*"},
        {"InGameUI/LPanel/EdgeC", "RoomRebuildTest.*"},
        {"InGameUI/LPanel/EdgeD", "RoomRebuildTest.*"},
        {"InGameUI/CopyPanel/CopyText", "CopyAndRepeatTest.*, the road's measure step"},
        {"InGameUI/CopyPanel/CopyCount", "CopyAndRepeatTest.*, the road's measure step"},
        {"InGameUI/CopyPanelOnWall/CopyTextOnWall", "CopyAndRepeatTest.*, the road's units step"},
        {"InGameUI/CopyPanelOnWall/CopyCountOnWall", "CopyAndRepeatTest.*, the road's units step"},
        {"InGameUI/CopyPanelOnWall/TekrarMiktari", "CopyAndRepeatTest.*, the road's measure step"},
        {"InGameUI/CopyPanelOnWall/RepeatBackAmount", "CopyAndRepeatTest.*, the road's measure step"},
        {"InGameUI/OperationPanel/WidthInput", "ProductEditingTest.*, the road's edit step"},
        {"InGameUI/OperationPanel/HeightInput", "ProductEditingTest.*"},
        {"InGameUI/OperationPanel/DepthInput", "ProductEditingTest.*"},
        {"InGameUI/OperationPanel/StepInput", "ProductEditingTest.*"},
        {"InGameUI/OperationPanel/SizeInput", "ProductEditingTest.*, the road's units step"},
        {"InGameUI/RightPanel/TilingSliderPanel/BumpValue", "TextureDropTest.*, MaterialConvertionTest.*"},
        {"InGameUI/FullScreenLibrary/SearchFullLib", "SidePanelTest.*"},
        {"InGameUI/ObjectsTexturesPanel/toMailInputField", "FabricInformationMailTest.*, the road's mail step"},
        {"InGameUI/OfferPanel/OfferMailPanel/toMailInputFieldOffer", "OfferMailTest.*, MailSendTest.*"},
        {"InGameUI/SaveOptionSelectionPanel/SpecialSavePanel/AddNewRoomDescription", "DesignLoadSaveTest.*"},
        {"InGameUI/TurnOffControlsPanel/CatalogEntryPanel/CatalogNumberInput", "CatalogPackagesTest.*"},
        {"InGameUI/OfferPanel/OfferFormPanel/DiscountAmountText", "OfferLinesTest.*, OfferSceneControlsTest.*"},
        {"InGameUI/OfferSearchPanel/SearchField", "OfferSceneControlsTest.*"},
        {"InGameUI/SavePanel/CreateCustomerPanel/Firstname", "OfferSceneControlsTest.*, ProposalFlowsTest.*"},
        {"InGameUI/SavePanel/CreateCustomerPanel/Lastname", "OfferSceneControlsTest.*, ProposalFlowsTest.*"},
        {"InGameUI/SavePanel/CreateCustomerPanel/MailAddress", "OfferSceneControlsTest.*, ProposalFlowsTest.*"},
        {"InGameUI/SavePanel/CreateCustomerPanel/PhoneNumber", "OfferSceneControlsTest.*, ProposalFlowsTest.*"},
        {"InGameUI/SavePanel/CreateCustomerPanel/AssignedProjectTitle", "ProposalFlowsTest.*, the road's proposal step"},
        {"InGameUI/SavePanel/UserProjectPanel/ProjectTitle", "ProposalFlowsTest.*, the road's proposal step"},
    };
    // Taken from the rows themselves, so a field typed in the table is covered without a second
    // entry. The button paths that get in as well do no harm, as only input fields are looked up.
    std::set<std::string> typedHere;
    for (const Row& r : rows) typedHere.insert(r.control);
    std::vector<std::string> untyped;
    // The argument true takes in inactive objects. Most fields sit in panels that are closed at
    // this point and would be missed without it.
    for (auto* f : GameObject::Find("InGameUI")->GetComponentsInChildren<platform::InputField>(true)) {
        if (!f->interactable) continue;
        // Builds the full path from the field upwards by putting each parent's name in front:
        // "EdgeA", "LPanel/EdgeA", "InGameUI/LPanel/EdgeA". The result must match the keys above
        // letter for letter, so renaming or moving a panel means changing its keys too.
        std::string path = f->gameObject()->name();
        for (platform::Transform* t = f->transform()->parent(); t; t = t->parent())
            path = t->gameObject()->name() + "/" + path;
        // Only the key counts; the text beside it tells the reader where the field is typed into.
        // Missing fields are collected so that one run names them all.
        if (!typedHere.contains(path) && !typedElsewhere.contains(path)) untyped.push_back(path);
    }
    EXPECT_TRUE(untyped.empty()) << ::testing::PrintToString(untyped);
}

// Every active button, toggle and slider of the designer is bound to something: a click or
// trigger listener, a value listener, or a component that binds or reads it when its
// moment comes, each named here with that moment.
TEST_F(DesignerControlsTest, NoControlOfTheDesignerIsBoundToNothing) {
    // Exceptions for controls with no listener at the time of the walk. An entry needs the full
    // path and the moment at which the control gets its listener or is read; the moment is for the
    // reader and is not compared.
    const std::map<std::string, const char*> boundLater = {
        {"InGameUI/ObjectsDetailPanel/LinkToURLOBJECT", "the product's details, when they are shown"},
        {"InGameUI/ObjectsDetailPanel/LinkToURLOBJECT2", "the product's details, when they are shown"},
        {"InGameUI/ObjectsDetailPanel/Download/DownloadButton", "the product's details, when they are shown"},
        {"InGameUI/SaveOptionSelectionPanel/NormalSave", "the store, when a design opens"},
        {"InGameUI/SaveOptionSelectionPanel/SaveAndCloseButton", "the store, when a design opens"},
        {"InGameUI/SaveOptionSelectionPanel/ShowCase", "the store, when a design opens"},
        {"InGameUI/SaveOptionSelectionPanel/SpecialSavePanel/SpecialSaveOnay", "the store, when a design opens"},
        {"InGameUI/SliderLineWidth", "the painter reads it at every stroke"},
        {"InGameUI/SliderLineHardness", "the painter reads it at every stroke"},
        {"InGameUI/TextureDetailPanel/LinkToURL/Button", "the texture's page, when its detail panel opens"},
        {"InGameUI/FileBrowserPanel/Entry", "a template: each copy gets its folder when the browser lists it"},
    };
    std::vector<std::string> unbound;
    // Asks for the common base type, so one walk covers buttons, toggles and sliders, those in
    // closed panels included.
    for (auto* s : GameObject::Find("InGameUI")->GetComponentsInChildren<platform::Selectable>(true)) {
        if (!s->interactable) continue;  // a progress bar shows, it takes no finger
        GameObject* g = s->gameObject();
        auto* trigger = g->GetComponent<platform::EventTrigger>();
        // A trigger component without entries does not count, as it would react to nothing.
        bool bound = trigger && !trigger->triggers.empty();
        // Each kind keeps its listeners in its own event, hence the casts. A listener on either
        // the trigger or that event is enough. Other kinds, such as input fields, are skipped by
        // the last branch and are covered by the test above.
        if (auto* b = dynamic_cast<platform::Button*>(s)) bound = bound || b->onClick.Count() > 0;
        else if (auto* t = dynamic_cast<platform::Toggle*>(s)) bound = bound || t->onValueChanged.Count() > 0;
        else if (auto* sl = dynamic_cast<platform::Slider*>(s)) bound = bound || sl->onValueChanged.Count() > 0;
        else continue;
        std::string path = g->name();
        for (platform::Transform* t = g->transform()->parent(); t; t = t->parent())
            path = t->gameObject()->name() + "/" + path;
        // The exceptions are consulted only for a control found unbound, so one that already has a
        // listener passes whether it is listed or not.
        if (!bound && !boundLater.contains(path)) unbound.push_back(path);
    }
    EXPECT_TRUE(unbound.empty()) << ::testing::PrintToString(unbound);
}

}  // namespace
