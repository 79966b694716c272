/*
 * Runs the design scene by itself in an engine stepped by hand and hands tests the objects they
 * work on. SetUp registers the scenes but loads none, so LoadDesignScene has to come before the
 * lookups. Each lookup resolves its path anew and gives null when the object or its component is
 * missing, so nothing is held over a scene change. Time advances in fixed steps of a sixtieth of a
 * second.
 */
#include "tests/support/DesignSceneFixture.h"

#include "platform/ui/Image.h"

#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/culture/Culture.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "room/AppBuilder.h"
#include "room/AppartmentGUIScript.h"
#include "scenes/DesignScene.h"
#include "scenes/SceneRegistry.h"

namespace testsupport {

namespace {

// Static switches outlive the engine, so they are cleared before one is built and again after it
// is gone.
void ResetSwitches() {
    Assets::ModuleConfiguration::KIOSK_Mod = false;
    Assets::ModuleConfiguration::OFFER_Scene = false;
    Assets::MorvelaConfiguration::ARMode = false;
    ZAV::Integration::ZAVConnectionPool::UserType.clear();
}

}  // namespace

void DesignSceneFixture::SetUp() {
    platform::DataFolder::SetPath(temp_.Path());
    platform::StoredSettings::ConfigureInstance(temp_.Path());
    platform::Culture::SetCurrent("");
    ResetSwitches();
    engine_ = std::make_unique<platform::Engine>();
    scenes::RegisterScenes(engine_->Scenes());
    ui_ = std::make_unique<platform::UiDriver>(*engine_);
}

void DesignSceneFixture::TearDown() {
    ui_.reset();
    engine_.reset();
    ResetSwitches();
    platform::StoredSettings::ReplaceInstance(nullptr);
}

void DesignSceneFixture::LoadDesignScene() {
    engine_->Scenes().LoadScene(scenes::kDesignScene);
    Step(2);
    ASSERT_EQ(engine_->ActiveScene().name(), scenes::kDesignScene);
}

void DesignSceneFixture::Step(int frames) {
    // Steps the engine directly, not through StepFrame as the fixtures with a server do.
    for (int i = 0; i < frames; ++i) engine_->Step(1.f / 60);
}

void DesignSceneFixture::RunFor(double seconds) {
    // The small tolerance keeps a rounding error from adding a frame when the clock ends a hair
    // below the target. Half a second comes to 30 frames; zero or less runs none.
    double end = engine_->unscaledTime() + seconds;
    while (engine_->unscaledTime() + 1e-9 < end) engine_->Step(1.f / 60);
}

// Turns plan coordinates into screen pixels at 0.6 pixels per unit: plan point (100, 50) lies 60
// and 30 pixels from the sketch origin.
platform::Vector2 DesignSceneFixture::Px(float planX, float planY) {
    return {scenes::kSketchOriginX + 0.6f * planX, scenes::kSketchOriginY + 0.6f * planY};
}

platform::GameObject* DesignSceneFixture::At(const std::string& path) { return platform::UiDriver::Resolve(path); }

// Asking can change the scene: if the background object has no picture control yet, one is added
// and returned. Null comes back only when the object itself is missing.
platform::RawImage* DesignSceneFixture::ShownPhoto() {
    // The photo's picture control comes with the first photo; a test may put one there itself.
    platform::GameObject* g = At("BackgroundCanvas/BackgroundImage");
    if (!g) return nullptr;
    auto* picture = g->GetComponent<platform::RawImage>();
    return picture ? picture : g->AddComponent<platform::RawImage>();
}

AppBuilder* DesignSceneFixture::Builder() {
    platform::GameObject* g = At("InGameUI/SketchAppartment");
    return g ? g->GetComponent<AppBuilder>() : nullptr;
}

Appartment* DesignSceneFixture::Shell() {
    platform::GameObject* g = At("InAppartment");
    return g ? g->GetComponent<Appartment>() : nullptr;
}

AppartmentGUIScript* DesignSceneFixture::Modes() {
    platform::GameObject* g = At("InGameUI");
    return g ? g->GetComponent<AppartmentGUIScript>() : nullptr;
}

GUIScript* DesignSceneFixture::Gui() {
    platform::GameObject* g = At("SCRIPTS");
    return g ? g->GetComponent<GUIScript>() : nullptr;
}

}  // namespace testsupport
