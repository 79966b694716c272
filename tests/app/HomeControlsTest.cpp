// The home screen's controls walked through the UI driver, panel by panel as a
// salesperson reaches them: every active button, toggle and slider of each view is bound
// to something (a click listener, a pointer entry or a value listener).
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ControlWalk.h"
#include "tests/support/HomeScreenFixture.h"

using platform::GameObject;
using testsupport::kStaff;

namespace {

class HomeControlsTest : public testsupport::HomeScreenFixture {};

}  // namespace

TEST_F(HomeControlsTest, EveryShownControlOfEachHomeViewIsBound) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    struct View {
        const char* name;
        std::function<void()> reach;
        int atLeast;  // controls the view shows
    } views[] = {
        {"home panel", [] {}, 6},
        {"new project form",
         [this] { ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/MvlHomeButton").ok); }, 3},
        {"all-projects table",
         [this] {
             ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
             ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton"); }));
             ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton").ok);
             ASSERT_TRUE(WaitForCards(testsupport::kDetailCards, 5));
             ASSERT_TRUE(WaitForOverlayDown());
         },
         6},
        {"project list",
         [this] {
             ASSERT_TRUE(Ui().Click("RepoCanvas/AllProjectsPanel/CloseButton").ok);
             ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
             OpenProjectList(5);
         },
         10},
        {"rooms of a project", [this] { OpenProject(4, 4); }, 6},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        ASSERT_NO_FATAL_FAILURE(v.reach());
        Context().RunFrames(2);
        int shown = 0;
        EXPECT_EQ(testsupport::UnboundControls(GameObject::Find("RepoCanvas"), &shown), std::vector<std::string>{});
        EXPECT_GE(shown, v.atLeast);
    }
}
