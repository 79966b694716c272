/*
 * Follows the ways out of the home screen and back through the UI driver: the question before
 * quitting, the buttons an account may see, the quick route into the designer and the QR reader.
 * Each test logs in through the fixture and then compares what is visible with the state that the
 * application and its engine hold. Steps within a test build on each other, since a click acts on
 * the screen the one before it left.
 */
#include <gtest/gtest.h>

#include "platform/ui/EventTrigger.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kEndUser;
using testsupport::kStaff;

namespace {

class HomeNavigationTest : public testsupport::HomeScreenFixture {};

TEST_F(HomeNavigationTest, TheBackKeyAsksBeforeTheApplicationQuits) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_TRUE(Ui().Key("Escape").ok);
    EXPECT_TRUE(IsVisible("LoginPanel/ApplicationExitPanel"));
    // Again while it is up: it stays as it is.
    ASSERT_TRUE(Ui().Key("Escape").ok);
    EXPECT_TRUE(IsVisible("LoginPanel/ApplicationExitPanel"));
    ASSERT_TRUE(Ui().Click("LoginPanel/ApplicationExitPanel/NoButton").ok);
    EXPECT_FALSE(IsVisible("LoginPanel/ApplicationExitPanel"));
    // Answering No must leave no quit request behind, or the application would end although the
    // user stayed.
    EXPECT_FALSE(Engine().quitRequested());
    // The question has to come up again after a No, and this time Yes requests the quit.
    ASSERT_TRUE(Ui().Key("Escape").ok);
    ASSERT_TRUE(Ui().Click("LoginPanel/ApplicationExitPanel/YesButton").ok);
    EXPECT_TRUE(Engine().quitRequested());
}

TEST_F(HomeNavigationTest, HomeButtonsAndCaptionFollowTheAccountAndTheLanguage) {
    struct Case {
        const testsupport::TestAccount* account;
        const char* lang;
        const char* caption;
        // Also decides whether BackgroundLayer is expected, not just the three buttons.
        bool staffButtons;
    } cases[] = {
        {&kStaff, "TR", "PROJELERİM VE TEKLİFLERİM", true},
        {&kStaff, "EN", "MY PROJECTS AND PROPOSALS", true},
        // Other languages keep the caption the screen has.
        {&kStaff, "DE", "PROJELERİM", true},
        {&kEndUser, "TR", "PROJELERİM", false},
        {&kEndUser, "EN", "MY PROJECTS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account->userName) + " " + c.lang);
        ASSERT_NO_FATAL_FAILURE(LogInAs(*c.account, c.lang));
        EXPECT_EQ(TextAt("RepoCanvas/MvlHomePanel/ProjectsButton/Text"), c.caption);
        for (const char* button : {"QuickOfferButton", "TaskListButton", "QRProjectButton"})
            EXPECT_EQ(IsVisible(std::string("RepoCanvas/MvlHomePanel/") + button), c.staffButtons) << button;
        EXPECT_EQ(IsVisible("RepoCanvas/BackgroundLayer"), c.staffButtons);
        EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel/ProjectsButton"));
        // This caption is the same in all five cases: it follows neither the account nor the
        // language.
        EXPECT_EQ(TextAt("RepoCanvas/MvlHomePanel/MvlHomeText"), "YENİ PROJE OLUŞTUR");
        // The app is stopped in each round so that the next login builds the screen anew.
        // Otherwise the DE case would keep the English caption of the case before it instead of
        // the screen's own.
        StopApp();
    }
}

TEST_F(HomeNavigationTest, QuickDecorationKeepsOnlyTheWayIntoTheDesigner) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/QuickDecorationButton").ok);
    EXPECT_TRUE(State().SkipScene);
    EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel/MvlHomeSkipButton"));
    EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel/MvlHomeButton"));
    // Hidden every frame, whoever shows them.
    platform::UiDriver::Resolve("RepoCanvas/MvlHomePanel/ProjectsButton")->SetActive(true);
    // The button was just switched on by hand, and one frame has to be enough to hide it again.
    Context().RunFrames(1);
    for (const char* button : {"ProjectsButton", "QuickOfferButton", "TaskListButton", "QRProjectButton"})
        EXPECT_FALSE(IsVisible(std::string("RepoCanvas/MvlHomePanel/") + button)) << button;
    EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel/NewProjectButton"));
    EXPECT_FALSE(IsVisible("RepoCanvas/BackgroundLayer"));

    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/MvlHomeSkipButton").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/ARandNormalModePanel/NormalModeButton").ok);
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));
    // This route enters the designer without a project but still with a selected room. Its wall
    // list must exist and be empty; a null list fails as well.
    EXPECT_FALSE(State().Project);
    ASSERT_NE(State().SelectedRoom, nullptr);
    EXPECT_TRUE(State().SelectedRoom->CustomerRoomWalls && State().SelectedRoom->CustomerRoomWalls->empty());
}

TEST_F(HomeNavigationTest, TheQrReaderOpensOverTheHomeScreenAndClosesOnItsCloseControl) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    PanelHandler& panels = Panels();
    ASSERT_TRUE(panels.QRCodeCanvas);
    EXPECT_FALSE(panels.QRCodeCanvas->activeSelf());
    // The second round shows that closing puts everything back, so the reader can be opened again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/QRProjectButton").ok);
        EXPECT_TRUE(panels.QRCodeCanvas->activeSelf());
        EXPECT_TRUE(panels.DeviceCamera->activeSelf());
        EXPECT_FALSE(IsVisible("RepoCanvas"));
        // The camera is looked up by name and read while switched off, so Resolve has to find
        // inactive objects too.
        EXPECT_FALSE(platform::UiDriver::Resolve("Main Camera")->activeSelf());
        auto* trigger = panels.QRCodeCanvas->transform()->Find("Close")->gameObject()->GetComponent<platform::EventTrigger>();
        // Checked before triggers[0] is read. In the second round it also shows that opening the
        // reader again does not add another entry.
        ASSERT_EQ(trigger->triggers.size(), 1u);
        EXPECT_EQ(trigger->triggers[0].eventID, platform::EventTriggerType::PointerDown);
        // The close control answers to pointer down and not to a click, and Press is what drives
        // it.
        ASSERT_NO_FATAL_FAILURE(Press(panels.QRCodeCanvas.get(), "Close"));
        EXPECT_FALSE(panels.QRCodeCanvas->activeSelf());
        EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel"));
        EXPECT_TRUE(platform::UiDriver::Resolve("Main Camera")->activeSelf());
    }
    // A lost instance is made again when the reader opens.
    platform::Object::Destroy(panels.DeviceCamera.get());
    Context().RunFrames(1);
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/QRProjectButton").ok);
    // The panel's handle must refer to the new instance before it is used on the next line.
    ASSERT_TRUE(panels.DeviceCamera);
    EXPECT_TRUE(panels.DeviceCamera->activeSelf());
}

}  // namespace
