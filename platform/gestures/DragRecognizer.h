#pragma once
#include "platform/gestures/GestureRecognizer.h"

namespace platform {

// The fingers' centre moves this far (pixels) before a drag is recognised.
inline constexpr float kDragMoveTolerancePixels = 10.f;
// With the same-direction rule, the two fingers' movements must be within about 45
// degrees of each other (cosine of the angle between them).
inline constexpr float kSameDirectionMinCosine = 0.7f;

// A drag with one finger or, with requiredFingers 2, with two (event "OnTwoFingerDrag"
// by convention). Delivers the centre's movement of each update.
class DragRecognizer : public ContinuousGestureRecognizer {
    PLATFORM_COMPONENT(DragRecognizer)
public:
    DragRecognizer() { eventName = "OnDrag"; }
    int requiredFingers = 1;
    // Two-finger drags: both fingers must head the same way to start one.
    bool applySameDirectionConstraint = true;

    int requiredFingerCount() const override { return requiredFingers; }

protected:
    Gesture& Current() override { return gesture_; }
    bool TryStart(const Track& t) override;
    bool TryUpdate(const Track& t) override;
    void OnFinish(const Track& t) override;

private:
    DragGesture gesture_;
};

}  // namespace platform
