/*
 * Builds affine and projection transforms, combines them and applies them to points and
 * directions. Because vectors are columns, the right-hand factor of a product acts first. The
 * factories start from a default matrix, which is the identity, and write only the entries that
 * differ from it. The multiply functions differ in whether translation and the divide by w take
 * part.
 */
#include "platform/math/Matrix4x4.h"

namespace platform {

// The formula holds for a unit quaternion only, and q is not normalised here. A quarter turn about
// y, q = (0, 0.7071, 0, 0.7071), gives m[0][2] = 1 and m[2][0] = -1, so +z is carried to +x.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    Matrix4x4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - w * z);
    r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y);
    r.m[2][1] = 2 * (y * z + w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Equals Translate(t) * Rotate(q) * Scale(s) without the two full products. Scaling acts first, so
// each factor multiplies a whole column of the rotation, not a row.
Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] *= s.x;
        r.m[i][1] *= s.y;
        r.m[i][2] *= s.z;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

// Left-handed view space (camera looks down +z) into clip space with depth in [-1, 1].
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float n, float f) {
    Matrix4x4 r;
    // Cotangent of half the vertical field of view: 90 degrees gives 1.
    float t = 1.f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    r.m[2][2] = (f + n) / (f - n);
    r.m[2][3] = -2.f * f * n / (f - n);
    // Copies view-space z into w, so the later divide by w makes distant things smaller. With n =
    // 1 and f = 3 the z row is 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
    r.m[3][2] = 1.f;
    r.m[3][3] = 0.f;
    return r;
}

// Maps each range linearly onto [-1, 1], so the two bounds of a pair must differ. With l = 0 and
// rt = 10, x becomes 0.2x - 1.
Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.m[0][0] = 2.f / (rt - l);
    r.m[1][1] = 2.f / (t - b);
    r.m[2][2] = 2.f / (f - n);
    r.m[0][3] = -(rt + l) / (rt - l);
    r.m[1][3] = -(t + b) / (t - b);
    r.m[2][3] = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    Vector4 r;
    for (int i = 0; i < 4; ++i) r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.f);
    // A w of 0 has no finite point, so the coordinates are returned undivided.
    float w = r.w != 0.f ? 1.f / r.w : 1.f;
    return {r.x * w, r.y * w, r.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Gauss-Jordan in double for stability.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest remaining entry of the column as pivot avoids dividing by a zero or
        // tiny diagonal value.
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        // A singular matrix yields the identity, so callers get no separate signal of failure.
        if (std::fabs(a[p][c]) < 1e-20) return Matrix4x4{};
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            double f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    // The left half is now the identity and the right half holds the inverse.
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}

}  // namespace platform
