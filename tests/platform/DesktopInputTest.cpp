// A desktop's mouse, touch screen and keyboard, as the gesture recognisers and the input
// system receive them through DesktopInput.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/gestures/PinchRecognizer.h"
#include "platform/gestures/TapRecognizer.h"
#include "platform/gestures/TwistRecognizer.h"
#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/window/DesktopInput.h"
#include "platform/window/Window.h"

using namespace platform;

namespace {

struct Seen {
    std::string event;
    GesturePhase phase;
    Vector2 position;
    float value = 0;  // pinch gap change, twist total, drag total x
    Vector2 totalMove;
};

class DesktopListener : public Component, public IGestureMessageHandler {
    PLATFORM_COMPONENT(DesktopListener)
public:
    std::vector<Seen> seen;
    void OnGestureMessage(const std::string& eventName, Gesture& g) override {
        Seen s{eventName, g.phase, g.position};
        if (auto* p = dynamic_cast<PinchGesture*>(&g)) s.value = p->delta;
        if (auto* t = dynamic_cast<TwistGesture*>(&g)) s.value = t->totalRotation;
        if (auto* d = dynamic_cast<DragGesture*>(&g)) s.totalMove = d->totalMove;
        seen.push_back(s);
    }
    std::vector<Seen> Of(const std::string& event) const {
        std::vector<Seen> out;
        for (const auto& s : seen)
            if (s.event == event) out.push_back(s);
        return out;
    }
};

class DesktopInputTest : public ::testing::Test {
protected:
    DesktopInputTest() {
        GameObject* g = GameObject::Create("Camera");
        g->AddComponent<TapRecognizer>();
        g->AddComponent<DragRecognizer>();
        g->AddComponent<PinchRecognizer>();
        g->AddComponent<TwistRecognizer>();
        auto* pair = g->AddComponent<DragRecognizer>();
        pair->requiredFingers = 2;
        pair->eventName = "OnTwoFingerDrag";
        listener = g->AddComponent<DesktopListener>();
        engine.Step(1.f / 60);
    }
    // One frame of the window's loop: the gathered moves go in, then the engine steps.
    void Frame(const std::function<void()>& events = {}) {
        if (events) events();
        now += 1.0 / 60;
        input.Flush(now);
        engine.Step(1.f / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the queue is empty and the fingers have lifted.
    void Settle() {
        for (int i = 0; i < 600 && (InputSystem::Get().PendingEvents() > 0 || !Input::touches().empty()); ++i) Frame();
    }

    Engine engine;
    DesktopListener* listener = nullptr;
    DesktopInput input;
    double now = 0;
};

TEST_F(DesktopInputTest, WheelPinchesAboutThePointerAndLiftsAfterAPause) {
    struct Case {
        float steps;
        bool spreads;
    };
    for (Case c : {Case{3, true}, Case{-3, false}}) {
        SCOPED_TRACE(c.steps);
        listener->seen.clear();
        for (int i = 0; i < 3; ++i) Frame([&] { input.Wheel(c.steps / 3, {400, 300}, now); });
        Frames(4);
        EXPECT_EQ(Input::touchCount(), 2) << "the fingers stay down while the wheel rolls";
        Settle();
        auto pinch = listener->Of("OnPinch");
        ASSERT_FALSE(pinch.empty());
        float total = 0;
        for (const auto& s : pinch) {
            total += s.value;
            EXPECT_NEAR(s.position.x, 400, 0.5f);
            EXPECT_NEAR(s.position.y, 300, 0.5f);
        }
        EXPECT_EQ(total > 0, c.spreads) << total;
        EXPECT_EQ(pinch.back().phase, GesturePhase::Ended);
        EXPECT_TRUE(listener->Of("OnTwist").empty() || std::fabs(listener->Of("OnTwist").back().value) < 0.5f);
        EXPECT_FALSE(input.pairActive());
    }
}

TEST_F(DesktopInputTest, RightButtonDragsTwoFingersAndWithShiftTwistsThem) {
    // Without Shift: the pair follows the pointer, a two-finger drag of its whole move.
    Frame([&] { input.MouseDown(DesktopInput::Button::Right, {500, 400}, false); });
    for (int i = 1; i <= 10; ++i) Frame([&] { input.MouseMoved({500.f + 10 * i, 400.f + 5 * i}); });
    Frame([&] { input.MouseUp(DesktopInput::Button::Right, {600, 450}); });
    Settle();
    auto pan = listener->Of("OnTwoFingerDrag");
    ASSERT_FALSE(pan.empty());
    EXPECT_NEAR(pan.back().totalMove.x, 100, 1);
    EXPECT_NEAR(pan.back().totalMove.y, 50, 1);
    EXPECT_TRUE(listener->Of("OnTwist").empty());

    // With Shift: the pair turns about the press point, clockwise as the pointer goes right.
    listener->seen.clear();
    Frame([&] { input.MouseDown(DesktopInput::Button::Right, {500, 400}, true); });
    for (int i = 1; i <= 10; ++i) Frame([&] { input.MouseMoved({500.f + 9 * i, 400.f}); });
    Frame([&] { input.MouseUp(DesktopInput::Button::Right, {590, 400}); });
    Settle();
    auto twist = listener->Of("OnTwist");
    ASSERT_FALSE(twist.empty());
    float last = 0;
    for (const auto& s : twist)
        if (s.phase != GesturePhase::Ended) last = s.value;
    EXPECT_NEAR(last, 90 * DesktopInput::kTwistDegreesPerPixel, 1.f);
    EXPECT_NEAR(twist.back().position.x, 500, 1);
    EXPECT_TRUE(listener->Of("OnPinch").empty());
}

TEST_F(DesktopInputTest, LeftButtonIsOneFingerAndScreenFingersAreTheirOwn) {
    Frame([&] { input.MouseDown(DesktopInput::Button::Left, {200, 100}, false); });
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, DesktopInput::kPointerFinger);
    Frame([&] { input.MouseUp(DesktopInput::Button::Left, {200, 100}); });
    Settle();
    engine.Step(1.f);  // a double tap's wait runs out
    ASSERT_EQ(listener->Of("OnTap").size(), 1u);
    EXPECT_NEAR(listener->Of("OnTap")[0].position.x, 200, 0.5f);

    // Two fingers of a touch screen, with ids far apart, pinch like any two fingers; a
    // finger's id is free again once it lifts.
    listener->seen.clear();
    Frame([&] {
        input.FingerDown(7000000001, {300, 300});
        input.FingerDown(42, {500, 300});
    });
    std::vector<int> ids;
    for (const Touch& t : Input::touches()) ids.push_back(t.fingerId);
    EXPECT_EQ(ids, (std::vector<int>{DesktopInput::kFirstScreenFinger, DesktopInput::kFirstScreenFinger + 1}));
    for (int i = 1; i <= 8; ++i)
        Frame([&] {
            input.FingerMoved(7000000001, {300.f - 10 * i, 300});
            input.FingerMoved(42, {500.f + 10 * i, 300});
        });
    Frame([&] {
        input.FingerUp(7000000001, {220, 300});
        input.FingerUp(42, {580, 300});
    });
    Settle();
    auto pinch = listener->Of("OnPinch");
    ASSERT_FALSE(pinch.empty());
    EXPECT_EQ(pinch.back().phase, GesturePhase::Ended);
    Frame([&] { input.FingerDown(99, {10, 10}); });
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, DesktopInput::kFirstScreenFinger);
}

TEST_F(DesktopInputTest, KeysShortcutsAndTypedText) {
    // Ctrl+Z: the control key held while Z goes down.
    Frame([&] {
        input.Key(KeyCode::LeftControl, true, false);
        input.Key(KeyCode::Z, true, false);
    });
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
    Frame([&] {
        input.Key(KeyCode::Z, false, false);
        input.Key(KeyCode::LeftControl, false, false);
    });
    Settle();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));

    // Text as the layout typed it, a held Backspace erasing once per repeat, and Return
    // once however the desktop reports it.
    std::string typed;
    auto collect = [&] { typed += Input::inputString(); };
    Frame([&] { input.Text("Şişli ığdır"); });
    collect();
    Frame([&] { input.Key(KeyCode::Backspace, true, false); });
    collect();
    Frame([&] { input.Key(KeyCode::Backspace, true, true); });
    collect();
    Frame([&] { input.Key(KeyCode::Backspace, false, false); });
    collect();
    Frame([&] {
        input.Key(KeyCode::Return, true, false);
        input.Text("\r");
    });
    collect();
    for (int i = 0; i < 3; ++i) {
        Frame();
        collect();
    }
    EXPECT_EQ(typed, "Şişli ığdır\b\b\n");

    // A key that goes down twice without going up (focus came back) goes down once.
    Frame([&] {
        input.Key(KeyCode::W, true, false);
        input.Key(KeyCode::W, true, false);
    });
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Frame([&] { input.ReleaseAll(); });
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(DesktopInputTest, WindowSizeSetsTheScreenAndItsOrientation) {
    struct Case {
        int w, h;
        ScreenOrientation orientation;
    };
    for (Case c : {Case{1280, 800, ScreenOrientation::LandscapeLeft}, Case{800, 1280, ScreenOrientation::Portrait},
                   Case{600, 900, ScreenOrientation::Portrait}, Case{1920, 1080, ScreenOrientation::LandscapeLeft}}) {
        ApplyWindowSize(c.w, c.h);
        EXPECT_EQ(Screen::width(), c.w);
        EXPECT_EQ(Screen::height(), c.h);
        EXPECT_EQ(Screen::orientation(), c.orientation) << c.w << "x" << c.h;
    }
    // An application held in landscape keeps it; the screen is still the window's size.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    ApplyWindowSize(700, 1000);
    EXPECT_EQ(Screen::width(), 700);
    EXPECT_EQ(Screen::height(), 1000);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
