#pragma once
#include "platform/gestures/GestureRecognizer.h"

namespace platform {

// The line between two fingers turns this far (degrees) before a twist is recognised.
inline constexpr float kTwistMinRotationDegrees = 3.f;

// Two fingers turning about each other; positive deltas turn clockwise on the screen.
class TwistRecognizer : public ContinuousGestureRecognizer {
    PLATFORM_COMPONENT(TwistRecognizer)
public:
    TwistRecognizer() { eventName = "OnTwist"; }
    int requiredFingerCount() const override { return 2; }

protected:
    Gesture& Current() override { return gesture_; }
    void OnCandidate(const Track& t) override { startAngle_ = lastAngle_ = Angle(t); }
    bool TryStart(const Track& t) override;
    bool TryUpdate(const Track& t) override;
    void OnFinish(const Track&) override { gesture_.deltaRotation = 0; }

private:
    // Counter-clockwise angle of the line from the first finger to the second, degrees.
    static float Angle(const Track& t);
    float startAngle_ = 0, lastAngle_ = 0;
    TwistGesture gesture_;
};

}  // namespace platform
