// The home screen's controls walked through the UI driver, panel by panel as a
// salesperson reaches them: every active button, toggle and slider of each view is bound
// to something (a click listener, a pointer entry or a value listener).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ControlWalk.h"
#include "tests/support/HomeScreenFixture.h"

using platform::GameObject;
using testsupport::kStaff;

namespace {

class HomeControlsTest : public testsupport::HomeScreenFixture {};

}  // namespace

// The views are visited in one session, so the order of the table matters: a reach starts from the
// screen the entry before it left. The all-projects entry, for example, first leaves the new
// project form through the TopMask home button.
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
             // The cards and the end of the overlay are both awaited, so the walk sees a filled
             // table with nothing lying over it.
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
        // A failed ASSERT inside a lambda leaves just that lambda. The wrapper passes the failure
        // on and ends the test, since later views could not be reached from a wrong screen.
        ASSERT_NO_FATAL_FAILURE(v.reach());
        Context().RunFrames(2);
        int shown = 0;
        // Comparing with an empty list instead of testing its size puts the unbound controls into
        // the failure message.
        EXPECT_EQ(testsupport::UnboundControls(GameObject::Find("RepoCanvas"), &shown), std::vector<std::string>{});
        // The lower bound keeps the check above from passing on nothing: a view that shows no
        // controls has no unbound ones either.
        EXPECT_GE(shown, v.atLeast);
    }
}

// Every input field each view of the login and home screens shows, typed into through the
// UI driver: the view's operation reads what was typed (a request carries it, or the
// list shows only what matches it).
TEST_F(HomeControlsTest, EveryShownInputFieldOfEachViewIsReadByItsOperation) {
    // The app is started by hand instead of through LogInAs, because the login form's own fields
    // are typed into and submitted here as one of the views.
    StoreSettings({{"Dil", "TR"}});
    Server().ClearRequests();
    StartApp();
    ASSERT_TRUE(Ui().WaitUntilVisible("LoginPanel/LoginScreen/LoginButton", 5).ok);
    // Builds a check to be run after the submit. It waits until a request to the path has come in,
    // then looks for each text in the body or the path of the latest one. The match is a plain
    // substring, so a text that the request carries in an escaped form would not be found. The
    // texts are captured by value because the check outlives this call.
    auto sentWith = [this](const char* path, std::vector<std::string> texts) {
        return [this, path, texts] {
            if (!WaitFor([&] { return !RequestsTo(path).empty(); })) return false;
            const auto r = RequestsTo(path).back();
            for (const std::string& t : texts)
                if (r.body.find(t) == std::string::npos && r.path.find(t) == std::string::npos) return false;
            return true;
        };
    };
    // Builds a check that a search narrowed the list without emptying it. With 5 cards in all, 1
    // to 4 visible ones pass; 5 means the text was ignored, and 0 would not show that matching
    // cards stay.
    auto fewer = [this](const char* holder, size_t all) {
        return [this, holder, all] {
            const size_t shown = VisibleCards(holder).size();
            return shown >= 1 && shown < all;
        };
    };
    // Wraps a click as a step for the table below, so nothing is pressed until the loop calls it.
    auto click = [this](const char* path) {
        return [this, path] { ASSERT_TRUE(Ui().Click(path).ok) << path; };
    };
    struct Field {
        const char* path;  // below the view's canvas
        // Null where the text is known only while the test runs; the loop then types a project
        // name read from the screen.
        const char* text;
    };
    // One row of the walk. The loop calls reach, types the fields, calls submit and then asks
    // read, and the next row goes on from the screen this leaves.
    struct View {
        const char* name;
        const char* canvas;
        std::function<void()> reach;
        std::vector<Field> fields;
        // Empty for the two search fields, where typing alone has to narrow the list.
        std::function<void()> submit;  // the operation that reads the fields
        std::function<bool()> read;
    };
    // Filled by the reach steps of the two lists, which capture them by reference. They are still
    // empty while the table is built, so the table cannot hold these texts itself.
    std::string projectName, detailName;
    const std::vector<View> views = {
        {"forgotten password", "LoginPanel", click("LoginPanel/LoginScreen/ForgetPasswordButton"),
         {{"ForgetPasswordPanel/EmailField", "staff@test"}}, click("LoginPanel/ForgetPasswordPanel/SendButton"),
         sentWith("/api/account/ForgotPassword", {"staff@test"})},
        {"login form", "LoginPanel",
         [this] {
             // The panel may or may not still be up after the mail was sent, and a click on a
             // hidden button would fail the test, so it is closed only if visible.
             if (IsVisible("LoginPanel/ForgetPasswordPanel")) {
                 ASSERT_TRUE(Ui().Click("LoginPanel/ForgetPasswordPanel/CloseButton").ok);
             }
         },
         {{"LoginScreen/UserNameInput", kStaff.userName}, {"LoginScreen/PasswordInput", kStaff.password}},
         click("LoginPanel/LoginScreen/LoginButton"), [this] { return WaitForHomePanel(); }},
        {"project list", "RepoCanvas",
         [&, this] {
             // The login of the row before has to finish loading first: its customer request must
             // have been sent and the overlay be gone before the list is opened.
             ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/customer/detail/").empty(); }));
             ASSERT_TRUE(WaitForOverlayDown());
             OpenProjectList(5);
             // The search text is the name on the third card, so at least one card is bound to
             // match. With fewer cards, at() throws instead of reading past the end.
             projectName = ChildText(Cards(testsupport::kProjectCards).at(2), "ProjectNameValue");
         },
         {{"ProjectsPanel/SearchInput", nullptr}}, [] {}, fewer(testsupport::kProjectCards, 5)},
        {"all-projects table", "RepoCanvas",
         [&, this] {
             ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
             ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton"); }));
             ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton").ok);
             ASSERT_TRUE(WaitForCards(testsupport::kDetailCards, 5));
             ASSERT_TRUE(WaitForOverlayDown());
             // The table is searched for the same project name that was read from the list.
             detailName = projectName;
         },
         {{"AllProjectsPanel/SearchInput", nullptr}}, [] {}, fewer(testsupport::kDetailCards, 5)},
        {"new project form", "RepoCanvas",
         [this] {
             // The table of the row before is still open and has to be closed before the home
             // button leads back to the panel.
             ASSERT_TRUE(Ui().Click("RepoCanvas/AllProjectsPanel/CloseButton").ok);
             ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
             ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/MvlHomeButton").ok);
         },
         {{"CreateProjectPanel/CustomerName", "Ece Kara"},
          {"CreateProjectPanel/CustomerTel", "05321234567"},
          {"CreateProjectPanel/CustomerMail", "ece@kara.com.tr"},
          {"CreateProjectPanel/Address1", "Lale Sk. 3"},
          {"CreateProjectPanel/ProjectName", "Bahce Evi"}},
         click("RepoCanvas/CreateProjectPanel/CreateProjectButton"),
         sentWith("/api/Projects/AddQuick", {"Ece Kara", "05321234567", "ece@kara.com.tr", "Lale Sk. 3", "Bahce Evi"})},
        {"new room", "RepoCanvas",
         [this] {
             // The new project's rooms, where the form went on to.
             ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));
             ASSERT_TRUE(WaitForOverlayDown());
             ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/AddRoomButton").ok);
             ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/SelectionButton").ok);
             // The room type is picked here because the combobox is not an input field and so has
             // no place in the fields of this row.
             ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/List-Items/Item1").ok);
         },
         {{"AddNewRoomPanel/AddNewRoomDescription", "Misafir odasi"}},
         click("RepoCanvas/AddNewRoomPanel/CreateRoomButton"), sentWith("/api/Projects/AddRoom", {"Misafir odasi"})},
        {"new design", "RepoCanvas",
         [this] {
             // Creating the room is what leads to this panel, so the wait also covers the end of
             // the row before.
             ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/DesignPanel"); }));
             ASSERT_TRUE(WaitForOverlayDown());
             ASSERT_TRUE(Ui().Click("RepoCanvas/DesignPanel/AddDesignButton").ok);
         },
         {{"AddNewDesignPanel/AddNewDesignDescription", "Kis duzeni"}},
         click("RepoCanvas/AddNewDesignPanel/CreateDesignButton"),
         sentWith("/api/Projects/AddRoomDesign", {"Kis duzeni"})},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        ASSERT_NO_FATAL_FAILURE(v.reach());
        Context().RunFrames(2);
        std::set<std::string> listed;
        for (const Field& f : v.fields) listed.insert(f.path);
        // The sets must be equal, so the check works both ways: a listed field that is missing
        // fails, and so does a shown field that nobody listed. A new input on one of these views
        // needs an entry in the table.
        EXPECT_EQ(testsupport::InputFieldsUnder(GameObject::Find(v.canvas)), listed);
        for (const Field& f : v.fields) {
            // Only the two search rows have no text of their own. The path tells them apart:
            // AllProjectsPanel/SearchInput begins with "All" and gets detailName,
            // ProjectsPanel/SearchInput gets projectName.
            const std::string text = f.text ? f.text : (std::string(f.path).starts_with("All") ? detailName : projectName);
            auto r = Ui().Type(std::string(v.canvas) + "/" + f.path, text);
            ASSERT_TRUE(r.ok) << f.path << ": " << r.message;
        }
        ASSERT_NO_FATAL_FAILURE(v.submit());
        Context().RunFrames(2);
        EXPECT_TRUE(v.read()) << "what was typed was not read";
    }
}
