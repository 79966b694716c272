#pragma once
// Device input sampled once per frame. Everything comes through the input queue
// (InputInjector): tests and scripts fill it, the interactive binary feeds real events.
// The queue is applied at the start of each frame, so Update sees a stable picture.
#include <array>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

// One queued device event.
struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCanceled, KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, Text, Axis };
    Kind kind;
    int id = 0;  // finger id, mouse button
    KeyCode key = KeyCode::None;
    Vector2 position;
    std::string text;  // typed characters, or the axis name
    float value = 0;
};

class InputSystem : public Subsystem {
public:
    // Before the event system and the gesture recognisers read it.
    int Order() const override { return -100; }
    void BeginFrame() override;

    InputSystem();
    static InputSystem& Get() { return Engine::Current().GetSubsystem<InputSystem>(); }

    void Enqueue(InputEvent e) { queue_.push_back(std::move(e)); }
    size_t PendingEvents() const { return queue_.size(); }

    // Touches of this frame, ended ones included (they go the frame after).
    const std::vector<Touch>& touches() const { return touches_; }

    struct MouseState {
        std::array<bool, 3> held{}, down{}, up{};
        Vector2 position, delta;
        bool present = false;  // a mouse event was ever received
    };
    const MouseState& mouse() const { return mouse_; }

    bool KeyHeld(KeyCode k) const { return keys_[Index(k)].held; }
    bool KeyWentDown(KeyCode k) const { return keys_[Index(k)].down; }
    bool KeyWentUp(KeyCode k) const { return keys_[Index(k)].up; }
    const std::string& inputString() const { return inputString_; }
    float Axis(std::string_view name) const;

    // The primary pointer: the first touch when there are touches, else the mouse.
    bool PointerHeld() const;
    bool PointerWentDown() const;
    bool PointerWentUp() const;
    Vector2 PointerPosition() const { return pointerPosition_; }
    Vector2 PointerDelta() const { return pointerDelta_; }

    // Screen state (device side; changed through the injector or by the application).
    struct ScreenState {
        int width = 1920, height = 1080;
        float dpi = 160.f;
        ScreenOrientation requested = ScreenOrientation::AutoRotation;
        ScreenOrientation current = ScreenOrientation::LandscapeLeft;
        bool autorotateToPortrait = true, autorotateToPortraitUpsideDown = true;
        bool autorotateToLandscapeLeft = true, autorotateToLandscapeRight = true;
        int sleepTimeout = SleepTimeout::SystemSetting;
    };
    const ScreenState& screen() const { return screen_; }
    ScreenState& screen() { return screen_; }
    void SetScreenSize(int width, int height);
    // Turns the screen to o, swapping width and height between portrait and landscape.
    void ApplyOrientation(ScreenOrientation o);

private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    // False when the event changes something that already changed this frame.
    bool Apply(const InputEvent& e);
    Touch* FindTouch(int id);

    std::deque<InputEvent> queue_;
    std::vector<Touch> touches_;
    std::vector<int> touchedThisFrame_;
    std::array<KeyState, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyChanged_{};
    std::array<bool, 3> buttonChanged_{};
    MouseState mouse_;
    Vector2 mouseFramePosition_;
    std::string inputString_;
    std::map<std::string, float, std::less<>> axes_;
    Vector2 pointerPosition_, pointerDelta_, lastPointerPosition_;
    ScreenState screen_;
};

// Read-only facade in the usual names.
namespace Input {
int touchCount();
Touch GetTouch(int index);
const std::vector<Touch>& touches();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vector3 mousePosition();
bool GetKey(KeyCode k);
bool GetKeyDown(KeyCode k);
bool GetKeyUp(KeyCode k);
// "Mouse X"/"Mouse Y": primary pointer movement this frame in pixels. "Horizontal"/
// "Vertical": arrow and A/D, W/S keys plus any injected value, within -1..1. Any other
// name reads the value last injected for it (0 if none).
float GetAxis(std::string_view name);
inline float GetAxisRaw(std::string_view name) { return GetAxis(name); }
// Characters typed this frame; '\b' is a backspace, '\n' a Return.
const std::string& inputString();
}  // namespace Input

}  // namespace platform
