/*
 * Packs calls into InputEvents and appends them to the queue of the current InputSystem, where
 * BeginFrame takes them in the order they were pushed. Calls that push two events rely on that
 * order. The screen functions bypass the queue and act on the InputSystem directly.
 */
#include "platform/input/InputInjector.h"

namespace platform {

namespace {
using K = InputEvent::Kind;
void Push(K kind, int id, Vector2 pos) {
    InputEvent e{kind};
    e.id = id;
    e.position = pos;
    InputSystem::Get().Enqueue(std::move(e));
}
void PushKey(K kind, KeyCode k) {
    InputEvent e{kind};
    e.key = k;
    InputSystem::Get().Enqueue(std::move(e));
}
}  // namespace

void InputInjector::TouchBegan(int id, Vector2 p) { Push(K::TouchBegan, id, p); }
void InputInjector::TouchMoved(int id, Vector2 p) { Push(K::TouchMoved, id, p); }
void InputInjector::TouchEnded(int id, Vector2 p) { Push(K::TouchEnded, id, p); }
void InputInjector::TouchCanceled(int id, Vector2 p) { Push(K::TouchCanceled, id, p); }

void InputInjector::KeyDown(KeyCode k) { PushKey(K::KeyDown, k); }
void InputInjector::KeyUp(KeyCode k) { PushKey(K::KeyUp, k); }
void InputInjector::KeyPress(KeyCode k) {
    KeyDown(k);
    // Apply refuses a second change of the same key within a frame, which is what leaves the key
    // held for one frame.
    KeyUp(k);
}

void InputInjector::MouseMove(Vector2 p) { Push(K::MouseMove, 0, p); }
void InputInjector::MouseDown(int button, Vector2 p) {
    // The move has to come first: a button event does not set the mouse position, and a move
    // queued behind it would wait for the next frame.
    Push(K::MouseMove, 0, p);
    Push(K::MouseDown, button, p);
}
void InputInjector::MouseUp(int button, Vector2 p) {
    Push(K::MouseMove, 0, p);
    Push(K::MouseUp, button, p);
}

void InputInjector::TypeText(std::string_view utf8) {
    InputEvent e{K::Text};
    // Copied, because the event is read at a later frame, when the caller's text may be gone.
    e.text = std::string(utf8);
    InputSystem::Get().Enqueue(std::move(e));
}

void InputInjector::SetAxis(std::string name, float value) {
    InputEvent e{K::Axis};
    e.text = std::move(name);
    e.value = value;
    InputSystem::Get().Enqueue(std::move(e));
}

void InputInjector::SetScreenSize(int width, int height) {
    InputSystem::Get().SetScreenSize(width, height);
}

void InputInjector::SetDpi(float dpi) { InputSystem::Get().screen().dpi = dpi; }

bool InputInjector::SetDeviceOrientation(ScreenOrientation o) {
    auto& sys = InputSystem::Get();
    auto& s = sys.screen();
    // A fixed orientation requested by the application outranks the way the device is held.
    if (s.requested != ScreenOrientation::AutoRotation) return false;
    bool allowed = (o == ScreenOrientation::Portrait && s.autorotateToPortrait) ||
                   (o == ScreenOrientation::PortraitUpsideDown && s.autorotateToPortraitUpsideDown) ||
                   (o == ScreenOrientation::LandscapeLeft && s.autorotateToLandscapeLeft) ||
                   (o == ScreenOrientation::LandscapeRight && s.autorotateToLandscapeRight);
    // Unknown and AutoRotation match none of the cases above and are refused here too.
    if (!allowed) return false;
    sys.ApplyOrientation(o);
    return true;
}

}  // namespace platform
