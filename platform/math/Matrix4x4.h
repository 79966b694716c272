/*
 * Declares a 4x4 float transform whose static factories build matrices and whose members combine,
 * invert and apply them.
 */
#pragma once
#include "platform/math/Quaternion.h"

namespace platform {

// Column-vector convention: p' = M * p; m[row][col].
struct Matrix4x4 {
    // The identity default matters: the factories fill in only some entries and rely on the rest.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Rotate(const Quaternion& r);
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;      // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine
    // Leaves out the translation column, which suits directions and offsets.
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    // Columns 0 to 2 are the images of the x, y and z axes, and column 3 holds the translation.
    Vector4 GetColumn(int c) const { return {m[0][c], m[1][c], m[2][c], m[3][c]}; }
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
};

}  // namespace platform
