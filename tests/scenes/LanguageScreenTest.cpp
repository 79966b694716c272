#include <gtest/gtest.h>

#include "tests/support/AppFixture.h"

namespace {

class LanguageScreenTest : public testsupport::AppFixture {};

TEST_F(LanguageScreenTest, AStoredLanguageSkipsTheScreenAndAChosenOneIsStored) {
    struct Case {
        const char* stored;
        const char* click;  // the language button pressed, when the screen shows
        const char* expected;
    } cases[] = {
        {"EN", nullptr, "EN"},
        {"", "DE", "DE"},
        {"", "RU", "RU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        if (*c.stored) StoreSettings({{"Dil", c.stored}});
        StartApp();
        EXPECT_EQ(Engine().ActiveScene().name(), "LanguageScreen");
        if (c.click) {
            ASSERT_TRUE(Ui().WaitUntilVisible("LanguagePanel/TR", 1).ok);
            ASSERT_TRUE(Ui().Click(std::string("LanguagePanel/") + c.click).ok);
        } else {
            EXPECT_FALSE(IsVisible("LanguagePanel"));
        }
        Context().RunFrames(2);
        EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
        EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), c.expected);
    }
}

}  // namespace
