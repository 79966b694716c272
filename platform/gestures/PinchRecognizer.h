#pragma once
#include "platform/gestures/GestureRecognizer.h"

namespace platform {

// The gap between two fingers changes this much (pixels) before a pinch is recognised.
inline constexpr float kPinchMinGapChangePixels = 10.f;

// Two fingers moving apart (positive delta) or together.
class PinchRecognizer : public ContinuousGestureRecognizer {
    PLATFORM_COMPONENT(PinchRecognizer)
public:
    PinchRecognizer() { eventName = "OnPinch"; }
    int requiredFingerCount() const override { return 2; }

protected:
    Gesture& Current() override { return gesture_; }
    void OnCandidate(const Track& t) override { startGap_ = lastGap_ = Gap(t); }
    bool TryStart(const Track& t) override;
    bool TryUpdate(const Track& t) override;
    void OnFinish(const Track&) override { gesture_.delta = 0; }

private:
    static float Gap(const Track& t) { return Vector2::Distance(t.fingers[0].position, t.fingers[1].position); }
    float startGap_ = 0, lastGap_ = 0;
    PinchGesture gesture_;
};

}  // namespace platform
