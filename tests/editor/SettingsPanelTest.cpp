// The design screen's settings, save and exit panels through their controls: lighting
// values and texts with their defaults, the anti-aliasing steps, the movement speed, the
// shadows, and the collision switch across two design scenes of one process.
#include <gtest/gtest.h>

#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/math/Color.h"
#include "platform/physics/Physics.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;
using platform::Physics;

namespace {

// Works the panels as a user would, by the paths of their controls, then reads what reached
// GUIScript, the lights, the quality settings, the layer table and the engine. A test loads the
// design scene first and steps a frame after opening a panel; only then does it look up controls
// and set them. The layer table, the culture and the stored settings are reached through static
// calls rather than through a scene, so the tests set the values they depend on themselves.
class SettingsPanelTest : public testsupport::DesignSceneFixture {
protected:
    // The expected texts below carry the decimal comma of tr-TR, such as ": 1,25", so the culture
    // is set once the base set-up is done.
    void SetUp() override {
        DesignSceneFixture::SetUp();
        platform::Culture::SetCurrent("tr-TR");
    }
    // The text starts empty and the result of TextOf is not looked at, so a read that writes
    // nothing comes back as an empty string and fails the comparison in the caller.
    static std::string TextAt(const char* path) {
        std::string t;
        platform::UiDriver::TextOf(platform::UiDriver::Resolve(path), t);
        return t;
    }
    // The path must name an object that exists in the loaded scene, so call this only after
    // LoadDesignScene.
    static platform::Slider* SliderAt(const char* path) {
        return platform::UiDriver::Resolve(path)->GetComponent<platform::Slider>();
    }
    static platform::Toggle* ToggleAt(const char* path) {
        return platform::UiDriver::Resolve(path)->GetComponent<platform::Toggle>();
    }
    // Every pair of the first 25 layers but those with layer 10 is ignored.
    static bool AllOffButLayerTen() {
        // Both orders of a pair are read, (3, 4) as well as (4, 3), and each layer against itself.
        // Of the 625 pairs, the 49 that touch layer 10 are left out, which leaves 576.
        for (int a = 0; a < 25; ++a)
            for (int b = 0; b < 25; ++b)
                if (a != 10 && b != 10 && !Physics::GetIgnoreLayerCollision(a, b)) return false;
        return true;
    }
};

TEST_F(SettingsPanelTest, LightingFollowsTheSlidersAndTheDefaultsComeBack) {
    LoadDesignScene();
    GUIScript* gui = Gui();
    gui->OpenSettingsPanel();
    gui->OpenLightingPanel();
    Step(1);
    // Element 0 is taken next, so an empty list has to end the test here.
    ASSERT_FALSE(gui->DirectionalLights.empty());
    platform::Light* sun = gui->DirectionalLights[0].get();
    // No frame is stepped between setting the sliders and the checks: the light and both texts
    // must follow within SetValue itself.
    SliderAt("InGameUI/SettingsPanel/LightingPanel/LightValue1")->SetValue(1.25f);
    SliderAt("InGameUI/SettingsPanel/LightingPanel/LightValue2")->SetValue(0.4f);
    EXPECT_FLOAT_EQ(sun->intensity, 1.25f);
    EXPECT_EQ(TextAt("InGameUI/SettingsPanel/LightingPanel/FirstLightSliderValue"), ": 1,25");
    // Two decimals are shown even where the value has one: 0.4 becomes 0,40.
    EXPECT_EQ(TextAt("InGameUI/SettingsPanel/LightingPanel/SecondLightSliderValue"), ": 0,40");

    ASSERT_TRUE(Ui().Click("InGameUI/SettingsPanel/DefaultLighting").ok);
    EXPECT_FLOAT_EQ(sun->intensity, 0.5f);
    EXPECT_EQ(sun->color, platform::Color(1, 244 / 255.f, 214 / 255.f, 1));
    // The reset has to move the sliders as well as the light. If it wrote the light alone, the
    // first slider would still stand at 1.25 with the text ": 1,25".
    EXPECT_FLOAT_EQ(gui->LightValue1->value(), 0.5f);
    EXPECT_FLOAT_EQ(gui->LightValue2->value(), 0.15f);
    EXPECT_EQ(TextAt("InGameUI/SettingsPanel/LightingPanel/FirstLightSliderValue"), ": 0,50");
    EXPECT_EQ(TextAt("InGameUI/SettingsPanel/LightingPanel/SecondLightSliderValue"), ": 0,15");
}

// The lighting panel's colour button opens the palette in lighting mode: a typed colour
// goes to the lights; the palette's own tab leaves lighting mode and the lights keep theirs.
TEST_F(SettingsPanelTest, LightColourButtonOpensThePaletteForTheLightsUntilItsOwnTab) {
    LoadDesignScene();
    GUIScript* gui = Gui();
    gui->OpenSettingsPanel();
    gui->OpenLightingPanel();
    Step(1);
    ASSERT_FALSE(gui->DirectionalLights.empty());
    platform::Light* sun = gui->DirectionalLights[0].get();
    ASSERT_TRUE(Ui().Click("InGameUI/SettingsPanel/LightingPanel/LightColorButton").ok);
    Step(1);
    EXPECT_TRUE(gui->ChangeLightColor);
    EXPECT_TRUE(platform::UiDriver::IsVisible(gui->colorPalettePanelGO.get()));
    EXPECT_FALSE(gui->objectsPanelGO->activeSelf());
    for (auto& b : gui->ColorPickerButtons) EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(gui->LightColorRawImg->gameObject()->activeSelf());
    // Closing the settings must not end lighting mode, because the colour typed afterwards still
    // has to reach the light.
    ASSERT_TRUE(Ui().Click("InGameUI/SettingsPanel/CloseSettings").ok);
    Step(1);

    const std::string palette = "InGameUI/RightPanel/ColorPalettePanel/";
    // A failed ASSERT inside a lambda leaves the lambda and not the test, so the colour check
    // after each call is what shows that the typing worked.
    auto type = [&](const char* r, const char* g, const char* b) {
        ASSERT_TRUE(Ui().Type(palette + "R", r).ok);
        ASSERT_TRUE(Ui().Type(palette + "G", g).ok);
        ASSERT_TRUE(Ui().Type(palette + "B", b).ok);
        ASSERT_TRUE(Ui().Click(palette + "ApplyRGB").ok);
        Step(1);
    };
    type("10", "20", "30");
    // The light holds float channels, so the comparison is made after conversion to whole bytes,
    // where 10, 20 and 30 are exact.
    EXPECT_EQ(platform::Color32::FromColor(sun->color), platform::Color32(10, 20, 30, 255));

    ASSERT_TRUE(Ui().Click("InGameUI/CatalogButtons/ColorPaletteButton").ok);
    Step(1);
    EXPECT_FALSE(gui->ChangeLightColor);
    EXPECT_FALSE(gui->LightColorRawImg->gameObject()->activeSelf());
    // The same typing and the same button as before, now outside lighting mode: the light must
    // stay at 10, 20, 30 and not turn to 200, 0, 0.
    type("200", "0", "0");
    EXPECT_EQ(platform::Color32::FromColor(sun->color), platform::Color32(10, 20, 30, 255));
}

TEST_F(SettingsPanelTest, AntiAliasingStepsBetweenNoneAndEight) {
    LoadDesignScene();
    // The expected counts below are steps from this start value, so any other start would shift
    // the whole table.
    ASSERT_EQ(platform::QualitySettings::antiAliasing(), 0) << "a new application draws one sample a pixel";
    Gui()->OpenSettingsPanel();
    Step(1);
    struct Press {
        const char* button;
        int count;
    };
    // Each press goes on from where the last one ended: 0 to 2, 4 and 8, a press at 8 that changes
    // nothing, then back through 4 and 2 to 0, and a press at 0 that changes nothing.
    const Press presses[] = {{"AntiAliasingUp", 2},   {"AntiAliasingUp", 4},   {"AntiAliasingUp", 8},
                             {"AntiAliasingUp", 8},   {"AntiAliasingDown", 4}, {"AntiAliasingDown", 2},
                             {"AntiAliasingDown", 0}, {"AntiAliasingDown", 0}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.button);
        ASSERT_TRUE(Ui().Click(std::string("InGameUI/SettingsPanel/") + p.button).ok);
        EXPECT_EQ(platform::QualitySettings::antiAliasing(), p.count);
        EXPECT_EQ(TextAt("InGameUI/SettingsPanel/AntiAliasingText"), "Anti Aliasing : " + std::to_string(p.count));
    }
}

TEST_F(SettingsPanelTest, MovementSpeedReachesEveryPlacedProduct) {
    LoadDesignScene();
    Gui()->OpenSettingsPanel();
    Step(1);
    // The checks are on the speed GUIScript holds and on the text beside the slider, which has no
    // ": " before its number, unlike the lighting texts.
    SliderAt("InGameUI/SettingsPanel/MovementValue")->SetValue(2.5f);
    EXPECT_FLOAT_EQ(Gui()->MovementSpeed, 2.5f);
    EXPECT_EQ(TextAt("InGameUI/SettingsPanel/MovementSpeedSliderValue"), "2,50");
}

// The snapshot of the collision table is taken once per process: switching collisions
// off in one design scene must not leave the next one without collisions.
TEST_F(SettingsPanelTest, TheCollisionSwitchRestoresTheStartTableInEveryScene) {
    // Both pairs are set before the scene loads, so that a table recorded during loading can hold
    // them. The ignored pair (3, 4) then tells a true restore from one that simply turns
    // collisions on everywhere.
    Physics::IgnoreLayerCollision(3, 4, true);
    Physics::IgnoreLayerCollision(10, 11, false);
    LoadDesignScene();
    // Read once in the first scene and used as the expected table in both passes of the loop.
    const auto start = Gui()->CollisionMatrix;
    Gui()->OpenSettingsPanel();
    Step(1);
    // The second scene is loaded in the middle of the first pass, so the second pass carries on in
    // it and only repeats the off and on.
    for (int scene = 0; scene < 2; ++scene) {
        SCOPED_TRACE(scene == 0 ? "first scene" : "second scene");
        platform::Toggle* collisions = ToggleAt("InGameUI/SettingsPanel/CollisionToggle");
        collisions->SetIsOn(false);
        EXPECT_TRUE(AllOffButLayerTen());
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 11)) << "layer 10 keeps its collisions";
        // Loading with collisions off is the hard case: a table recorded anew at this point would
        // hold the pairs as ignored, and switching back on would then restore nothing.
        if (scene == 0) {
            // Leave with collisions off and open the design screen again.
            LoadDesignScene();
            Gui()->OpenSettingsPanel();
            Step(1);
            // The toggle found earlier belongs to the scene that was left, so it is looked up
            // again.
            collisions = ToggleAt("InGameUI/SettingsPanel/CollisionToggle");
            // Switched off first, so that the SetIsOn(true) below is a change whatever state the
            // new toggle starts in.
            collisions->SetIsOn(false);
        }
        collisions->SetIsOn(true);
        // Back to the table the process started with, in either scene.
        for (int a = 0; a < 25; ++a)
            for (int b = 0; b < 25; ++b)
                if (a != 10 && b != 10) {
                    ASSERT_EQ(Physics::GetIgnoreLayerCollision(a, b), start[a][b]) << a << " " << b;
                }
        // This pair is checked against a fixed answer and not against the recorded table, so a
        // table that was itself recorded with collisions off cannot pass.
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(5, 6));
    }
}

TEST_F(SettingsPanelTest, SaveAndExitPanelsOpenAndClose) {
    LoadDesignScene();
    GUIScript* gui = Gui();
    struct Case {
        const char* panel;
        void (GUIScript::*open)();
        void (GUIScript::*close)();
    };
    // The order of the rows counts: the first leaves SaveOptionSelectionPanel closed, and the
    // second must still find SpecialSavePanel beneath it.
    const Case cases[] = {
        {"InGameUI/SaveOptionSelectionPanel", &GUIScript::OpenSaveOptionPanel, &GUIScript::CloseSaveOptionPanel},
        {"InGameUI/SaveOptionSelectionPanel/SpecialSavePanel", &GUIScript::OpenSpecialSavePanel,
         &GUIScript::CloseSpecialSavePanel},
        {"InGameUI/SettingsPanel", &GUIScript::OpenSettingsPanel, &GUIScript::CloseSettingsPanel},
        {"InGameUI/ShowAndHidePanel", &GUIScript::OpenShowAndHidePanel, &GUIScript::CloseShowAndHidePanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        GameObject* panel = platform::UiDriver::Resolve(c.panel);
        ASSERT_NE(panel, nullptr);
        (gui->*c.open)();
        Step(1);
        EXPECT_TRUE(panel->activeSelf());
        (gui->*c.close)();
        Step(1);
        EXPECT_FALSE(panel->activeSelf());
    }
    // The exit question: no keeps the screen, yes ends the application.
    gui->areYouSureToExitPanel->SetActive(true);
    // The no answer has to come before the yes answer, because the quit request is expected to be
    // still unset here.
    gui->NoToQuitApplication();
    EXPECT_FALSE(gui->areYouSureToExitPanel->activeSelf());
    EXPECT_FALSE(Engine().quitRequested());
    gui->YesToQuitApplication();
    EXPECT_TRUE(Engine().quitRequested());
}

TEST_F(SettingsPanelTest, LogoutAndTheLanguageButtonForgetTheirSettings) {
    // A null scene means that no particular scene is expected, only that the design scene is no
    // longer the active one.
    struct Case {
        const char* name;
        void (GUIScript::*act)();
        const char* key;
        const char* scene;
    };
    const Case cases[] = {
        {"log out", &GUIScript::LogMeOut, "girisYaptimMi", "ZAVLoginScene"},
        {"language", &GUIScript::OpenLanguageScene, "Dil", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDesignScene();
        auto& settings = platform::StoredSettings::Instance();
        // Both settings are written anew for each case, so what is read afterwards comes from the
        // action and not from the case before.
        settings.SetInt("girisYaptimMi", 1);
        settings.SetString("Dil", "TR");
        (Gui()->*c.act)();
        Step(3);
        // The fallbacks "?" and -1 differ from the expected values, so a key that was removed
        // instead of overwritten fails the check.
        if (std::string(c.key) == "Dil") {
            EXPECT_EQ(settings.GetString("Dil", "?"), "");
        } else {
            EXPECT_EQ(settings.GetInt("girisYaptimMi", -1), 0);
        }
        if (c.scene) {
            EXPECT_EQ(Engine().ActiveScene().name(), c.scene);
        } else {
            EXPECT_NE(Engine().ActiveScene().name(), "Non_AR_Morvela");
        }
    }
}

}  // namespace
