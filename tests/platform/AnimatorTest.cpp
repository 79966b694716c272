/*
 * Tests a sliding panel controller by direct calls and by scripts that click and wait as a user
 * would. The fixture builds a small screen whose two buttons change the controller's enabled state
 * and its "Open" parameter, and the panel's x position shows the result after each engine step.
 * Script runs step that same engine, so the scripts and the direct checks share one clock and one
 * panel state, which carries over from one run to the next within a test.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/ScriptRunner.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDriver.h"

using namespace platform;

namespace {

// Eighth-second frames: the half-second slide moves 100 px a frame, exactly.
constexpr float kFrame = 0.125f;

// A detail panel that rests off the right edge and slides in to x = 400. Its controller
// starts disabled with "Open" true, as the screens build it, so the first opening only
// enables it; the info button opens it the way the screens do, its close button sets
// "Open" false.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiDriverCommands();
        // With a screen 800 wide, a panel whose left edge is at x = 800 lies just outside it.
        InputInjector::SetScreenSize(800, 600);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        panel = Rect("DetailPanel", canvas, {400, 600});
        panel->AddComponent<Image>();
        animator = panel->AddComponent<Animator>();
        animator->SetBool("Open", true);
        // The first position is for "Open" false, the second for true. The 400 px between them in
        // 0.5 s make 100 px in each frame of 0.125 s.
        animator->SetSlide("Open", {800, 0}, {400, 0}, 0.5f);
        animator->SetEnabled(false);
        Button* close = AddButton(Rect("Close", panel, {100, 50}));
        Ref<Animator> anim(animator);
        // The reference is captured by value because the local one is gone when SetUp returns,
        // while the listener is called later.
        close->onClick.AddListener([anim] { anim->SetBool("Open", false); });
        GameObject* info = Rect("InfoButton", canvas, {100, 50});
        // Keeps the button at x 0 to 100, clear of the panel even when that is open at 400, so a
        // click on it is not covered.
        info->GetComponent<RectTransform>()->SetAnchoredPosition({0, 500});
        AddButton(info)->onClick.AddListener([anim] {
            // "Open" is already true before the first press, so enabling the controller is enough
            // to start the slide. Once the controller is enabled and open, another press does
            // nothing.
            if (!anim->enabled())
                anim->SetEnabled(true);
            else if (!anim->GetBool("Open"))
                anim->SetBool("Open", true);
        });
        engine.Step(kFrame);
    }
    GameObject* Rect(const char* name, GameObject* parent, Vector2 size) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(parent->transform(), false);
        // Zero anchors and a zero pivot make the anchored position that of the lower left corner,
        // measured from the parent's lower left corner, and the size delta the full size.
        // Positions in the tests can then be added up directly.
        rt->SetAnchors({}, {});
        rt->SetPivot({});
        rt->SetSizeDelta(size);
        return g;
    }
    static Button* AddButton(GameObject* g) {
        g->AddComponent<Image>();
        return g->AddComponent<Button>();
    }
    float PanelX() const { return panel->GetComponent<RectTransform>()->anchoredPosition().x; }
    // Overwrites the error on each call, so a test must look at it before running the next script.
    bool Run(const std::string& script) {
        ScriptRunner runner(engine, [this] { engine.Step(kFrame); }, out);
        bool ok = runner.RunText(script, "panel.script");
        error = runner.error();
        return ok;
    }

    Engine engine;
    GameObject* panel = nullptr;
    Animator* animator = nullptr;
    std::ostringstream out;
    std::string error;
};

}  // namespace

TEST_F(AnimatorTest, ThePanelSlidesAtAnEvenPaceAndSettles) {
    EXPECT_EQ(PanelX(), 800);
    engine.StepFrames(3, kFrame);
    EXPECT_EQ(PanelX(), 800) << "a disabled controller moves nothing";

    struct Step {
        const char* what;  // "enable", "open", "close" or "" for a frame alone
        float x;           // after the frame
        bool moving;
    };
    // The frame that reaches the end already counts as settled. Closing from 400 gives 500 and
    // 600, and opening then gives 500, not a jump to either end. Disabling at 500 freezes the
    // panel but leaves the slide unfinished, so it still reports moving and goes on to 600 when
    // enabled again.
    const Step steps[] = {
        {"enable", 700, true}, {"", 600, true},     {"", 500, true},    {"", 400, false},
        {"", 400, false},      {"close", 500, true}, {"", 600, true},    {"open", 500, true},  // turns back from where it is
        {"", 400, false},      {"close", 500, true}, {"disable", 500, true}, {"", 500, true},
        {"enable", 600, true}, {"", 700, true},     {"", 800, false},   {"", 800, false},
    };
    for (const Step& s : steps) {
        std::string what = s.what;
        SCOPED_TRACE(what + " to " + std::to_string(s.x));
        // The change comes before the step, so the same frame already shows its first 100 px.
        if (what == "enable") animator->SetEnabled(true);
        if (what == "disable") animator->SetEnabled(false);
        if (what == "open") animator->SetBool("Open", true);
        if (what == "close") animator->SetBool("Open", false);
        engine.Step(kFrame);
        EXPECT_EQ(PanelX(), s.x);
        EXPECT_EQ(animator->IsInTransition(), s.moving);
    }
    // Progress is measured from the closed pose, where the last row leaves the panel.
    EXPECT_EQ(animator->slideProgress(), 0.f);
}

// A slide of no length is at each pose the moment it is asked for, enabled or not, so a
// press in the same frame lands on the panel.
TEST_F(AnimatorTest, ASlideOfNoLengthJumpsAsItsParameterIsSet) {
    // Replaces the fixture's half-second slide. The panel stays at 800 although "Open" is true; it
    // must be at 400 once the parameter has been set again, even to the same value.
    animator->SetSlide("Open", {800, 0}, {400, 0}, 0.f);
    EXPECT_EQ(PanelX(), 800);
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        animator->SetEnabled(enabled);
        animator->SetBool("Open", true);
        // Read without a step in between, so the jump has to come from the calls themselves and
        // not from a frame update.
        EXPECT_EQ(PanelX(), 400);
        EXPECT_FALSE(animator->IsInTransition());
        animator->SetBool("Open", false);
        EXPECT_EQ(PanelX(), 800);
        engine.Step(kFrame);
        EXPECT_EQ(PanelX(), 800);
    }
}

TEST_F(AnimatorTest, AScriptWaitsForThePanelAndUsesIt) {
    ASSERT_TRUE(Run(R"(
click InfoButton
wait-until-settled DetailPanel 1
click DetailPanel/Close
wait-until-settled DetailPanel 1
)")) << error;
    EXPECT_EQ(PanelX(), 800);
    EXPECT_FALSE(animator->GetBool("Open"));

    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"click DetailPanel/Close", "panel.script:1: click DetailPanel/Close: its centre (850, 25) is off the screen"},
        {"frames 1\nclick InfoButton\nwait-until-settled DetailPanel 0.25",
         "panel.script:3: wait-until-settled DetailPanel 0.25: still sliding after 0.25 s"},
        {"wait-until-settled InfoButton 1", "panel.script:1: wait-until-settled InfoButton 1: no sliding animation controller on it"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(c.script));
        EXPECT_EQ(error, c.error);
    }
    // A disabled controller cannot finish the slide begun above, so the wait uses up its 0.5 s and
    // gives the disabled controller as the reason instead of a slide still under way.
    animator->SetEnabled(false);
    EXPECT_FALSE(Run("wait-until-settled DetailPanel 0.5"));
    EXPECT_EQ(error, "panel.script:1: wait-until-settled DetailPanel 0.5: its animation controller is disabled after 0.5 s");
}
