#pragma once
// The room designer scene on a fresh engine, without a backend: its own data folder and
// settings, the process-wide switches at their start values, the invariant culture, and
// the UI driver for scripted touches. The sketch maps plan point (x, y) centimetres to
// screen pixel Px(x, y) while its zoom is the starting 0.6.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/DevServerFixture.h"

class AppBuilder;
class Appartment;
class AppartmentGUIScript;
class GUIScript;

namespace platform {
class RawImage;
}

namespace testsupport {

class DesignSceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads "Non_AR_Morvela" and runs frames until its components have started.
    void LoadDesignScene();
    void Step(int frames = 1);
    // Frames for that many seconds of the virtual clock.
    void RunFor(double seconds);

    platform::Engine& Engine() { return *engine_; }
    platform::UiDriver& Ui() { return *ui_; }
    const std::filesystem::path& DataDir() const { return temp_.Path(); }

    static platform::Vector2 Px(float planX, float planY);
    static platform::GameObject* At(const std::string& path);
    // The picture control of the photo behind the room.
    static platform::RawImage* ShownPhoto();
    static AppBuilder* Builder();
    static Appartment* Shell();
    static AppartmentGUIScript* Modes();
    static GUIScript* Gui();

private:
    TempDir temp_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::UiDriver> ui_;
};

}  // namespace testsupport
