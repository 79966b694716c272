// The home screen's controls walked through the UI driver, panel by panel as a
// salesperson reaches them: every active button, toggle and slider of each view is bound
// to something (a click listener, a pointer entry or a value listener).
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/support/HomeScreenFixture.h"

using platform::GameObject;
using testsupport::kStaff;

namespace {

class HomeControlsTest : public testsupport::HomeScreenFixture {
protected:
    static std::string PathOf(GameObject* g) {
        std::string path;
        for (platform::Transform* t = g->transform(); t; t = t->parent())
            path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
        return path;
    }
    static bool Bound(GameObject* g) {
        for (auto* trigger : g->GetComponents<platform::EventTrigger>())
            if (!trigger->triggers.empty()) return true;
        if (auto* b = g->GetComponent<platform::Button>(); b && b->onClick.HasSubscribers()) return true;
        if (auto* t = g->GetComponent<platform::Toggle>(); t && t->onValueChanged.HasSubscribers()) return true;
        if (auto* s = g->GetComponent<platform::Slider>(); s && s->onValueChanged.HasSubscribers()) return true;
        return false;
    }
    // The shown buttons, toggles and sliders under the canvas that nothing is bound to.
    static std::vector<std::string> Unbound(const char* canvas, int* shown = nullptr) {
        std::vector<std::string> out;
        GameObject* root = GameObject::Find(canvas);
        if (!root) return {std::string("no ") + canvas};
        auto check = [&](GameObject* g) {
            if (!platform::UiDriver::IsVisible(g)) return;
            if (shown) ++*shown;
            if (!Bound(g)) out.push_back(PathOf(g));
        };
        for (auto* b : root->GetComponentsInChildren<platform::Button>()) check(b->gameObject());
        for (auto* t : root->GetComponentsInChildren<platform::Toggle>()) check(t->gameObject());
        for (auto* s : root->GetComponentsInChildren<platform::Slider>()) check(s->gameObject());
        return out;
    }
};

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
        EXPECT_EQ(Unbound("RepoCanvas", &shown), std::vector<std::string>{});
        EXPECT_GE(shown, v.atLeast);
    }
}
