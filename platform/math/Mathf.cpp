/*
 * Eases a value towards a target one time step at a time, with the caller keeping the velocity
 * between steps.
 */
#include "platform/math/Mathf.h"

namespace platform::Mathf {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e to the power -x without calling exp: x = 1 gives 1 / 2.715, about 0.368.
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // True once the step has passed the target from either side; it then lands exactly on it.
    if ((original - current > 0.f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}

}  // namespace platform::Mathf
