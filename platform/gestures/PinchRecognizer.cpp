/*
 * Measures a pinch as the change in distance between two fingers, against the candidate's gap to
 * start and then against the last reported gap.
 */
#include "platform/gestures/PinchRecognizer.h"

#include <cmath>

namespace platform {

bool PinchRecognizer::TryStart(const Track& t) {
    float gap = Gap(t);
    if (std::fabs(gap - startGap_) < kPinchMinGapChangePixels) return false;
    gesture_.gap = gap;
    // From a gap of 200 to 212, the first delta is 12.
    gesture_.delta = gap - startGap_;
    lastGap_ = gap;
    return true;
}

bool PinchRecognizer::TryUpdate(const Track& t) {
    float gap = Gap(t);
    if (gap == lastGap_) return false;
    gesture_.gap = gap;
    gesture_.delta = gap - lastGap_;
    lastGap_ = gap;
    return true;
}

}  // namespace platform
