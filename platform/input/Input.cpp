/*
 * Turns a queue of device events into the state of touches, keys, mouse, axes and typed text for
 * one frame. BeginFrame clears what lasted a single frame, passes queued events to Apply until one
 * has to wait, then derives the pointer from the first touch or else the mouse. The Input
 * functions at the end read that state from the current InputSystem.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace platform {

// Cameras map screen points with the same screen size.
InputSystem::InputSystem() { Camera::SetScreenSize(screen_.width, screen_.height); }

void InputSystem::SetScreenSize(int width, int height) {
    // At least one pixel each way, so a size of 0 by -5 becomes 1 by 1; the camera gets the
    // clamped values too.
    screen_.width = std::max(1, width);
    screen_.height = std::max(1, height);
    Camera::SetScreenSize(screen_.width, screen_.height);
}

// The pointer leads into touches_ and is good until that vector next grows or is erased from; null
// means the finger is not down.
Touch* InputSystem::FindTouch(int id) {
    for (auto& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void InputSystem::BeginFrame() {
    // Finished touches were kept for one frame so that readers could see the end. They go before
    // new events are applied, which lets the same finger id begin again.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        // A finger that gets no event this frame stays Stationary; a move applied below changes it
        // to Moved.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Only the one-frame edges are cleared; held lasts until the opposite event arrives.
    for (auto& k : keys_) k.down = k.up = false;
    keyChanged_.fill(false);
    buttonChanged_.fill(false);
    mouse_.down.fill(false);
    mouse_.up.fill(false);
    touchedThisFrame_.clear();
    inputString_.clear();
    // Taken before the events are applied, so that the delta spans every mouse move of this frame.
    mouseFramePosition_ = mouse_.position;

    // One change per finger, key or button per frame: a second one waits for the next
    // frame, and so does everything queued after it, so the order is kept.
    while (!queue_.empty()) {
        // A refused event stays at the front and is tried again next frame, when the change flags
        // have been cleared.
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }

    mouse_.delta = mouse_.position - mouseFramePosition_;
    if (!touches_.empty()) {
        pointerPosition_ = touches_.front().position;
        pointerDelta_ = touches_.front().deltaPosition;
    } else if (mouse_.present) {
        pointerPosition_ = mouse_.position;
        pointerDelta_ = mouse_.delta;
    } else {
        // The position is left alone, so after the last finger is gone the pointer stays where it
        // was last seen.
        pointerDelta_ = {};
    }
}

// True means the event is used up, also when it was dropped or changed nothing. Each return of
// false comes before the event has altered anything, which is what lets BeginFrame apply it again
// later.
bool InputSystem::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    auto changedThisFrame = [&](int id) {
        return std::find(touchedThisFrame_.begin(), touchedThisFrame_.end(), id) != touchedThisFrame_.end();
    };
    switch (e.kind) {
    case K::TouchBegan: {
        if (changedThisFrame(e.id)) return false;
        touchedThisFrame_.push_back(e.id);
        // Taking a second begin as a move keeps one entry per finger id, which FindTouch relies
        // on.
        if (Touch* t = FindTouch(e.id)) {
            Log::Warning("input: finger " + std::to_string(e.id) + " began while already down; taken as a move");
            t->deltaPosition = e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Moved;
            return true;
        }
        touches_.push_back({e.id, e.position, {}, TouchPhase::Began});
        return true;
    }
    case K::TouchMoved:
    case K::TouchEnded:
    case K::TouchCanceled: {
        Touch* t = FindTouch(e.id);
        if (!t) {
            Log::Warning("input: finger " + std::to_string(e.id) + " is not down; event dropped");
            return true;
        }
        // A move merges into a move of the same frame; a begin or an end does not.
        if (changedThisFrame(e.id) && t->phase != TouchPhase::Moved) return false;
        if (!changedThisFrame(e.id)) touchedThisFrame_.push_back(e.id);
        // Merged moves add up: from x 10 to 15 and then to 22 gives 5 + 7 = 12.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (e.kind == K::TouchMoved) {
            if (t->deltaPosition != Vector2{}) t->phase = TouchPhase::Moved;
        } else {
            // An end can follow a move within one frame; it replaces the Moved phase and keeps the
            // summed delta.
            t->phase = e.kind == K::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        return true;
    }
    case K::KeyDown:
    case K::KeyUp: {
        size_t i = Index(e.key);
        // Index 0 is KeyCode::None, and the upper bound keeps a value outside the enum from
        // indexing past the arrays.
        if (i == 0 || i >= keys_.size()) return true;
        if (keyChanged_[i]) return false;
        KeyState& k = keys_[i];
        bool down = e.kind == K::KeyDown;
        // Leaving before keyChanged_ is set lets a real change queued behind a repeated event
        // still apply this frame.
        if (k.held == down) return true;  // no change
        keyChanged_[i] = true;
        k.held = down;
        (down ? k.down : k.up) = true;
        // Return and Backspace also go into the typed text, once per press, since a repeated down
        // has already returned above.
        if (down && e.key == KeyCode::Return) inputString_ += '\n';
        if (down && e.key == KeyCode::Backspace) inputString_ += '\b';
        return true;
    }
    case K::MouseMove:
        // A move queued behind a button change waits a frame, so the position read together with
        // the press or release is the one where it happened.
        if (buttonChanged_[0] || buttonChanged_[1] || buttonChanged_[2]) return false;
        mouse_.present = true;
        mouse_.position = e.position;
        return true;
    case K::MouseDown:
    case K::MouseUp: {
        if (e.id < 0 || e.id > 2) return true;
        auto b = static_cast<size_t>(e.id);
        if (buttonChanged_[b]) return false;
        bool down = e.kind == K::MouseDown;
        // The event's own position is not used here; the mouse moves through MouseMove alone.
        mouse_.present = true;
        if (mouse_.held[b] == down) return true;
        buttonChanged_[b] = true;
        mouse_.held[b] = down;
        (down ? mouse_.down[b] : mouse_.up[b]) = true;
        return true;
    }
    case K::Text:
        inputString_ += e.text;
        return true;
    case K::Axis:
        // BeginFrame does not clear the axes, so a value holds until the next event for the same
        // name.
        axes_[e.text] = e.value;
        return true;
    }
    return true;
}

float InputSystem::Axis(std::string_view name) const {
    if (name == "Mouse X") return pointerDelta_.x;
    if (name == "Mouse Y") return pointerDelta_.y;
    float v = 0;
    // The map's transparent comparator allows the lookup by string_view without building a string.
    if (auto it = axes_.find(name); it != axes_.end()) v = it->second;
    auto key = [&](KeyCode a, KeyCode b) { return (KeyHeld(a) || KeyHeld(b)) ? 1.f : 0.f; };
    if (name == "Horizontal")
        v += key(KeyCode::RightArrow, KeyCode::D) - key(KeyCode::LeftArrow, KeyCode::A);
    else if (name == "Vertical")
        v += key(KeyCode::UpArrow, KeyCode::W) - key(KeyCode::DownArrow, KeyCode::S);
    else
        return v;
    // An injected 0.5 with D held makes 1.5 and is cut to 1; opposite keys held together cancel
    // out.
    return Mathf::Clamp(v, -1.f, 1.f);
}

bool InputSystem::PointerHeld() const {
    // While there are touches the mouse is ignored, even in the frame where the first touch ends.
    // That touch is still listed then, so its phase has to be checked.
    if (!touches_.empty()) {
        TouchPhase p = touches_.front().phase;
        return p != TouchPhase::Ended && p != TouchPhase::Canceled;
    }
    return mouse_.held[0];
}

bool InputSystem::PointerWentDown() const {
    if (!touches_.empty()) return touches_.front().phase == TouchPhase::Began;
    return mouse_.down[0];
}

bool InputSystem::PointerWentUp() const {
    if (!touches_.empty()) {
        TouchPhase p = touches_.front().phase;
        // A cancelled touch counts as a release as well, so a press that was seen going down is
        // also seen going up.
        return p == TouchPhase::Ended || p == TouchPhase::Canceled;
    }
    return mouse_.up[0];
}

void InputSystem::ApplyOrientation(ScreenOrientation o) {
    bool portrait = o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
    bool landscape = o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    // The sides are swapped only when they contradict the orientation: 1920 by 1080 becomes 1080
    // by 1920 for Portrait but stays as it is for LandscapeRight.
    if ((portrait && screen_.width > screen_.height) || (landscape && screen_.height > screen_.width))
        SetScreenSize(screen_.height, screen_.width);
    // Unknown and AutoRotation are neither portrait nor landscape and change nothing.
    if (portrait || landscape) screen_.current = o;
}

namespace Input {
int touchCount() { return static_cast<int>(InputSystem::Get().touches().size()); }
Touch GetTouch(int index) {
    const auto& t = InputSystem::Get().touches();
    // A bad index gives a default Touch, whose phase is Began, so callers should stay below
    // touchCount.
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("Input::GetTouch: index " + std::to_string(index) + " out of range");
        return {};
    }
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& touches() { return InputSystem::Get().touches(); }
bool GetMouseButton(int b) {
    auto& s = InputSystem::Get();
    // Button 0 is the primary pointer, so a finger works as the left button; 1 and 2 read the
    // mouse, and other numbers give false.
    if (b == 0) return s.PointerHeld();
    return b > 0 && b < 3 && s.mouse().held[static_cast<size_t>(b)];
}
bool GetMouseButtonDown(int b) {
    auto& s = InputSystem::Get();
    if (b == 0) return s.PointerWentDown();
    return b > 0 && b < 3 && s.mouse().down[static_cast<size_t>(b)];
}
bool GetMouseButtonUp(int b) {
    auto& s = InputSystem::Get();
    if (b == 0) return s.PointerWentUp();
    return b > 0 && b < 3 && s.mouse().up[static_cast<size_t>(b)];
}
Vector3 mousePosition() { return Vector3(InputSystem::Get().PointerPosition()); }
bool GetKey(KeyCode k) { return InputSystem::Get().KeyHeld(k); }
bool GetKeyDown(KeyCode k) { return InputSystem::Get().KeyWentDown(k); }
bool GetKeyUp(KeyCode k) { return InputSystem::Get().KeyWentUp(k); }
float GetAxis(std::string_view name) { return InputSystem::Get().Axis(name); }
const std::string& inputString() { return InputSystem::Get().inputString(); }
}  // namespace Input

}  // namespace platform
