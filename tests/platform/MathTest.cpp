/*
 * Checks rotations, scalar helpers, matrices and bounds against results worked out by hand. Angles
 * are in degrees, and results that pass through trigonometry are compared within a tolerance. The
 * tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

using namespace platform;

namespace {
// The tolerance is absolute and applies to each component, so larger values or longer chains of
// operations need a wider one.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerRotationsAgainstHandCheckedTable) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    // The last row, traced: no roll, the pitch carries +y to +z, and the yaw carries +z to +x.
    // Another order of the axes would end elsewhere.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},     // left-handed y-up: a quarter turn about y carries +z to +x
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // pitching down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},     // rolling
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
        // z first, then x, then y: +x rolls to +y, pitches to +z, yaws to +x.
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.ToString());
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    }
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 set;
        Vector3 read;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},  {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},  {{0, 360, 0}, {0, 0, 0}},     {{0, 89.99f, 0}, {0, 89.99f, 0}},
        {{30, 200, 100}, {30, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.ToString());
        Vector3 e = Quaternion::Euler(c.set).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
            float d = std::fabs(e[i] - c.read[i]);
            // An expected 0 may come back as 359.999, which is in range and the same angle, so a
            // difference close to 360 passes too.
            EXPECT_TRUE(d < 1e-2f || std::fabs(d - 360.f) < 1e-2f) << i << ": " << e[i];
        }
    }
}

TEST(Math, LookRotationAndFromTo) {
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    ExpectNear(Quaternion::LookRotation({0, 0, -1}).eulerAngles(), {0, 180, 0}, 1e-3f);
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {0, 0, 1}) * Vector3(1, 0, 0), {0, 0, 1});
    // Opposite directions have no single axis between them, as their cross product is zero; only
    // the turned vector is checked, not the axis chosen.
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3(1, 0, 0), {-1, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 180, 0)), 170, 1e-3);
}

TEST(Math, ScalarRules) {
    EXPECT_EQ(Mathf::Round(2.5f), 2.f);  // halves to even
    EXPECT_EQ(Mathf::Round(3.5f), 4.f);
    EXPECT_EQ(Mathf::Round(-2.5f), -2.f);
    EXPECT_EQ(Mathf::TruncToInt(-1.9f), -1);
    EXPECT_EQ(Mathf::TruncToInt(1.9f), 1);
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10);  // factor clamped
    // From 350 the short way to 10 is +20, half of it +10; the result is 360 and isn't wrapped to
    // 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4);  // shorter arc
    EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20, 1e-4);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
}

TEST(Math, MatrixInverseAndBoundsRay) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({5, 6, 7})), {5, 6, 7}, 1e-3f);
    // Centre and full size: the box runs from -1 to 1, so the ray from z = -5 enters after 4, and
    // the one at y = 3 passes above it.
    Bounds b({0, 0, 0}, {2, 2, 2});
    auto hit = b.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(*hit, 4, 1e-5);
    EXPECT_FALSE(b.IntersectRay(Ray({0, 3, -5}, {0, 0, 1})));
}
