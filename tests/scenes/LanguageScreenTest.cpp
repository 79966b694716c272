/*
 * Drives the language screen through the app fixture: presses go through the UI driver, and the
 * outcome is read from shown texts, ticked cards, the active scene and the settings on disk. The
 * cases about the screen itself begin with StartWith, which gives them a known stored language
 * under "Dil", and then run frames so that scene changes and key presses can take effect. The last
 * three cases store a language or start directly, wait until that start has settled, and then load
 * another scene by name.
 */
#include <gtest/gtest.h>

#include "app/CardSelector.h"
#include "app/LanguageSettings.h"
#include "app/Localization.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Log.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/support/AppFixture.h"

namespace {

class LanguageScreenTest : public testsupport::AppFixture {
protected:
    // A fresh data folder, optionally with a stored language, and a new start.
    void StartWith(const char* stored) {
        // One test may start the app several times. Without the wipe, the "EN" stored by one pass
        // would make the next start show the loading picture instead of the cards.
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        // An empty string leaves the folder without settings, which makes a first start. The
        // pointer is read here, so null must not be passed.
        if (*stored) StoreSettings({{"Dil", stored}});
        StartApp();
    }
    // Looked up anew on each call, so a restart leaves no stale pointer behind. Null when the
    // canvas is not found; the tests use the result unchecked, so call it only while the language
    // screen is loaded.
    LanguageSettings* Screen() const {
        platform::GameObject* canvas = platform::GameObject::Find("LanguageCanvas");
        return canvas ? canvas->GetComponent<LanguageSettings>() : nullptr;
    }
    CardSelector* Card(const std::string& code) const {
        platform::GameObject* card = platform::GameObject::Find("LanguagePanel/Language_" + code);
        return card ? card->GetComponent<CardSelector>() : nullptr;
    }
    std::vector<std::string> Selected() const {
        std::vector<std::string> out;
        // The result follows this fixed order, not the order of presses. A card that is not found
        // counts as unticked.
        for (const char* code : {"TR", "EN", "DE", "RU"})
            if (Card(code) && Card(code)->IsCardSelected) out.push_back(code);
        return out;
    }
};

TEST_F(LanguageScreenTest, AFirstStartOffersTheCardsAndStoresTheChosenLanguage) {
    // Each pass is a complete first start. TR differs from the others: its card is ticked already,
    // so that pass shows that pressing a ticked card keeps it ticked.
    for (const char* code : {"EN", "DE", "RU", "TR"}) {
        SCOPED_TRACE(code);
        StartWith("");
        Context().RunFrames(2);
        EXPECT_EQ(Engine().ActiveScene().name(), "LanguageScreen");
        EXPECT_FALSE(IsVisible("LanguageCanvas/Loading"));
        // Only the Turkish card is ticked while the localisation has no language yet.
        EXPECT_EQ(Selected(), std::vector<std::string>{"TR"});
        EXPECT_EQ(TextAt("LanguagePanel/ContinueButton/Text"), "Devam");
        ASSERT_TRUE(Ui().Click(std::string("LanguagePanel/Language_") + code).ok);
        // Comparing the whole list also proves that the earlier tick is gone: for "EN" it goes
        // from {"TR"} to {"EN"}.
        EXPECT_EQ(Selected(), std::vector<std::string>{code});
        // Ticking a card stores nothing; the language reaches the disk only with the Continue
        // press below.
        EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), "");
        ASSERT_TRUE(Ui().Click("LanguagePanel/ContinueButton").ok);
        Context().RunFrames(2);
        EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
        EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), code);
    }
}

TEST_F(LanguageScreenTest, TheCardTextsFollowTheTickedCard) {
    StartWith("");
    Context().RunFrames(2);
    ASSERT_TRUE(Ui().Click("LanguagePanel/Language_EN").ok);
    EXPECT_EQ(TextAt("LanguagePanel/ContinueButton/Text"), "Continue");
    EXPECT_EQ(TextAt("LanguagePanel/LanguageOptions"), "Please choose a language");
    // A second change in the same session shows that the texts follow every new tick, not just the
    // first.
    ASSERT_TRUE(Ui().Click("LanguagePanel/Language_DE").ok);
    EXPECT_EQ(TextAt("LanguagePanel/ContinueButton/Text"), "Weiter");
}

TEST_F(LanguageScreenTest, ContinueTakesTheLastTickedCardAndNeedsOne) {
    StartWith("");
    Context().RunFrames(2);
    // Must exist before the Continue press, whose message it is to catch.
    platform::LogCapture log;
    // Called directly because a card press also ticks the pressed card, so pressing cards would
    // not leave all of them unticked.
    Screen()->ResetLanguage();
    EXPECT_TRUE(Selected().empty());
    ASSERT_TRUE(Ui().Click("LanguagePanel/ContinueButton").ok);
    Context().RunFrames(2);
    EXPECT_TRUE(log.Contains("Dil seçmeden ilerleyemezsiniz."));
    EXPECT_EQ(Engine().ActiveScene().name(), "LanguageScreen");
    EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), "");

    // Two ticked cards: the one later in the list wins.
    Card("EN")->IsCardSelected = true;
    // The flags are set by hand, since pressing a card clears the others and could never leave two
    // ticked.
    Card("RU")->IsCardSelected = true;
    ASSERT_TRUE(Ui().Click("LanguagePanel/ContinueButton").ok);
    Context().RunFrames(2);
    EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), "RU");
    EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
}

TEST_F(LanguageScreenTest, AStoredLanguageShowsTheLoadingPictureAndPassesOn) {
    struct Case {
        const char* stored;
        const char* caption;
    } cases[] = {{"EN", "Loading"}, {"TR", "Yükleniyor"}, {"DE", "Yükleniyor / Loading"}};
    // EN and TR have captions of their own, while DE gets the two-language one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // No further frames may run before the picture is checked: two more are enough to reach
        // the login scene.
        StartWith(c.stored);
        // The first frame has run: the login scene is on its way, the picture shows meanwhile.
        EXPECT_TRUE(IsVisible("LanguageCanvas/Loading"));
        EXPECT_EQ(TextAt("LanguageCanvas/Loading/LoadingText"), c.caption);
        Context().RunFrames(2);
        EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
        EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), c.stored);
    }
}

TEST_F(LanguageScreenTest, PicturesAndScalerFollowTheOrientation) {
    StartWith("");
    Context().RunFrames(2);
    EXPECT_FALSE(platform::Screen::autorotateToPortraitUpsideDown());
    EXPECT_TRUE(platform::Screen::autorotateToPortrait());
    // These pointers are kept for the whole loop, which holds because turning the device loads no
    // scene.
    LanguageSettings* screen = Screen();
    auto* background = screen->GetComponent<platform::Image>();
    auto* scaler = screen->GetComponent<platform::CanvasScaler>();
    auto* loading = screen->Loading->GetComponent<platform::Image>();
    // Portrait comes between the two landscape turns, so each of them is a real change from
    // upright and the way back is checked too.
    struct Case {
        platform::ScreenOrientation turn;
        bool portrait;
    } cases[] = {{platform::ScreenOrientation::Portrait, true},
                 {platform::ScreenOrientation::LandscapeRight, false},
                 {platform::ScreenOrientation::Portrait, true},
                 {platform::ScreenOrientation::LandscapeLeft, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::InputInjector::SetDeviceOrientation(c.turn));
        Context().RunFrames(1);
        EXPECT_EQ(background->sprite, c.portrait ? screen->backgroundPortrait : screen->backgroundLandscape);
        EXPECT_EQ(loading->sprite, c.portrait ? screen->loadingPortrait : screen->loadingLandscape);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.portrait ? 1.f : 0.f);
    }
    // Upside down is not offered.
    EXPECT_FALSE(platform::InputInjector::SetDeviceOrientation(platform::ScreenOrientation::PortraitUpsideDown));
}

TEST_F(LanguageScreenTest, TheBackKeyAsksBeforeQuitting) {
    StartWith("");
    Context().RunFrames(2);
    EXPECT_FALSE(IsVisible("LanguageCanvas/ApplicationExitPanel"));
    ASSERT_TRUE(Ui().Key("Escape").ok);
    Context().RunFrames(2);
    EXPECT_TRUE(IsVisible("LanguageCanvas/ApplicationExitPanel"));
    ASSERT_TRUE(Ui().Click("LanguageCanvas/ApplicationExitPanel/NoButton").ok);
    EXPECT_FALSE(IsVisible("LanguageCanvas/ApplicationExitPanel"));
    EXPECT_FALSE(Engine().quitRequested());
    // Asking again after a "No" shows that declining closes the question without disabling the
    // back key.
    ASSERT_TRUE(Ui().Key("Escape").ok);
    Context().RunFrames(2);
    ASSERT_TRUE(Ui().Click("LanguageCanvas/ApplicationExitPanel/YesButton").ok);
    EXPECT_TRUE(Engine().quitRequested());
}

TEST_F(LanguageScreenTest, TheSplashScreenOpensTheDesignerAfterTwoSeconds) {
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    // The start's own move to the login scene has to finish first, or it could interfere with the
    // scene loaded next.
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "ZAVLoginScene"; }));
    Engine().Scenes().LoadScene("SplashScreen");
    Context().RunFrames(1);
    ASSERT_EQ(Engine().ActiveScene().name(), "SplashScreen");
    // The two waits bracket the two seconds: at about 1.9 the splash screen still stands, at about
    // 2.2 it has moved on.
    RunFor(1.9);
    EXPECT_EQ(Engine().ActiveScene().name(), "SplashScreen");
    RunFor(0.3);
    EXPECT_EQ(Engine().ActiveScene().name(), "Non_AR_Morvela");
}

TEST_F(LanguageScreenTest, TheSettingsScreenShowsTheLanguageAndClosesToTheOlderLogin) {
    StoreSettings({{"Dil", "DE"}});
    StartApp();
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "ZAVLoginScene"; }));
    Engine().Scenes().LoadScene("MorvelaSettings");
    Context().RunFrames(2);
    ASSERT_EQ(Engine().ActiveScene().name(), "MorvelaSettings");
    EXPECT_EQ(TextAt("SettingsCanvas/LanguagePanel/CurrentLanguage"), "DE");
    // Closing leads to "MorvelaLogin", not back to the "ZAVLoginScene" that the start had reached.
    ASSERT_TRUE(Ui().Click("SettingsCanvas/LanguagePanel/CloseButton").ok);
    Context().RunFrames(2);
    EXPECT_EQ(Engine().ActiveScene().name(), "MorvelaLogin");
}

// With the language module off the localisation loads nothing; only in a scene named
// like the language component does it move on to the older login.
TEST_F(LanguageScreenTest, WithTheModuleOffOnlyASceneNamedLanguageSettingsMovesOn) {
    const std::string list = "/content/pre/Quarlin/furnitureapp_2018/translation.txt";
    StartApp();
    // The first start (module on) asks for the list.
    ASSERT_TRUE(WaitFor([&] { return RequestsTo(list).size() == 1; }));
    // Switched off only after the first request was seen, so the count of one is a firm baseline
    // for the check at the end.
    Assets::ModuleConfiguration::LanguageModule = false;
    // The scene holds a single object whose localisation component has that same object as its
    // package, so no language screen takes part in the move.
    Engine().Scenes().Register(20, "LanguageSettings", [](platform::Scene&) {
        platform::GameObject* package = platform::GameObject::Create("TranslationPackage");
        package->AddComponent<Localization>()->TranslationPackage = package;
    });
    Engine().Scenes().LoadScene("LanguageScreen");
    Context().RunFrames(3);
    EXPECT_EQ(Engine().ActiveScene().name(), "LanguageScreen");
    Engine().Scenes().LoadScene("LanguageSettings");
    Context().RunFrames(3);
    EXPECT_EQ(Engine().ActiveScene().name(), "MorvelaLogin");
    // Leaves time for a late request to show up; the count staying at one means neither scene load
    // asked for the list again.
    RunFor(0.5);
    EXPECT_EQ(RequestsTo(list).size(), 1u);
}

}  // namespace
