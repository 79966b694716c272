#pragma once
#include "platform/gestures/GestureRecognizer.h"

namespace platform {

// A finger that moves further than this (pixels) from where it touched is not a tap.
inline constexpr float kTapMoveTolerancePixels = 20.f;
// A press held longer than this (seconds) is not a tap.
inline constexpr float kTapMaxDurationSeconds = 0.5f;
// The next tap of a multi-tap must touch within this time (seconds) of the last release
// and within the move tolerance of the first tap.
inline constexpr float kMaxDelayBetweenTapsSeconds = 0.4f;

// One finger touching and lifting in place; with requiredTaps 2, a double tap.
class TapRecognizer : public GestureRecognizer {
    PLATFORM_COMPONENT(TapRecognizer)
public:
    TapRecognizer() { eventName = "OnTap"; }
    int requiredTaps = 1;

    int requiredFingerCount() const override { return 1; }
    void ProcessFingers(const std::vector<FingerState>& fingers, float now) override;

protected:
    void Cancel() override { state_ = State::Idle; }

private:
    enum class State { Idle, Pressing, BetweenTaps };
    State state_ = State::Idle;
    int finger_ = 0;
    int taps_ = 0;
    Vector2 firstPosition_;
    float pressTime_ = 0, releaseTime_ = 0, firstTime_ = 0;
    TapGesture gesture_;
};

}  // namespace platform
