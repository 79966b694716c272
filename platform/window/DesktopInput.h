#pragma once
// Turns a desktop's pointer, touch and keyboard events into the input queue's touches and
// keys, so the gesture recognisers and the event system see what a touch screen gives them.
//   left button            one finger
//   wheel                  two fingers pinching about the pointer (apart when rolled away)
//   right button drag      two fingers dragging side by side (pan)
//   Shift + right drag     two fingers turning about the press point (twist)
//   touch screen fingers   one to one
// Positions are screen pixels with y up, as the engine has them. Moves are gathered and
// queued once a frame (Flush), so a fast pointer does not fall behind the frames.
#include <cstdint>
#include <map>
#include <string_view>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"

namespace platform {

class DesktopInput {
public:
    enum class Button { Left, Middle, Right };

    // Finger ids given to the queue: the left button, the two fingers of the wheel and the
    // right button, and the first of a touch screen's fingers.
    static constexpr int kPointerFinger = 0;
    static constexpr int kPairFingers[2] = {1, 2};
    static constexpr int kFirstScreenFinger = 10;
    // Gap of the emulated two fingers when they come down, pixels.
    static constexpr float kPairGap = 200.f;
    // Gap factor per wheel step.
    static constexpr float kWheelStep = 1.15f;
    // Degrees the twist turns per pixel the pointer moves sideways.
    static constexpr float kTwistDegreesPerPixel = 0.5f;
    // Seconds without a wheel step after which the wheel's fingers lift.
    static constexpr double kWheelPause = 0.25;

    void MouseMoved(Vector2 position);
    void MouseDown(Button b, Vector2 position, bool shift);
    void MouseUp(Button b, Vector2 position);
    // steps > 0: rolled away from the person (zoom in, fingers spread). now: seconds.
    void Wheel(float steps, Vector2 position, double now);

    void FingerDown(std::int64_t id, Vector2 position);
    void FingerMoved(std::int64_t id, Vector2 position);
    void FingerUp(std::int64_t id, Vector2 position);

    // repeat: the key held down and repeating (only Backspace repeats, as erasing).
    void Key(KeyCode k, bool down, bool repeat);
    void Text(std::string_view utf8);

    // Once a frame: queues the gathered moves and lifts the wheel's fingers after a pause.
    void Flush(double now);
    // The window lost the pointer and keyboard: every finger lifts and every key goes up.
    void ReleaseAll();

    bool pairActive() const { return pair_ != Pair::None; }

private:
    struct Finger {
        bool down = false;
        bool moved = false;
        Vector2 position;
    };
    enum class Pair { None, Wheel, Pan, Twist };

    void Down(int id, Vector2 p);
    void Move(int id, Vector2 p);
    void Up(int id, Vector2 p);
    void EndPair();
    void PlacePair(Vector2 centre, float gap, float degrees);

    std::map<int, Finger> fingers_;
    std::map<std::int64_t, int> screenFingers_;
    Pair pair_ = Pair::None;
    Vector2 pairCentre_, pairPress_;
    float pairGap_ = kPairGap;
    double lastWheel_ = 0;
    std::map<KeyCode, bool> held_;
};

}  // namespace platform
