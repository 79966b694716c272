/*
 * Creates, blends and takes apart rotations stored as quaternions. Euler and FromToRotation are
 * built on AngleAxis, while LookRotation assembles three axes and converts them through
 * FromMatrix. Since q and -q are the same rotation, the blending and measuring functions first
 * settle the sign so that the shorter way round is used. Input too short to give a direction or a
 * rotation generally falls back to the identity.
 */
#include "platform/math/Quaternion.h"

#include <cstdio>

namespace platform {
namespace {
// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270. A tiny negative value
// plus 360 can round to exactly 360, which the last check brings back to 0.
float NormalizeAngle(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r;
}
// Each branch first derives a component that is well away from zero, with s equal to four times
// it, and divides by s to get the others. Using w alone would divide by nearly zero for turns
// close to 180 degrees.
Quaternion FromMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                      float m21, float m22) {
    Quaternion q;
    float trace = m00 + m11 + m22;
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}
}  // namespace

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // The exact comparison works because normalized() returns exactly zero for vectors that are
    // too short.
    if (n == Vector3::zero()) return identity();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix entries used by the z-x-y decomposition.
    float m02 = 2.f * (q.x * q.z + q.w * q.y);
    float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
    float m12 = 2.f * (q.y * q.z - q.w * q.x);
    float m10 = 2.f * (q.x * q.y + q.w * q.z);
    float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
    float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
    float m20 = 2.f * (q.x * q.z - q.w * q.y);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.f, 1.f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.9999995f) {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // With the roll set to 0, m20 is -sin(yaw) and m00 is cos(yaw), so these two entries still
        // determine the yaw. The usual pair m02 and m22 is close to zero here.
        ey = std::atan2(-m20, m00);
        ez = 0.f;
    }
    return {NormalizeAngle(ex * Mathf::Rad2Deg), NormalizeAngle(ey * Mathf::Rad2Deg),
            NormalizeAngle(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Dividing the conjugate by the squared length gives a true inverse for quaternions that are not
// of unit length too.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n < 1e-20f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Applies the rotation matrix of this quaternion directly, with the doubled products shared
// between the terms. It expects unit length.
Vector3 Quaternion::operator*(Vector3 v) const {
    float x2 = x * 2.f, y2 = y * 2.f, z2 = z * 2.f;
    float xx = x * x2, yy = y * y2, zz = z * z2;
    float xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    return {(1.f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.f - (xx + yy)) * v.z};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // A zero up vector lands here as well, since its cross product is also zero.
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right axis.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u needs no normalising. It replaces the given up,
    // which may have been tilted towards f.
    Vector3 u = Vector3::Cross(f, r);
    return FromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.f - 1e-6f) return identity();
    // For opposite vectors the cross product vanishes and gives no axis, so any axis perpendicular
    // to a serves for the half turn. If a lies along x, the first attempt is zero and the y axis
    // is used instead.
    if (d <= -1.f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.f, axis);
    }
    return AngleAxis(Vector3::Angle(a, b), Vector3::Cross(a, b));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float s = Dot(a, b) < 0 ? -1.f : 1.f;
    return Quaternion{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                      a.w + (b.w * s - a.w) * t}
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b0, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = b0;
    float d = Dot(a, b);
    if (d < 0) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // For nearly equal rotations sin(th) approaches zero and the weights below would lose
    // precision or divide by zero. The straight blend is practically the same at such small
    // angles.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    if (d > 1.f - 1e-6f) return 0.f;
    // The dot product is the cosine of half the turn, hence the factor 2.
    return std::acos(std::fmin(d, 1.f)) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // The limit becomes a fraction of the whole way: 90 degrees apart with maxDeg 30 gives a Slerp
    // at one third. Capping at 1 prevents overshoot.
    return Slerp(from, to, std::fmin(1.f, maxDeg / angle));
}

void Quaternion::ToAngleAxis(float& deg, Vector3& axis) const {
    Quaternion q = normalized();
    // Choosing the sign with w >= 0 keeps the reported angle within 0 to 180 degrees.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    deg = 2.f * std::acos(Mathf::Clamp(q.w, -1.f, 1.f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::fmax(0.f, 1.f - q.w * q.w));
    // Without a noticeable turn the axis is undefined, so x is reported to avoid dividing by
    // nearly zero.
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

std::string Quaternion::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
    return buf;
}

}  // namespace platform
