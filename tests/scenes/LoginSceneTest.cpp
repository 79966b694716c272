/*
 * Drives the started application through object paths to check the login scene: where the controls
 * lie, which language the captions take, how the home panel opens, and what remains after the
 * scene loads a second time. Every test stores the language first, starts the application and
 * waits for the store before it touches a panel. From there a test either reads geometry and texts
 * directly or presses controls and steps frames until the effect shows.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/PanelHandler.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"

namespace {

class LoginSceneTest : public testsupport::AppFixture {
protected:
    // The language must be on disk before StartApp, which reads the settings back from the data
    // folder. A second call in one test builds a new engine, so object pointers from the earlier
    // start are dead by then. A failed assertion in here leaves only this helper; the calling test
    // goes on.
    void StartInLoginScene(const char* lang) {
        StoreSettings({{"Dil", lang}});
        StartApp();
        ASSERT_TRUE(WaitFor([] {
            // Find can give null in the first frames, so the null test has to stand before
            // hasStarted.
            Repository* store = Repository::Find();
            return store && store->hasStarted();
        }));
    }
};

// Takes corner 0 as the origin and corner 2 as the one opposite. Corners (100, 200) and (300, 260)
// give x 100, y 200, width 200 and height 60. This describes the control only while it is not
// rotated.
platform::Rect WorldRect(const platform::Selectable* s) {
    auto corners = s->rectTransform()->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

// Controls that can show together never overlap, so a press meant for one reaches it.
TEST_F(LoginSceneTest, NoTwoControlsOfOnePanelOverlap) {
    StartInLoginScene("TR");
    // The corners are read below without another frame in between, so the layout has to be brought
    // up to date here.
    platform::Canvas::ForceUpdateCanvases();
    const std::vector<std::string> panels = {"LoginPanel/LoginScreen",         "LoginPanel/ForgetPasswordPanel",
                                             "LoginPanel/RegPanel",            "LoginPanel/RegisterPanel",
                                             "LoginPanel/ApplicationExitPanel", "LoginPanel/LoadingAndError",
                                             "RepoCanvas/MvlHomePanel",        "RepoCanvas/ProjectsPanel",
                                             "RepoCanvas/RoomsPanel",          "RepoCanvas/DesignPanel",
                                             "RepoCanvas/CreateProjectPanel",  "RepoCanvas/AddNewRoomPanel",
                                             "RepoCanvas/AddNewDesignPanel",   "RepoCanvas/AllProjectsPanel",
                                             "RepoCanvas/OfferPanel",          "RepoCanvas/CatalogPanel",
                                             "RepoCanvas/ARandNormalModePanel", "RepoCanvas/AreYouSureDeleteCard",
                                             "RepoCanvas/TopMask"};
    for (const auto& path : panels) {
        SCOPED_TRACE(path);
        platform::GameObject* panel = platform::UiDriver::Resolve(path);
        ASSERT_NE(panel, nullptr);
        // Hidden controls are included, because most of these panels are closed when the scene
        // starts.
        auto controls = panel->GetComponentsInChildren<platform::Selectable>(true);
        // With no controls the loops below would compare nothing and the panel would pass
        // unchecked.
        EXPECT_FALSE(controls.empty());
        for (size_t i = 0; i < controls.size(); ++i) {
            platform::Rect a = WorldRect(controls[i]);
            EXPECT_GE(a.x, 0.f);
            EXPECT_GE(a.y, 0.f);
            // The far edge counts, not just the origin: a control at x 1800 with width 150 ends at
            // 1950 and fails.
            EXPECT_LE(a.x + a.width, 1920.f);
            EXPECT_LE(a.y + a.height, 1080.f);
            // Starting at i + 1 compares each pair once and never a control with itself. Controls
            // of different panels are not compared.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(a.Overlaps(WorldRect(controls[j])))
                    << controls[i]->gameObject()->name() << " and " << controls[j]->gameObject()->name();
        }
    }
}

TEST_F(LoginSceneTest, CaptionsOfTheListPanelFollowTheLanguage) {
    // DE has no captions of its own here; its row expects the English ones.
    struct Case {
        const char* lang;
        const char* projects;
        const char* proposals;
    } cases[] = {
        {"TR", "Projelerim", "Teklif Listesi"},
        {"EN", "My Projects", "Proposal List"},
        {"DE", "My Projects", "Proposal List"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        StartInLoginScene(c.lang);
        EXPECT_EQ(TextAt("RepoCanvas/ProjectsPanel/ProjectPanelText"), c.projects);
        EXPECT_EQ(TextAt("RepoCanvas/ProjectsPanel/SwitchProjectProposalButton/Text"), c.proposals);
    }
}

TEST_F(LoginSceneTest, HomePanelOpensForAProjectOrForQuickDecoration) {
    StartInLoginScene("EN");
    auto* panels = platform::GameObject::Find("LoginPanel")->GetComponent<PanelHandler>();
    // Both rounds use the same panel in the same run, so the second also shows that reopening
    // swaps the two buttons back.
    for (bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick decoration" : "project");
        Repository::Find()->State().SkipScene = quick;
        panels->OpenMvlHomePanel();
        EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel"));
        EXPECT_EQ(IsVisible("RepoCanvas/MvlHomePanel/MvlHomeSkipButton"), quick);
        EXPECT_EQ(IsVisible("RepoCanvas/MvlHomePanel/MvlHomeButton"), !quick);
        // Turkish in every language.
        EXPECT_EQ(TextAt("RepoCanvas/MvlHomePanel/MvlHomeText"),
                  quick ? "HIZLI DEKORASYONA BAŞLA" : "YENİ PROJE OLUŞTUR");
        panels->CloseMvlHomePanel();
        EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel"));
    }
}

// Back in the login scene with the store kept (as after the designer): the kept home
// screen is the one shown and its controls act on the new scene's components.
TEST_F(LoginSceneTest, ASecondLoadWiresTheNewFormToTheKeptHomeScreen) {
    StartInLoginScene("TR");
    SubmitLogin(testsupport::kStaff);
    ASSERT_TRUE(WaitForHomePanel());
    // Both pointers are kept across the scene load to compare identity afterwards.
    Repository* store = Repository::Find();
    platform::GameObject* canvas = store->RepoCanvas();

    Engine().Scenes().LoadScene("ZAVLoginScene");
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
    // The search takes in hidden objects, so a second copy that is merely switched off fails too.
    EXPECT_EQ(platform::GameObject::FindAllNamed("Repository", true).size(), 1u);
    EXPECT_EQ(platform::GameObject::FindAllNamed("RepoCanvas", true), std::vector<platform::GameObject*>{canvas});
    EXPECT_EQ(platform::GameObject::FindAllNamed("LoginUserDetails", true).size(), 1u);
    EXPECT_EQ(Repository::Find(), store);

    // RequestsTo looks at everything the server still lists, so the first login's requests must go
    // before the second login is counted.
    Server().ClearRequests();
    SubmitLogin(testsupport::kEndUser);
    ASSERT_TRUE(WaitFor([&] { return !IsVisible("LoginPanel/LoginScreen"); }));
    ASSERT_TRUE(WaitFor([] { return Repository::Find()->State().User; }));
    // One press must send one request; a button left with two handlers could send more.
    EXPECT_EQ(RequestsTo("/token").size(), 1u);
    EXPECT_TRUE(IsVisible("RepoCanvas/MvlHomePanel"));

    ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/LogOutButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
    Context().RunFrames(2);
    // After logging out only the presence of a canvas is asked, not that it is the one kept
    // earlier.
    EXPECT_NE(Repository::Find()->RepoCanvas(), nullptr);
    EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel"));
    EXPECT_FALSE(IsVisible("RepoCanvas/TopMask"));
}

}  // namespace
