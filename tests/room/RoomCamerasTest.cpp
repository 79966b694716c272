/*
 * Exercises the design scene's main camera: orbiting, zooming, panning, fixed and saved views,
 * then wall dragging and free flight. Some tests call the orbit's gesture handlers directly for
 * exact numbers, others send pointer or touch input through the whole input path. The orbit keeps
 * two sets of values: gestures change the ideal ones, and the current ones, which place the
 * camera, follow over later frames. Hence tests of ideal values can read them at once, while tests
 * of the camera's pose must let frames pass first.
 */
#include <gtest/gtest.h>

#include "editor/GUIScript.h"
#include "platform/input/InputInjector.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "products/TouchControl.h"
#include "room/Appartment.h"
#include "room/FlyCamera.h"
#include "room/ObjectGestures.h"
#include "room/TBOrbit.h"
#include "room/WallMovementMainCamera.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;
using platform::InputInjector;
using platform::Vector2;
using platform::Vector3;

namespace {

// Compares by the length of the difference, so the three axes share one tolerance.
bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return (a - b).magnitude() < eps; }

// Fills in the movement alone and leaves the other fields at their defaults; handed straight to a
// handler, it bypasses gesture recognition.
platform::DragGesture Drag(float x, float y) {
    platform::DragGesture g;
    g.deltaMove = {x, y};
    return g;
}

platform::PinchGesture Pinch(float d) {
    platform::PinchGesture g;
    g.delta = d;
    return g;
}

class RoomCamerasTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        LoadDesignScene();
        camera = At("Main Camera");
        orbit = camera->GetComponent<TBOrbit>();
    }
    // Lays out a floor outline of 4 by 3 centred on the origin, in the order that numbers the
    // walls: wall 0 joins corners 0 and 1, and wall 3 closes the loop from 3 to 0. The step gives
    // the scene a frame to take up the new outline.
    void BuildRoom() {
        Shell()->SetWallSet(std::make_shared<CornerList>(
            CornerList{{-2, 0, -1.5f}, {2, 0, -1.5f}, {2, 0, 1.5f}, {-2, 0, 1.5f}}));
        Step();
    }
    GameObject* camera = nullptr;
    TBOrbit* orbit = nullptr;
};

TEST(OrbitClampTest, AnglesWrapOnceAndClamp) {
    struct Case {
        float angle, min, max, expected;
    };
    // At most one turn is added or removed before the clamp: -400 becomes -40 and 370 becomes 10,
    // while 200 lies within a turn and is cut to 75. -721 shows the single wrap, since it stops at
    // -361 where the wide limits let it through.
    for (const Case& c : std::vector<Case>{{-400, -75, 75, -40},
                                           {370, -75, 75, 10},
                                           {200, -75, 75, 75},
                                           {-20, -20, 80, -20},
                                           {-721, -1000, 1000, -361},
                                           {30, -75, 75, 30}})
        EXPECT_FLOAT_EQ(TBOrbit::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(RoomCamerasTest, DistanceLimitsFollowTheLock) {
    orbit->minDistance = 1;
    orbit->maxDistance = 20;
    struct Case {
        float wanted, expected;
    };
    // The row order matters: the last row leaves the ideal distance at 7, which is the value the
    // lock below takes as its maximum.
    for (const Case& c : std::vector<Case>{{0.5f, 1}, {30, 20}, {7, 7}}) {
        orbit->SetIdealDistance(c.wanted);
        EXPECT_FLOAT_EQ(orbit->IdealDistance(), c.expected) << c.wanted;
    }
    orbit->LockUnlockView();
    EXPECT_TRUE(orbit->Locked);
    EXPECT_FLOAT_EQ(orbit->maxDistance, 7) << "the lock caps the zoom at the moment's distance";
    orbit->SetIdealDistance(12);
    EXPECT_FLOAT_EQ(orbit->IdealDistance(), 7);
    // Toggling the lock also switches a disabled orbit back on, so this second call both unlocks
    // and enables.
    orbit->SetEnabled(false);
    orbit->LockUnlockView();
    EXPECT_TRUE(orbit->enabled());
    orbit->SetIdealDistance(30);
    EXPECT_FLOAT_EQ(orbit->IdealDistance(), 30) << "unlocking lifts the limit to 100";
}

TEST_F(RoomCamerasTest, GesturesTurnZoomAndPanWithTheirPausesAndLocks) {
    orbit->SetIdealYaw(0);
    orbit->SetIdealPitch(20);
    // At the scene's sensitivity 50 units of drag turn 10 degrees, or 0.2 degrees per unit. The
    // vertical drag has the opposite sign: 50 upward lowers the pitch from 20 to 10.
    orbit->OnDrag(Drag(50, 0));
    EXPECT_NEAR(orbit->IdealYaw(), 10, 1e-4);
    orbit->OnDrag(Drag(0, 50));
    EXPECT_NEAR(orbit->IdealPitch(), 10, 1e-4);
    // Unclamped, this drag would add 200 degrees to the pitch of 10; the upper limit stops it at
    // 80.
    orbit->OnDrag(Drag(0, -1000));
    EXPECT_NEAR(orbit->IdealPitch(), 80, 1e-4) << "the pitch clamp";

    // A drag right after a pinch is the end of the pinch: ignored for 0.25 s.
    orbit->SetIdealDistance(10);
    // A pinch of 2 takes 4 off the distance, so spreading the fingers brings the camera nearer.
    orbit->OnPinch(Pinch(2));
    EXPECT_NEAR(orbit->IdealDistance(), 6, 1e-4);
    const float yaw = orbit->IdealYaw();
    orbit->OnDrag(Drag(50, 0));
    EXPECT_FLOAT_EQ(orbit->IdealYaw(), yaw);
    RunFor(0.3);
    orbit->OnDrag(Drag(50, 0));
    EXPECT_NEAR(orbit->IdealYaw(), yaw + 10, 1e-4);

    // Panning along the camera's own axes, and only when allowed.
    RunFor(0.3);
    orbit->SetIdealPanOffset({});
    orbit->allowPanning = true;
    // 100 units of drag pan by 2, against the camera's right axis, so the scene follows the
    // fingers. The same drag with inverted directions adds 2 back and must end at zero again.
    orbit->OnTwoFingerDrag(Drag(100, 0));
    EXPECT_TRUE(Near(orbit->IdealPanOffset(), camera->transform()->right() * -2.f));
    orbit->invertPanningDirections = true;
    orbit->OnTwoFingerDrag(Drag(100, 0));
    EXPECT_TRUE(Near(orbit->IdealPanOffset(), {}));
    orbit->allowPanning = false;
    orbit->OnTwoFingerDrag(Drag(100, 0));
    EXPECT_TRUE(Near(orbit->IdealPanOffset(), {}));

    // Locked or in the top view, nothing turns; locked, nothing zooms.
    RunFor(0.3);
    orbit->LockUnlockView();
    orbit->OnDrag(Drag(50, 0));
    orbit->OnPinch(Pinch(1));
    EXPECT_NEAR(orbit->IdealYaw(), yaw + 10, 1e-4);
    EXPECT_NEAR(orbit->IdealDistance(), 6, 1e-4);
    // Unlocked first, so that the drag ignored below is held back by the top view and not by the
    // lock.
    orbit->LockUnlockView();
    orbit->TopView();
    orbit->OnDrag(Drag(50, 0));
    EXPECT_FLOAT_EQ(orbit->IdealYaw(), 0) << "the top view looks straight down, north up";
}

TEST_F(RoomCamerasTest, ScriptedGesturesEaseTheCameraAroundTheTarget) {
    BuildRoom();
    orbit->smoothMotion = true;
    const float startYaw = orbit->IdealYaw();
    // Goes through real pointer input, so the test asks for a lower bound instead of an exact
    // angle. Current and ideal yaw are compared straight afterwards, before the easing has had
    // time to close the gap.
    ASSERT_TRUE(Ui().Drag({600, 400}, {900, 400}, 0.5f).ok);
    EXPECT_GT(orbit->IdealYaw(), startYaw + 30) << "a drag to the right turns the view";
    EXPECT_LT(orbit->Yaw(), orbit->IdealYaw()) << "the camera eases behind";
    RunFor(3);
    EXPECT_NEAR(orbit->Yaw(), orbit->IdealYaw(), 0.05);
    // The camera stays on its sphere around the target, looking at it.
    Vector3 centre = orbit->target->position() + orbit->PanOffset();
    // Uses the current distance and pan offset, not the ideal ones, because the current values are
    // what the camera is placed by.
    EXPECT_NEAR((camera->transform()->position() - centre).magnitude(), orbit->Distance(), 1e-2);
    EXPECT_TRUE(Near(camera->transform()->forward(), (centre - camera->transform()->position()).normalized()));

    const float before = orbit->IdealDistance();
    ASSERT_TRUE(Ui().Pinch({960, 540}, 200, 400, 0.5f).ok);
    EXPECT_LT(orbit->IdealDistance(), before) << "spreading the fingers comes nearer";
    RunFor(4);
    EXPECT_NEAR(orbit->Distance(), orbit->IdealDistance(), 0.05);
}

TEST_F(RoomCamerasTest, FixedViewsSnapshotsAndSavedViewpoints) {
    platform::PreferenceStore::Instance().SetInt("IsObjectSelected", 0);
    auto* cam = camera->GetComponent<platform::Camera>();
    // Limits wide enough that the distances of the views below, 20 and 30, and the snapshot's 12
    // are not clamped.
    orbit->minDistance = 1, orbit->maxDistance = 100;
    orbit->TopView();
    EXPECT_TRUE(orbit->isTopView);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(orbit->IdealDistance(), 20);
    EXPECT_FLOAT_EQ(orbit->IdealPitch(), 80) << "the constructor's pitch limit";
    EXPECT_TRUE(Near(orbit->IdealPanOffset(), {-3, 0, -3}));
    EXPECT_FLOAT_EQ(orbit->yawSensitivity, 0);
    // The view call sets the ideal distance at once, but the orthographic size is read only after
    // a frame has applied it.
    Step();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 20);

    const float distance = orbit->Distance();
    orbit->ResetView();
    EXPECT_FALSE(orbit->isTopView);
    EXPECT_FALSE(cam->orthographic);
    // The reset moves the current distance 30 percent of the way towards 25, so from 20 it would
    // land on 21.5; the ideal distance is 30, and the rest is left to later frames.
    EXPECT_NEAR(orbit->Distance(), distance + (25 - distance) * 0.3f, 1e-3);
    EXPECT_FLOAT_EQ(orbit->IdealDistance(), 30);
    EXPECT_FLOAT_EQ(orbit->IdealPitch(), 13.9f);
    EXPECT_TRUE(Near(orbit->IdealPanOffset(), {-3.5f, 7, 0}));
    EXPECT_FLOAT_EQ(orbit->yawSensitivity, 10);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);

    orbit->BackgroundView();
    EXPECT_FLOAT_EQ(orbit->Distance(), 17);
    // Current and ideal yaw are both set, so this view appears without a turn towards it.
    EXPECT_FLOAT_EQ(orbit->Yaw(), -57);
    EXPECT_FLOAT_EQ(orbit->IdealYaw(), -57);

    // A snapshot at yaw 0 comes back whole, the camera placed at once.
    orbit->smoothMotion = false;
    orbit->SetIdealYaw(0);
    orbit->SetIdealPitch(25);
    orbit->SetIdealDistance(12);
    orbit->SetIdealPanOffset({1, 2, 3});
    // Lets the current values settle on the ideal ones before the pose is recorded.
    RunFor(2);
    const Vector3 pose = camera->transform()->position();
    orbit->SaveTempPos();
    ASSERT_TRUE(orbit->TempPosition.has_value());
    // Compared element by element, so the order of the ten numbers is part of the check. Current
    // distance and pitch come before the ideal 12 and 25. The pan offset is not among them, yet it
    // must come back with the snapshot too.
    EXPECT_EQ(*orbit->TempPosition,
              (std::vector<float>{orbit->Distance(), 0, orbit->Pitch(), 12, 25, 0, orbit->nextDragTime,
                                  orbit->zoomSlider->value(), 10, 10}));
    // Moves the view away first; otherwise a load that did nothing would pass.
    orbit->SetIdealYaw(60);
    orbit->SetIdealPanOffset({});
    Step(3);
    orbit->LoadTempPos();
    EXPECT_FLOAT_EQ(orbit->Yaw(), 0);
    EXPECT_TRUE(Near(orbit->IdealPanOffset(), {1, 2, 3}));
    EXPECT_TRUE(Near(camera->transform()->position(), pose));

    // Three viewpoints: next from the last wraps to the first, previous from the first to the last.
    orbit->ChangePosition(true);
    EXPECT_EQ(orbit->savedIndex, 0) << "nothing saved";
    for (float yaw : {10.f, 20.f, 30.f}) {
        orbit->SetIdealYaw(yaw);
        // The frame between setting the yaw and saving lets the camera take the new angle, so each
        // viewpoint is stored with its own.
        Step();
        orbit->SavePosition();
    }
    EXPECT_EQ(orbit->SavedPositions->size(), 3u);
    EXPECT_EQ(orbit->SavedImages.size(), 3u);
    orbit->savedIndex = 2;
    orbit->ChangePosition(true);
    EXPECT_EQ(orbit->savedIndex, 0);
    EXPECT_FLOAT_EQ(orbit->Yaw(), 10);
    orbit->ChangePosition(false);
    EXPECT_EQ(orbit->savedIndex, 2);
    EXPECT_FLOAT_EQ(orbit->Yaw(), 30);
}

TEST_F(RoomCamerasTest, TheResizePinchStartsFromTheProductsScale) {
    GameObject* product = GameObject::Create("Curtain");
    product->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 1});
    product->transform()->SetLocalScale({1.5f, 0.8f, 1});
    At("SceneObjects")->GetComponent<TouchControl>()->selectedObject = product;
    GUIScript* gui = Gui();
    // Builds a button under the in-game UI and names it, because the cases below look the buttons
    // up by name before passing them to the size mode function.
    auto button = [&](const char* name) {
        GameObject* g = GameObject::Create(name);
        g->AddComponent<platform::RectTransform>()->SetParent(At("InGameUI")->transform(), false);
        g->AddComponent<platform::Image>();
        return g->AddComponent<platform::Button>();
    };
    gui->SizeWidthChangeButton = button("SizeWidthChangeButton");
    gui->SizeHeightChangeButton = button("SizeHeightChangeButton");
    struct Case {
        const char* button;
        float startRatio, pinch;
        Vector3 scale;
    };
    // The ratio starts from the product's scale on the chosen axis. A pinch of 10 then adds 0.1 to
    // the width, 1.5 to 1.6, but 0.05 to the height, 0.8 to 0.85, and leaves the other axes alone.
    for (const Case& c : std::vector<Case>{{"SizeWidthChangeButton", 1.5f, 10, {1.6f, 0.8f, 1}},
                                           {"SizeHeightChangeButton", 0.8f, 10, {1.5f, 0.85f, 1}}}) {
        SCOPED_TRACE(c.button);
        product->transform()->SetLocalScale({1.5f, 0.8f, 1});
        gui->SizeChangeModFunction(GameObject::Find(c.button));
        EXPECT_FLOAT_EQ(orbit->ObjectSizeRatio, c.startRatio);
        orbit->OnPinch(Pinch(c.pinch));
        EXPECT_TRUE(Near(product->transform()->localScale(), c.scale));
        // Pressing the same button again ends the size mode, and the ratio falls back to 0.
        gui->SizeChangeModFunction(GameObject::Find(c.button));
        EXPECT_FLOAT_EQ(orbit->ObjectSizeRatio, 0);
    }
}

TEST_F(RoomCamerasTest, ADraggedWallMovesWithItsTwoCornersAtEveryTurn) {
    struct Case {
        float yaw;
        bool depth;
    };
    // True means the wall moves in depth, false sideways. Only the rows at 90 and 265 are
    // sideways; their neighbours at 80, 100, 250 and 280 show that the sideways ranges are narrow.
    for (const Case& c : std::vector<Case>{{15, true}, {0, true}, {30, true}, {80, true}, {90, false}, {100, true},
                                           {180, true}, {250, true}, {265, false}, {280, true}}) {
        GameObject* g = GameObject::Create("probe");
        g->transform()->SetLocalEulerAngles({0, c.yaw, 0});
        EXPECT_EQ(WallMovementMainCamera::ProcessWall(g), c.depth) << c.yaw;
        platform::Object::DestroyImmediate(g);
    }

    BuildRoom();
    auto* drag = camera->AddComponent<WallMovementMainCamera>();
    GameObject* walls = GameObject::Find("Walls");
    auto wall = [&](int i) { return walls->transform()->Find(std::to_string(i))->gameObject(); };
    // Turns the wall to choose the direction of movement and selects it directly, without picking
    // it on screen. The pointer is brought to the start before the press, so the approach does not
    // count as dragging, and each event gets its own frame.
    auto move = [&](GameObject* w, float yaw, Vector2 by) {
        w->transform()->SetLocalEulerAngles({0, yaw, 0});
        drag->SelectedWall = w;
        InputInjector::MouseMove({500, 500});
        Step();
        InputInjector::MouseDown(0, {500, 500});
        Step();
        InputInjector::MouseMove(Vector2{500, 500} + by);
        Step();
        InputInjector::MouseUp(0, Vector2{500, 500} + by);
        Step();
    };
    // In depth: the pointer's sideways movement, 5 scene units to the metre. The box moves by
    // its forward direction taken in its own axes.
    GameObject* w0 = wall(0);
    const Vector3 start = w0->transform()->position();
    move(w0, 15, {10, 0});
    EXPECT_TRUE(Near(w0->transform()->position() - start, w0->transform()->TransformDirection(w0->transform()->forward() * 10.f)));
    // 10 units of pointer movement are 2 metres at 5 scene units each, so both corners go from z
    // -1.5 to 0.5 while their x stays.
    EXPECT_TRUE(Near(Shell()->GetWallWithVector3D(0), {-2, 0, 0.5f}));
    EXPECT_TRUE(Near(Shell()->GetWallWithVector3D(1), {2, 0, 0.5f}));
    EXPECT_TRUE(Near(drag->TotalPositionChange, {0, 0, 2}));
    // Sideways: the pointer's upward movement; the last wall moves corners 3 and 0.
    move(wall(3), 90, {0, 10});
    // Here 10 upward takes x from -2 to -4. Corner 0 keeps the z of 0.5 from the first drag, and
    // the total adds up over both drags.
    EXPECT_TRUE(Near(Shell()->GetWallWithVector3D(3), {-4, 0, 1.5f}));
    EXPECT_TRUE(Near(Shell()->GetWallWithVector3D(0), {-4, 0, 0.5f}));
    EXPECT_TRUE(Near(drag->TotalPositionChange, {-2, 0, 2}));
    // At each quarter turn the box goes where its corners go, in depth and sideways alike.
    struct Turn {
        int wall;
        float yaw;
        Vector2 by;
    };
    for (const Turn& c : std::vector<Turn>{{1, 0, {10, 0}}, {1, 180, {10, 0}}, {2, 90, {0, 10}}, {2, 270, {0, 10}},
                                           {0, 180, {-5, 0}}, {3, 270, {0, -5}}}) {
        GameObject* w = wall(c.wall);
        const Vector3 before = w->transform()->position();
        const Vector3 corner = Shell()->GetWallWithVector3D(c.wall);
        move(w, c.yaw, c.by);
        // Corners are in metres under the Walls object while the box position is in scene units,
        // so the corner's shift is converted before the two are compared.
        const Vector3 cornerMoved = walls->transform()->TransformVector(Shell()->GetWallWithVector3D(c.wall) - corner);
        // Without this a drag that moved neither box nor corner would pass, as two zero shifts are
        // equal.
        ASSERT_GT(cornerMoved.magnitude(), 1) << c.yaw;
        EXPECT_TRUE(Near(w->transform()->position() - before, cornerMoved))
            << "wall " << c.wall << " at " << c.yaw << " moved " << (w->transform()->position() - before).x << " "
            << (w->transform()->position() - before).z << ", its corner " << cornerMoved.x << " " << cornerMoved.z;
    }
    // Without a finger or a held button the pointer moves nothing.
    const Vector3 total = drag->TotalPositionChange;
    // The last dragged wall is still selected here, so the missing press is what keeps it still.
    // Two moves with a frame after each make sure there is a difference between frames to ignore.
    InputInjector::MouseMove({700, 700});
    Step();
    InputInjector::MouseMove({900, 900});
    Step();
    EXPECT_TRUE(Near(drag->TotalPositionChange, total));
}

TEST_F(RoomCamerasTest, TheFlyCameraFollowsTheStickAndTheLiftKeys) {
    auto* fly = camera->GetComponent<FlyCamera>();
    // Both components sit on the camera object; left on, the orbit would go on placing the camera
    // and disturb the measured movement.
    camera->GetComponent<TBOrbit>()->SetEnabled(false);
    fly->SetEnabled(true);
    camera->transform()->SetPositionAndRotation({0, 5, 0}, platform::Quaternion::Euler(0, 90, 0));
    Step();
    struct Case {
        const char* axis;
        float value;
        std::vector<platform::KeyCode> keys;
        Vector3 moved;
        float yaw;
    };
    // At a yaw of 90 forward is +x and left is +z, which is why the stick rows move along those
    // axes. The look axis at 2 turns by 1 degree, and with both lift keys held E wins.
    const std::vector<Case> cases = {
        {"Vertical", 1, {}, {0.5f, 0, 0}, 90},
        {"Horizontalx", -1, {}, {0, 0, 0.5f}, 90},
        {"Horizontaly", 2, {}, {0, 0, 0}, 91},
        {"", 0, {platform::KeyCode::E}, {0, 0.25f, 0}, 90},
        {"", 0, {platform::KeyCode::Q}, {0, -0.25f, 0}, 90},
        {"", 0, {platform::KeyCode::E, platform::KeyCode::Q}, {0, 0.25f, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.keys.size()));
        camera->transform()->SetPositionAndRotation({0, 5, 0}, platform::Quaternion::Euler(0, 90, 0));
        if (*c.axis) InputInjector::SetAxis(c.axis, c.value);
        for (auto k : c.keys) InputInjector::KeyDown(k);
        Step();
        // Input is released after the measured step, and the idle step at the end of the round
        // lets the release take effect before the next row.
        if (*c.axis) InputInjector::SetAxis(c.axis, 0);
        for (auto k : c.keys) InputInjector::KeyUp(k);
        EXPECT_TRUE(Near(camera->transform()->position(), Vector3{0, 5, 0} + c.moved));
        EXPECT_NEAR(camera->transform()->eulerAngles().y, c.yaw, 1e-3);
        Step();
    }

    // The switch moves to the default camera's place and swaps the cameras.
    GameObject* rig = GameObject::Create("FlyRig");
    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->SetParent(rig->transform(), false);
    auto* eyeCamera = eye->AddComponent<platform::Camera>();
    // The rig's own camera starts switched off, so the first switch has to turn it on and the
    // second off again.
    eye->SetActive(false);
    auto* flyRig = rig->AddComponent<FlyCamera>();
    flyRig->defaultCam = camera;
    flyRig->switchCamera();
    EXPECT_TRUE(flyRig->isEnabled);
    EXPECT_TRUE(eye->activeSelf());
    // Only the camera component of the default camera is disabled; its object keeps its place,
    // which the rig takes over.
    EXPECT_FALSE(camera->GetComponent<platform::Camera>()->enabled());
    EXPECT_TRUE(Near(rig->transform()->position(), camera->transform()->position()));
    flyRig->switchCamera();
    EXPECT_FALSE(flyRig->isEnabled);
    EXPECT_FALSE(eye->activeSelf());
    EXPECT_TRUE(camera->GetComponent<platform::Camera>()->enabled());
    (void)eyeCamera;
}

}  // namespace
