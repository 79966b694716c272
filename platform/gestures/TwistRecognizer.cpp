/*
 * Turns the angle of the line between two fingers into rotation deltas, negated so that clockwise
 * is positive. TryStart measures from the angle OnCandidate stored, TryUpdate from the last one
 * reported.
 */
#include "platform/gestures/TwistRecognizer.h"

#include <cmath>

namespace platform {

float TwistRecognizer::Angle(const Track& t) {
    Vector2 d = t.fingers[1].position - t.fingers[0].position;
    return std::atan2(d.y, d.x) * Mathf::Rad2Deg;
}

bool TwistRecognizer::TryStart(const Track& t) {
    float a = Angle(t);
    float total = -Mathf::DeltaAngle(startAngle_, a);
    if (std::fabs(total) < kTwistMinRotationDegrees) return false;
    // The first delta carries the whole turn since the candidate, so the deltas add up to
    // totalRotation.
    gesture_.deltaRotation = total;
    gesture_.totalRotation = total;
    lastAngle_ = a;
    return true;
}

bool TwistRecognizer::TryUpdate(const Track& t) {
    float a = Angle(t);
    float d = -Mathf::DeltaAngle(lastAngle_, a);
    if (d == 0) return false;
    gesture_.deltaRotation = d;
    gesture_.totalRotation += d;
    lastAngle_ = a;
    return true;
}

}  // namespace platform
