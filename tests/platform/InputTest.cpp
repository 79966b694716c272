/*
 * Drives the platform's input layer the way a device would: static InputInjector calls queue
 * touches, mouse, key and axis changes, a step of the engine takes them in, and Input is then read
 * back. Changes that would hide one another, such as a press and its release, are spread over
 * successive frames, so the tests count frames with care. Screen orientation is the exception,
 * since it answers at once without a step. Googletest builds the fixture, and with it the engine,
 * anew for each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {
class InputTest : public ::testing::Test {
protected:
    // What was injected before this call can be read after it; a second call with nothing injected
    // shows how the state ages.
    void Frame() { engine.Step(1.f / 60); }
    Engine engine;
};
}  // namespace

TEST_F(InputTest, TouchesGoThroughTheirPhasesOneChangePerFrame) {
    // Queued together, the press and the release still span two frames.
    InputInjector::TouchBegan(3, {10, 20});
    InputInjector::TouchMoved(3, {15, 20});
    InputInjector::TouchMoved(3, {18, 24});
    InputInjector::TouchEnded(3, {18, 24});
    struct Expect {
        int count;
        TouchPhase phase;
        Vector2 position, delta;
        bool held, down, up;
    };
    // One row per frame. The end carries the whole way from the press: 18 - 10 = 8 and 24 - 20 =
    // 4. In the last row the touch is gone, yet the pointer stays at {18, 24}.
    const Expect frames[] = {
        {1, TouchPhase::Began, {10, 20}, {0, 0}, true, true, false},
        {1, TouchPhase::Ended, {18, 24}, {8, 4}, false, false, true},  // both moves merged into the end
        {0, TouchPhase::Ended, {18, 24}, {0, 0}, false, false, false},
    };
    for (const Expect& e : frames) {
        Frame();
        ASSERT_EQ(Input::touchCount(), e.count);
        // Without a touch there is nothing to fetch, so the phase and delta of the last row are
        // not compared.
        if (e.count) {
            Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.fingerId, 3);
            EXPECT_EQ(t.phase, e.phase);
            EXPECT_EQ(t.deltaPosition, e.delta);
        }
        EXPECT_EQ(Vector2(Input::mousePosition()), e.position);
        EXPECT_EQ(Input::GetMouseButton(0), e.held);
        EXPECT_EQ(Input::GetMouseButtonDown(0), e.down);
        EXPECT_EQ(Input::GetMouseButtonUp(0), e.up);
    }
}

TEST_F(InputTest, StationaryTouchesAndPointerMovement) {
    InputInjector::TouchBegan(0, {100, 100});
    Frame();
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Two fingers change in the same frame: the limit of one change per frame holds for a finger,
    // not for the whole queue.
    InputInjector::TouchMoved(0, {130, 90});
    InputInjector::TouchBegan(1, {400, 400});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // The pointer follows finger 0: 130 - 100 = 30 and 90 - 100 = -10. The press of finger 1 at
    // {400, 400} doesn't pull it away.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 30);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), -10);
    // The axes give the movement of one frame, so a frame without events brings them back to 0.
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, TheMouseIsThePointerWithoutTouches) {
    InputInjector::MouseDown(0, {50, 60});
    InputInjector::MouseMove({70, 60});
    InputInjector::MouseUp(0, {70, 60});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(50, 60));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The move waits for the next frame, so the press happens where the button went down.
    Frame();
    // The move and the release share the second frame: 70 - 50 = 20.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 20);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeysAndTheBackKey) {
    InputInjector::KeyDown(KeyCode::LeftControl);
    InputInjector::KeyPress(KeyCode::Z);
    // The dereference needs a known name. "back" gives Escape, which goes down only in the second
    // frame, together with the release of Z queued before it.
    InputInjector::KeyPress(*KeyCodeFromName("back"));
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Z));
    EXPECT_FALSE(Input::GetKey(KeyCode::Z));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    // A held key reports its press in one frame only, while GetKey stays true.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(KeyCodeName(KeyCode::LeftControl), "LeftControl");
    EXPECT_EQ(KeyCodeFromName("leftcontrol"), KeyCode::LeftControl);
    EXPECT_FALSE(KeyCodeFromName("Hyper").has_value());
}

TEST_F(InputTest, NamedAxes) {
    InputInjector::SetAxis("Horizontaly", -0.25f);
    InputInjector::SetAxis("Vertical", 0.5f);
    InputInjector::KeyDown(KeyCode::W);
    InputInjector::KeyDown(KeyCode::D);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontaly"), -0.25f);
    // A name that nobody set reads as 0 instead of failing.
    EXPECT_EQ(Input::GetAxis("Verticaly"), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);  // the key and the stick together stay within 1
    InputInjector::KeyUp(KeyCode::W);
    Frame();
    // The stick's 0.5 was set once and is still there two frames later; the key covered it without
    // overwriting it.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.5f);
}

TEST_F(InputTest, OrientationFollowsTheRotationPolicy) {
    InputInjector::SetScreenSize(1920, 1080);
    ASSERT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    EXPECT_FALSE(InputInjector::SetDeviceOrientation(ScreenOrientation::PortraitUpsideDown));
    // The accepted turn swaps width and height at once, with no Frame() between, and the camera
    // sees the same size.
    EXPECT_TRUE(InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Camera::screenWidth(), 1080);

    // A fixed orientation turns the screen at once and ignores the device.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_FALSE(InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);

    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
}
