/*
 * Keeps a table of emulated and real fingers and reports their touches to InputInjector. Presses,
 * lifts, keys and text are passed on at once, while moves wait in the table until Flush, or until
 * the finger lifts. The left button drives one finger; wheel and right button share a pair, and
 * pair_ says which of them owns it. Flush must be called regularly with the same clock as Wheel,
 * or moves stay queued and the wheel's pair never lifts.
 */
#include "platform/window/DesktopInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/InputInjector.h"

namespace platform {

void DesktopInput::Down(int id, Vector2 p) {
    Finger& f = fingers_[id];
    if (f.down) return;
    f = {true, false, p};
    InputInjector::TouchBegan(id, p);
}

void DesktopInput::Move(int id, Vector2 p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end() || !it->second.down) return;
    // Overwrites the waiting position, so several moves between two flushes reach the queue as
    // one.
    it->second.position = p;
    it->second.moved = true;
}

void DesktopInput::Up(int id, Vector2 p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end() || !it->second.down) return;
    // The last move goes first, so the finger lifts where it was let go.
    if (it->second.moved || p.x != it->second.position.x || p.y != it->second.position.y)
        InputInjector::TouchMoved(id, p);
    InputInjector::TouchEnded(id, p);
    fingers_.erase(it);
}

// With centre (400, 300) and gap 200, 0 degrees gives (300, 300) and (500, 300); 90 degrees gives
// (400, 400) and (400, 200).
void DesktopInput::PlacePair(Vector2 centre, float gap, float degrees) {
    float a = degrees * 3.14159265f / 180.f;
    // Clockwise on the screen (y up), as the twist gesture counts it.
    Vector2 half{gap / 2 * std::cos(a), -gap / 2 * std::sin(a)};
    Vector2 p0 = centre - half, p1 = centre + half;
    if (fingers_[kPairFingers[0]].down) {
        Move(kPairFingers[0], p0);
        Move(kPairFingers[1], p1);
    } else {
        fingers_.erase(kPairFingers[0]);
        fingers_.erase(kPairFingers[1]);
        Down(kPairFingers[0], p0);
        Down(kPairFingers[1], p1);
    }
}

void DesktopInput::EndPair() {
    if (pair_ == Pair::None) return;
    for (int id : kPairFingers) {
        auto it = fingers_.find(id);
        if (it != fingers_.end()) Up(id, it->second.position);
    }
    pair_ = Pair::None;
}

void DesktopInput::MouseMoved(Vector2 position) {
    Move(kPointerFinger, position);
    if (pair_ == Pair::Pan) {
        // Measured from the press point, not the previous event, so no error builds up over a long
        // drag.
        PlacePair(pairCentre_ + (position - pairPress_), pairGap_, 0);
    } else if (pair_ == Pair::Twist) {
        // 90 pixels to the right of the press turn the pair 45 degrees clockwise.
        PlacePair(pairCentre_, pairGap_, (position.x - pairPress_.x) * kTwistDegreesPerPixel);
    }
}

void DesktopInput::MouseDown(Button b, Vector2 position, bool shift) {
    if (b == Button::Left) {
        Down(kPointerFinger, position);
    } else if (b == Button::Right) {
        // Lifts a wheel pair still down; otherwise PlacePair would drag its fingers here instead
        // of pressing new ones.
        EndPair();
        pair_ = shift ? Pair::Twist : Pair::Pan;
        pairCentre_ = pairPress_ = position;
        pairGap_ = kPairGap;
        PlacePair(position, pairGap_, 0);
    }
}

void DesktopInput::MouseUp(Button b, Vector2 position) {
    if (b == Button::Left) {
        Up(kPointerFinger, position);
    } else if (b == Button::Right && (pair_ == Pair::Pan || pair_ == Pair::Twist)) {
        // Applies the release position first, since EndPair lifts the fingers where they were last
        // placed.
        MouseMoved(position);
        EndPair();
    }
}

void DesktopInput::Wheel(float steps, Vector2 position, double now) {
    if (steps == 0) return;
    if (pair_ != Pair::Wheel) {
        // A drag of the right button keeps its fingers; the wheel waits for it.
        if (pair_ != Pair::None) return;
        pair_ = Pair::Wheel;
        pairCentre_ = position;
        pairGap_ = kPairGap;
        PlacePair(position, pairGap_, 0);
    }
    // From a gap of 200, one step gives 230 and one step back about 174.
    pairGap_ = std::clamp(pairGap_ * std::pow(kWheelStep, steps), 20.f, 8000.f);
    PlacePair(pairCentre_, pairGap_, 0);
    lastWheel_ = now;
}

void DesktopInput::FingerDown(std::int64_t id, Vector2 position) {
    if (screenFingers_.count(id)) return;
    auto taken = [&](int small) {
        for (auto& [_, s] : screenFingers_)
            if (s == small) return true;
        return false;
    };
    // Takes the lowest free number: with 10 and 11 down, lifting 10 gives it to the next finger.
    int small = kFirstScreenFinger;
    while (taken(small)) ++small;
    screenFingers_[id] = small;
    Down(small, position);
}

void DesktopInput::FingerMoved(std::int64_t id, Vector2 position) {
    auto it = screenFingers_.find(id);
    if (it != screenFingers_.end()) Move(it->second, position);
}

void DesktopInput::FingerUp(std::int64_t id, Vector2 position) {
    auto it = screenFingers_.find(id);
    if (it == screenFingers_.end()) return;
    Up(it->second, position);
    screenFingers_.erase(it);
}

void DesktopInput::Key(KeyCode k, bool down, bool repeat) {
    if (k == KeyCode::None) return;
    if (repeat) {
        if (down && k == KeyCode::Backspace) InputInjector::TypeText("\b");
        return;
    }
    bool& held = held_[k];
    // Drops a second press, and a release of a key not held.
    if (held == down) return;
    held = down;
    if (down)
        InputInjector::KeyDown(k);
    else
        InputInjector::KeyUp(k);
}

void DesktopInput::Text(std::string_view utf8) {
    // Return and Backspace arrive as keys; text is what the layout typed.
    std::string typed;
    // Safe byte by byte: UTF-8 multibyte characters contain no bytes below 0x80.
    for (char c : utf8)
        if (c != '\b' && c != '\n' && c != '\r') typed += c;
    if (!typed.empty()) InputInjector::TypeText(typed);
}

void DesktopInput::Flush(double now) {
    // Runs before the loop, because EndPair erases from the map being walked.
    if (pair_ == Pair::Wheel && now - lastWheel_ >= kWheelPause) EndPair();
    for (auto& [id, f] : fingers_) {
        if (!f.down || !f.moved) continue;
        InputInjector::TouchMoved(id, f.position);
        f.moved = false;
    }
}

void DesktopInput::ReleaseAll() {
    EndPair();
    while (!screenFingers_.empty()) FingerUp(screenFingers_.begin()->first, fingers_[screenFingers_.begin()->second].position);
    if (auto it = fingers_.find(kPointerFinger); it != fingers_.end()) Up(kPointerFinger, it->second.position);
    // Key only flips the flag of an existing entry, so the iteration stays valid.
    for (auto& [k, held] : held_)
        if (held) Key(k, false, false);
}

}  // namespace platform
