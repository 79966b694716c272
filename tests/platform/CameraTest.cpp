/*
 * Checks how a camera converts between screen, viewport and world points, comparing with geometry
 * worked out by hand, and then which camera counts as the main one and where its pixel size comes
 * from. Tests create cameras through the fixture, change their transform, rect, projection or
 * target, and ask the same camera again. The screen size is static state shared by all cameras, so
 * the fixture sets 1920 by 1080 before and after each test; the expected numbers depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    Engine engine;
    void SetUp() override { Camera::SetScreenSize(1920, 1080); }
    void TearDown() override { Camera::SetScreenSize(1920, 1080); }
    Camera* Make(const std::string& name, Vector3 pos, Vector3 euler = {}) {
        auto* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->transform()->SetEulerAngles(euler);
        return g->AddComponent<Camera>();
    }
};
}  // namespace

TEST_F(CameraTest, ScreenPointToRayThroughTheCentreAndACorner) {
    Camera* cam = Make("Main Camera", {1, 2, 3});
    // (960, 540) is the middle of the screen, so the ray runs straight ahead. Its origin lies 0.3
    // in front of the camera, at z = 3 + 0.3.
    Ray centre = cam->ScreenPointToRay({960, 540, 0});
    ExpectNear(centre.origin, {1, 2, 3.3f});  // on the near plane
    ExpectNear(centre.direction, {0, 0, 1});

    // The bottom-left corner: half the vertical field of view down, the aspect times as far left.
    const float t = std::tan(30.f * Mathf::Deg2Rad), aspect = 1920.f / 1080.f;
    Ray corner = cam->ScreenPointToRay({0, 0, 0});
    ExpectNear(corner.direction, Vector3(-t * aspect, -t, 1).normalized());
    // The offset is not normalized here, because the near plane is 0.3 deep along the view axis
    // and not along the ray. With t = 0.577 and an aspect of 1.778 it is about (-0.308, -0.173,
    // 0.3).
    ExpectNear(corner.origin, Vector3(1, 2, 3) + Vector3(-t * aspect, -t, 1) * 0.3f);

    // Turned a quarter to the right, the camera's centre ray runs along +x.
    cam->transform()->SetEulerAngles({0, 90, 0});
    ExpectNear(cam->ScreenPointToRay({960, 540, 0}).direction, {1, 0, 0});
    // After the turn the camera's right points along world -z, so the right edge of the screen
    // gives a negative z.
    ExpectNear(cam->ScreenPointToRay({1920, 540, 0}).direction, Vector3(1, 0, -t * aspect).normalized());

    cam->orthographic = true;
    cam->orthographicSize = 2;
    Ray o = cam->ScreenPointToRay({0, 1080, 0});
    ExpectNear(o.direction, {1, 0, 0});
    // The orthographic size is half the height, so the top-left pixel lies 2 up and 2 * 1.778 =
    // 3.56 to the left, which is +z after the turn. The direction stays that of the camera.
    ExpectNear(o.origin, Vector3(1, 2, 3) + Vector3(0.3f, 2, 2 * aspect));
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
    struct Case {
        const char* what;
        bool ortho;
        Rect rect;
        Vector3 euler;
    };
    const Case cases[] = {
        {"perspective", false, {0, 0, 1, 1}, {10, 30, 0}},
        {"orthographic", true, {0, 0, 1, 1}, {90, 0, 0}},
        {"right half of the screen", false, {0.5f, 0, 0.5f, 1}, {0, -20, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = Make(c.what, {0.5f, 4, -6}, c.euler);
        cam->orthographic = c.ortho;
        cam->rect = c.rect;
        for (Vector3 screen : {Vector3(100, 200, 5), Vector3(1500, 900, 12), Vector3(1200, 30, 0.5f)}) {
            // The camera on the right half covers x from 960 to 1920. A point at 100 moves to
            // 1060, while 1500 and 1200 are already inside.
            if (c.rect.x > 0 && screen.x < 960) screen.x += 960;
            Vector3 world = cam->ScreenToWorldPoint(screen);
            // The wider tolerance is needed because neighbouring floats near 1500 are already
            // about 1.2e-4 apart, more than the default allows.
            ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-3f);
            // The point lies on the ray through the same pixel, z units in front.
            Ray ray = cam->ScreenPointToRay(screen);
            Vector3 along = world - ray.origin;
            // With a direction of length one, the size of the cross product is the distance of the
            // point from the ray.
            EXPECT_NEAR(Vector3::Cross(along, ray.direction).magnitude(), 0.f, 1e-3f);
        }
        ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 10}), cam->transform()->position() + cam->transform()->forward() * 10);
    }
    Camera* half = Make("Half", {}, {});
    // The rect is in fractions of the screen: half of 1920 gives a left edge and a width of 960,
    // and the middle of that part is x = 960 + 480 = 1440.
    half->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(half->pixelRect(), Rect(960, 0, 960, 1080));
    EXPECT_FLOAT_EQ(half->aspect(), 960.f / 1080.f);
    ExpectNear(half->ScreenPointToRay({1440, 540, 0}).direction, {0, 0, 1});
}

TEST_F(CameraTest, TheMainCameraIsFoundByNameOrTagAndTargetsSetThePixelSize) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = Make("monoCamera", {});
    Camera* tagged = Make("Tagged", {});
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    Camera* main = Make("Main Camera", {});
    // The name wins over the tag, although the tagged camera was created earlier. A disabled
    // camera or one on an inactive object is passed over, and the tagged one takes its place.
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), tagged);
    main->SetEnabled(true);
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{other, tagged}));

    other->targetTexture = RenderTexture::Create(800, 600);
    EXPECT_EQ(other->pixelWidth(), 800);
    EXPECT_EQ(other->pixelHeight(), 600);
    Camera::SetScreenSize(1024, 768);
    // A camera without a target follows the new screen size, while the one with a texture has its
    // size from the texture.
    EXPECT_EQ(tagged->pixelWidth(), 1024);
    EXPECT_EQ(Camera::screenHeight(), 768);
}
