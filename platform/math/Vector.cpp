/*
 * Implements the vector operations that need thresholds, trigonometry or formatting: angles,
 * projection, limited steps, damping and text output.
 */
#include "platform/math/Vector.h"

#include <cstdio>

namespace platform {

float Vector2::Angle(Vector2 a, Vector2 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.f;
    // Rounding can carry the cosine of parallel vectors just past 1, where acos would return NaN.
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}
float Vector2::SignedAngle(Vector2 a, Vector2 b) {
    float u = Angle(a, b);
    // Positive means counter-clockwise from a to b with y up: (1, 0) to (0, 1) gives 90.
    return (a.x * b.y - a.y * b.x) >= 0 ? u : -u;
}
std::string Vector2::ToString() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", x, y);
    return buf;
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sq = Dot(n, n);
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length means n need not be a unit vector.
    return n * (Dot(v, n) / sq);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // Returning the target itself avoids overshoot and lets callers test for arrival by equality.
    // The zero check also guards the division below.
    if (m <= maxDelta || m == 0.f) return target;
    return current + d / m * maxDelta;
}
float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.f;
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
    float u = Angle(a, b);
    // The axis only decides the sign; the size is still the full angle between a and b, not one
    // measured around the axis.
    return Dot(axis, Cross(a, b)) < 0 ? -u : u;
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    // Each axis is damped on its own, so maxSpeed is applied per component and not to the length
    // of the movement.
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}
std::string Vector3::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}

}  // namespace platform
