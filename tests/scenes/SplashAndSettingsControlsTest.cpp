// The splash screen and the settings screen walked through the UI driver: the splash takes
// no finger (it moves on by itself), and every control of the settings screen has its row,
// pressed with its visible effect.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/AppFixture.h"
#include "tests/support/ControlWalk.h"

using platform::GameObject;

namespace {

class SplashAndSettingsControlsTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StoreSettings({{"Dil", "EN"}});
        StartApp();
        ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "ZAVLoginScene"; }));
    }
    void Open(const char* scene) {
        Engine().Scenes().LoadScene(scene);
        Context().RunFrames(2);
        ASSERT_EQ(Engine().ActiveScene().name(), scene);
    }
};

}  // namespace

TEST_F(SplashAndSettingsControlsTest, TheSplashScreenHasNoControlAndMovesOnByItself) {
    ASSERT_NO_FATAL_FAILURE(Open("SplashScreen"));
    EXPECT_EQ(testsupport::ControlsUnder(GameObject::Find("SplashCanvas"), true), std::set<std::string>{});
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));
}

TEST_F(SplashAndSettingsControlsTest, EveryControlOfTheSettingsScreenDoesItsOperation) {
    ASSERT_NO_FATAL_FAILURE(Open("MorvelaSettings"));
    struct Row {
        const char* control;    // below "SettingsCanvas"
        const char* operation;
        std::function<bool()> changed;
    };
    const std::vector<Row> rows = {
        {"LanguagePanel/CloseButton", "MorvelaSettings::QuitSettings",
         [this] { return Engine().ActiveScene().name() == "MorvelaLogin"; }},
    };
    EXPECT_EQ(TextAt("SettingsCanvas/LanguagePanel/CurrentLanguage"), "EN");
    std::set<std::string> listed;
    for (const Row& r : rows) listed.insert(r.control);
    EXPECT_EQ(testsupport::ControlsUnder(GameObject::Find("SettingsCanvas"), true), listed);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.control) + " -> " + r.operation);
        auto result = Ui().Click(std::string("SettingsCanvas/") + r.control);
        ASSERT_TRUE(result.ok) << result.message;
        Context().RunFrames(2);
        EXPECT_TRUE(r.changed());
    }
}
