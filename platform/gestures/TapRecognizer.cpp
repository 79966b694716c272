/*
 * Runs a three-state machine over the fingers of a frame: Idle waits for a touch, Pressing follows
 * the finger that made it, and BetweenTaps waits for the next touch of a multi-tap. Breaking a
 * time or distance limit leads back to Idle with nothing raised. The release that brings the count
 * to requiredTaps fills gesture_, then passes it to Select and Raise.
 */
#include "platform/gestures/TapRecognizer.h"

#include <algorithm>

namespace platform {

void TapRecognizer::ProcessFingers(const std::vector<FingerState>& fingers, float now) {
    int down = static_cast<int>(std::count_if(fingers.begin(), fingers.end(), [](const FingerState& f) { return f.isDown(); }));
    const FingerState* touched = nullptr;
    for (const FingerState& f : fingers)
        if (f.wentDown) {
            touched = &f;
            break;
        }
    // Expiry comes before the touch is looked at, so a late touch counts as a new first tap:
    // released at 1.0 and touched at 1.5 is 0.5 s, over the 0.4 allowed.
    if (state_ == State::BetweenTaps && now - releaseTime_ > kMaxDelayBetweenTapsSeconds) state_ = State::Idle;

    if (state_ != State::Pressing) {
        if (!touched || (exclusive && down != 1)) return;
        // Measured from the first tap, not the last one, so small shifts cannot add up over
        // several taps.
        bool continues = state_ == State::BetweenTaps &&
                         Vector2::Distance(touched->position, firstPosition_) <= kTapMoveTolerancePixels;
        if (!continues) {
            taps_ = 0;
            firstPosition_ = touched->position;
            firstTime_ = now;
        }
        state_ = State::Pressing;
        finger_ = touched->id;
        pressTime_ = now;
        return;
    }

    auto it = std::find_if(fingers.begin(), fingers.end(), [&](const FingerState& f) { return f.id == finger_; });
    if (it == fingers.end() || (exclusive && down > 1) ||
        Vector2::Distance(it->position, firstPosition_) > kTapMoveTolerancePixels ||
        now - pressTime_ > kTapMaxDurationSeconds) {
        state_ = State::Idle;
        return;
    }
    // The limits above are tested first, so a lift in the same frame that breaks one does not
    // count as a tap.
    if (!it->wentUp) return;
    ++taps_;
    releaseTime_ = now;
    if (taps_ < requiredTaps) {
        state_ = State::BetweenTaps;
        return;
    }
    state_ = State::Idle;
    gesture_ = TapGesture{};
    gesture_.phase = GesturePhase::Ended;
    gesture_.taps = taps_;
    gesture_.fingers = {{it->id, it->position, it->previousPosition, it->startPosition}};
    gesture_.startPosition = firstPosition_;
    gesture_.position = it->position;
    gesture_.startTime = firstTime_;
    gesture_.elapsedTime = now - firstTime_;
    Select(gesture_, firstPosition_);
    Raise(gesture_);
}

}  // namespace platform
