/*
 * Tests driving a user interface by script and by direct `UiDriver` calls, using a small login
 * screen built in code. Script lines go through `ScriptRunner` to the registered driver commands,
 * which produce input while frames are stepped. That input passes through hit testing, so a
 * covered element cannot be operated. Failures come back as text naming the line and the reason,
 * and the tests compare that text closely. The scene belongs to the fixture, so clicks, typed text
 * and elapsed time carry over from one script to the next within a test.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/ScriptRunner.h"
#include "platform/gestures/PinchRecognizer.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiDriver.h"

using namespace platform;

namespace {

// Shows the welcome panel half a second after the login button is pressed.
class LoginFlow : public Component {
    PLATFORM_COMPONENT(LoginFlow)
public:
    Ref<InputField> email;
    Ref<GameObject> welcome;
    Ref<Text> message;
    // Negative means idle. The button sets it to 0.5 and `Update` counts it down, which takes
    // about 30 frames at 1/60 s.
    float wait = -1;
    void Update() override {
        if (wait < 0) return;
        wait -= Time::deltaTime();
        if (wait > 0) return;
        // Back to idle before the panel is hidden, so the greeting would not be written again if
        // the panel were shown later.
        wait = -1;
        message->text = "Hoş geldin, " + email->text();
        welcome->SetActive(true);
        // Hides the object this component sits on, so its own updates end here. It comes last,
        // after the greeting has been written and the other panel shown.
        gameObject()->SetActive(false);
    }
};

// Lays out the login panel, a hidden welcome panel and a hidden blocker on a canvas of its own.
// Positions are in pixels of an 800 x 600 screen.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to happen before a script runs, since commands such as `click` and `expect-text`
        // belong to the driver.
        RegisterUiDriverCommands();
        InputInjector::SetScreenSize(800, 600);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* login = Rect("LoginPanel", canvas, {0, 0}, {800, 600});
        // The image fills the screen behind the controls. A press that misses them lands here,
        // which is why messages name `Canvas/LoginPanel` as the cover.
        login->AddComponent<Image>();
        Rect("Title", login, {300, 500}, {200, 40})->AddComponent<Text>()->text = "Giriş";
        GameObject* emailGo = Rect("EmailField", login, {250, 350}, {300, 40});
        emailGo->AddComponent<Image>();
        auto* email = emailGo->AddComponent<InputField>();
        email->textComponent = Rect("Text", emailGo, {250, 350}, {300, 40})->AddComponent<Text>();
        // The label has the same rectangle as the field, so it is taken out of hit testing and
        // presses land on the field itself.
        email->textComponent->raycastTarget = false;
        GameObject* okGo = Rect("Ok", login, {350, 250}, {100, 40});
        okGo->AddComponent<Image>();
        ok = okGo->AddComponent<Button>();
        Rect("Text", okGo, {350, 250}, {100, 40})->AddComponent<Text>()->text = "Tamam";
        GameObject* welcome = Rect("WelcomePanel", canvas, {0, 0}, {800, 600});
        Rect("Message", welcome, {200, 300}, {400, 40})->AddComponent<Text>();
        welcome->SetActive(false);

        auto* flow = login->AddComponent<LoginFlow>();
        flow->email = email;
        flow->welcome = welcome;
        // Looked up from the panel's transform, because the panel is already inactive at this
        // point.
        flow->message = welcome->transform()->Find("Message")->gameObject()->GetComponent<Text>();
        Ref<LoginFlow> flowRef(flow);
        // Pressing again before the time is up starts the half second anew.
        ok->onClick.AddListener([flowRef] { flowRef->wait = 0.5f; });

        GameObject* overlay = GameObject::Create("Overlay");
        // A higher sorting order puts this canvas above the login screen, so the blocker covers
        // everything once a test activates it.
        overlay->AddComponent<Canvas>()->sortingOrder = 10;
        blocker = Rect("Blocker", overlay, {0, 0}, {800, 600});
        blocker->AddComponent<Image>();
        blocker->SetActive(false);
        engine.Step(1.f / 60);
    }
    // Places an element by its minimum corner: anchors and pivot are zero, so the size delta is
    // the full size. `at` is a screen position, not an offset from the parent, which is why labels
    // repeat their parent's coordinates. The parent is set first because the later values are
    // applied under it.
    GameObject* Rect(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(parent->transform(), false);
        rt->SetAnchors({}, {});
        rt->SetPivot({});
        rt->SetSizeDelta(size);
        rt->SetPosition({at.x, at.y, 0});
        return g;
    }
    // `out` is not cleared between runs, so a test that runs several scripts sees their output
    // joined.
    bool Run(const std::string& script) {
        ScriptRunner runner(engine, [this] { engine.Step(1.f / 60); }, out);
        bool ok = runner.RunText(script, "login.script");
        error = runner.error();
        return ok;
    }
    Engine engine;
    Button* ok = nullptr;
    // Inactive after `SetUp`; tests switch it on to cover the whole login screen.
    GameObject* blocker = nullptr;
    std::ostringstream out;
    std::string error;
};

}  // namespace

TEST_F(DriverTest, ScriptClicksTypesAndChecksTexts) {
    // The click starts the half-second delay, so the waits allow 2 seconds and end as soon as
    // their condition holds. `LoginPanel/Gone` does not exist: a missing element counts as hidden,
    // even with no time to wait.
    ASSERT_TRUE(Run(R"(
step the login form
expect-text LoginPanel/Title "Giriş"
expect-hidden WelcomePanel/Message
type LoginPanel/EmailField ali@ornek.com
expect-text LoginPanel/EmailField ali@ornek.com
click LoginPanel/Ok
wait-until-hidden LoginPanel 2
wait-until-hidden LoginPanel/Gone 0
wait-until-visible WelcomePanel 2
wait-until-text WelcomePanel/Message "Hoş geldin, ali@ornek.com" 2
expect-text WelcomePanel/Message "Hoş geldin, ali@ornek.com"
expect-hidden LoginPanel/Ok
print LoginPanel/EmailField
print WelcomePanel/Message
print Nowhere
dump
)")) << error;
    // Only `step`, `print` and `dump` write output; passing checks are silent. `print` reports a
    // missing element without failing the script. The dump leaves out inactive objects, so neither
    // the login panel nor the blocker appears.
    EXPECT_EQ(out.str(),
              "== the login form\n"
              "LoginPanel/EmailField: hidden ('LoginPanel' is inactive), text 'ali@ornek.com'\n"
              "WelcomePanel/Message: visible, text 'Hoş geldin, ali@ornek.com'\n"
              "Nowhere: not found\n"
              "Canvas [Canvas]\n"
              "  WelcomePanel\n"
              "    Message [Text] 'Hoş geldin, ali@ornek.com'\n"
              "Overlay [Canvas]\n");
}

TEST_F(DriverTest, FailingStepsSayWhichLineAndWhy) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The first row fails on its second line, so `quit` is not reached. The waits with 0.5 run out
    // in simulated time and then describe the state they found. Waiting for text in a missing
    // element reports `not found`, unlike waiting for it to be hidden.
    const Case cases[] = {
        {"frames 1\nexpect-text LoginPanel/Title Merhaba\nquit\n",
         "login.script:2: expect-text LoginPanel/Title Merhaba: found 'Giriş', expected 'Merhaba'"},
        {"click LoginPanel/Cancel", "login.script:1: click LoginPanel/Cancel: not found"},
        {"expect-visible WelcomePanel/Message",
         "login.script:1: expect-visible WelcomePanel/Message: hidden ('WelcomePanel' is inactive)"},
        {"wait-until-visible WelcomePanel 0.5", "login.script:1: wait-until-visible WelcomePanel 0.5: still hidden (inactive) after 0.5 s"},
        {"wait-until-text LoginPanel/Title Merhaba 0.5",
         "login.script:1: wait-until-text LoginPanel/Title Merhaba 0.5: found 'Giriş' after 0.5 s, expected 'Merhaba'"},
        {"wait-until-hidden LoginPanel/Title 0.5", "login.script:1: wait-until-hidden LoginPanel/Title 0.5: still visible after 0.5 s"},
        {"wait-until-text LoginPanel/Gone Merhaba 0.5", "login.script:1: wait-until-text LoginPanel/Gone Merhaba 0.5: not found"},
        {"drag 1 2 3", "login.script:1: drag 1 2 3: usage: drag X1 Y1 X2 Y2 SECONDS"},
        {"press 10 up", "login.script:1: press 10 up: not a number: up"},
        {"key Hyper", "login.script:1: key Hyper: unknown key 'Hyper'"},
        {"step", "login.script:1: step: usage: step TEXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_FALSE(Run(c.script));
        EXPECT_EQ(error, c.error);
    }
}

// A number is the whole argument or nothing: a prefix that reads as a number, an
// infinity or a wait of ages must stop the script at that line before a frame runs.
TEST_F(DriverTest, NumericArgumentsAreTakenWholeAndBounded) {
    // Pairs of a command line and the end of its message. The twenty-digit number does not fit 64
    // bits, so it must be caught as an overflow, not wrapped into the range. The quoted argument
    // keeps its leading space and is refused for it. Time limits inside other commands follow the
    // same bound as `wait`.
    const char* refused[][2] = {
        {"frames 3abc", "frames: not a whole number from 0 to 1000000: 3abc"},
        {"frames 1000001", "frames: not a whole number from 0 to 1000000: 1000001"},
        {"frames -1", "frames: not a whole number from 0 to 1000000: -1"},
        {"frames 2.5", "frames: not a whole number from 0 to 1000000: 2.5"},
        {"frames 99999999999999999999", "frames: not a whole number from 0 to 1000000: 99999999999999999999"},
        {"frames \" 3\"", "frames: not a whole number from 0 to 1000000:  3"},
        {"wait inf", "wait: not a number of seconds from 0 to 3600: inf"},
        {"wait nan", "wait: not a number of seconds from 0 to 3600: nan"},
        {"wait 1e300", "wait: not a number of seconds from 0 to 3600: 1e300"},
        {"wait 3600.5", "wait: not a number of seconds from 0 to 3600: 3600.5"},
        {"wait 2s", "wait: not a number of seconds from 0 to 3600: 2s"},
        {"wait -1", "wait: not a number of seconds from 0 to 3600: -1"},
        {"wait 0x10", "wait: not a number of seconds from 0 to 3600: 0x10"},
        {"wait-until-visible WelcomePanel inf", "not a number of seconds from 0 to 3600: inf"},
        {"wait-until-text WelcomePanel x 1e9", "not a number of seconds from 0 to 3600: 1e9"},
        {"drag 1 2 3 4 1e9", "not a number of seconds from 0 to 3600: 1e9"},
        {"pinch 1 2 3 4 5000", "not a number of seconds from 0 to 3600: 5000"},
    };
    for (const auto& [line, why] : refused) {
        SCOPED_TRACE(line);
        const auto before = engine.frameCount();
        // The added `frames 1` would raise the frame count if the script went on after the bad
        // line.
        EXPECT_FALSE(Run(std::string(line) + "\nframes 1\n"));
        EXPECT_EQ(error, "login.script:1: " + std::string(line) + ": " + why);
        EXPECT_EQ(engine.frameCount(), before);
    }

    const auto before = engine.frameCount();
    ASSERT_TRUE(Run("frames 3\nframes 0\n")) << error;
    // Zero is a valid count and adds nothing, so the total is 3.
    EXPECT_EQ(engine.frameCount(), before + 3);
    const double start = engine.unscaledTime();
    ASSERT_TRUE(Run("wait 0.25")) << error;
    // Time moves in whole frames, so the wait may end up to one frame away from 0.25 s.
    EXPECT_NEAR(engine.unscaledTime() - start, 0.25, 1.0 / 60);
}

TEST_F(DriverTest, ClicksGoThroughTheEventSystemLikeAPerson) {
    UiDriver driver(engine);
    int clicks = 0;
    // Counts beside the listener of `LoginFlow`, which also reacts to these clicks. Half a second
    // of frames after the last click would hide the panel, so long waits do not belong in this
    // test.
    ok->onClick.AddListener([&] { ++clicks; });

    blocker->SetActive(true);
    ScriptResult r = driver.Click("LoginPanel/Ok");
    // The click is refused with the full path of what lies on top, although the button was
    // addressed without its canvas.
    EXPECT_EQ(r.message, "covered by 'Overlay/Blocker'");
    // A press through the blocker does not reach the button either.
    driver.Press({400, 270});
    // The point (400, 270) is the middle of the button. `Press` takes a bare position and has no
    // target to check, so hit testing alone has to stop it.
    EXPECT_EQ(clicks, 0);
    blocker->SetActive(false);

    ok->interactable = false;
    // Reported as a reason of its own, so a disabled button is not mistaken for a covered one.
    EXPECT_EQ(driver.Click("LoginPanel/Ok").message, "not interactable");
    ok->interactable = true;
    EXPECT_TRUE(driver.Click("LoginPanel/Ok").ok);
    EXPECT_EQ(clicks, 1);
    // The button's own label is part of it, not a cover.
    EXPECT_TRUE(driver.Click("LoginPanel/Ok/Text").ok);
    EXPECT_EQ(clicks, 2);

    GameObject::Find("LoginPanel/Ok/Text")->GetComponent<Text>()->raycastTarget = false;
    GameObject::Find("LoginPanel/Ok")->GetComponent<Image>()->raycastTarget = false;
    // With the label and the button image out of hit testing, nothing of the button can be hit,
    // and the panel behind it receives the point instead.
    EXPECT_EQ(driver.Click("LoginPanel/Ok").message, "covered by 'Canvas/LoginPanel'");
}

TEST_F(DriverTest, DragPinchAndKeysReachGesturesAndInput) {
    UiDriver driver(engine);
    GameObject* cam = GameObject::Create("Main Camera");
    auto* pinch = cam->AddComponent<PinchRecognizer>();
    float total = 0;
    // Adds up the changes from the separate frames. The sum must equal end distance minus start
    // distance, however many frames the gesture takes: 300 - 100 = 200, then 150 - 300 = -150. The
    // cast holds because the listener is attached to a pinch recognizer.
    pinch->onGesture.AddListener([&](Gesture& g) { total += static_cast<PinchGesture&>(g).delta; });
    engine.Step(1.f / 60);
    ASSERT_TRUE(driver.Pinch({400, 300}, 100, 300, 0.5f).ok);
    EXPECT_NEAR(total, 200, 1e-3f);
    total = 0;
    ASSERT_TRUE(driver.Pinch({400, 300}, 300, 150, 0.2f).ok);
    EXPECT_NEAR(total, -150, 1e-3f);

    bool sawBack = false;
    // `GetKeyDown` is true only in the frame in which the key goes down. Asking after `Key`
    // returns could miss it, so a component looks in its update and keeps the result.
    struct BackProbe : Component {
        PLATFORM_COMPONENT(BackProbe)
    public:
        bool* saw = nullptr;
        void Update() override {
            if (Input::GetKeyDown(KeyCode::Escape)) *saw = true;
        }
    };
    // The probe writes through a pointer to a local, so frames may run only while this test body
    // is active.
    cam->AddComponent<BackProbe>()->saw = &sawBack;
    engine.Step(1.f / 60);
    ASSERT_TRUE(driver.Key("Escape").ok);
    EXPECT_TRUE(sawBack);
}

// The text has 11 characters but 12 bytes in UTF-8, because of the `ş`. The mask has 11 stars, so
// it counts characters. Script checks and printed output see the mask, while `text()` returns the
// real value.
TEST_F(DriverTest, APasswordFieldNeverShowsWhatWasTyped) {
    auto* email = GameObject::Find("LoginPanel/EmailField")->GetComponent<InputField>();
    // Set before typing, so that the mask applies from the first character.
    email->contentType = InputField::ContentType::Password;
    ASSERT_TRUE(Run("type LoginPanel/EmailField \"gizli şifre\"\n"
                    "expect-text LoginPanel/EmailField ***********\n"
                    "print LoginPanel/EmailField\n"
                    "dump\n"))
        << error;
    EXPECT_EQ(email->text(), "gizli şifre");  // the field still holds what was typed
    EXPECT_EQ(email->textComponent->text, "***********");
    // Searches all output, which covers both the `print` line and the label shown in the dump.
    EXPECT_EQ(out.str().find("gizli"), std::string::npos) << out.str();
}

TEST_F(DriverTest, PressAndDragAtPointsOfAnElementReachOnlyWhatShowsThere) {
    // Added last under the panel, so it lies above the panel's image and can be hit.
    GameObject* levelGo = Rect("Level", GameObject::Find("LoginPanel"), {250, 150}, {300, 40});
    levelGo->AddComponent<Image>();
    auto* level = levelGo->AddComponent<Slider>();
    // With whole numbers the slider would snap to 0 or 1 and the fractions below could not be read
    // back.
    level->SetWholeNumbers(false);
    level->SetValueWithoutNotify(0);
    engine.Step(1.f / 60);

    // The two numbers are fractions of the element's rectangle. Here 0.25 and 0.5 give x = 250 +
    // 0.25 * 300 = 325 and y = 150 + 0.5 * 40 = 170.
    ASSERT_TRUE(Run("press-in LoginPanel/Level 0.25 0.5\n")) << error;
    EXPECT_NEAR(level->value(), 0.25f, 0.01f);
    ASSERT_TRUE(Run("drag-in LoginPanel/Level 0.25 0.5 0.75 0.5 0.2\n")) << error;
    EXPECT_NEAR(level->value(), 0.75f, 0.01f);

    // Fractions outside 0 to 1 are allowed, but the point must still show the element. 1.5 gives x
    // = 700, on the screen but over the panel. -20 gives y = 150 - 800 = -650, off the screen. The
    // drag starts on the slider and ends at x = 640, outside it.
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"press-in LoginPanel/Level 1.5 0.5", "press-in LoginPanel/Level 1.5 0.5: covered by 'Canvas/LoginPanel'"},
        {"press-in LoginPanel/Level 0.5 -20", "the point (400, -650) is off the screen"},
        {"drag-in LoginPanel/Level 0.5 0.5 1.3 0.5 1", "covered by 'Canvas/LoginPanel'"},
        {"press-in LoginPanel/Level half 0.5", "not a number: half"},
        {"press-in LoginPanel/Missing 0.5 0.5", "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(Run(std::string(c.line) + "\n"));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refused step must leave the slider alone. For the drag this means the end point is
        // checked before the press, since pressing at 0.5 would already have moved the value.
        EXPECT_NEAR(level->value(), 0.75f, 0.01f);
    }
    // The same kind of press that worked at the start is now refused, because the blocker lies
    // above the point.
    blocker->SetActive(true);
    EXPECT_FALSE(Run("press-in LoginPanel/Level 0.1 0.5\n"));
    EXPECT_NE(error.find("covered by 'Overlay/Blocker'"), std::string::npos) << error;
    EXPECT_NEAR(level->value(), 0.75f, 0.01f);
}
