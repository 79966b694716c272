/*
 * Runs the toolbox components against a small scene: a camera, a product with a box collider, and
 * a scene object that carries the ray caster and the recognisers. Injected touches become gestures
 * when the engine steps, the ray caster supplies the collider under them, and the gesture then
 * reaches either TapTaker or the component on the touched product. The tests check the names
 * heard, the hooks called and the product's final position or rotation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/gestures/ScreenRaycaster.h"
#include "platform/gestures/TBDragToMove.h"
#include "platform/gestures/TapRecognizer.h"
#include "platform/gestures/TwistRecognizer.h"
#include "platform/input/InputInjector.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {

// Stands for the tap selection: hears taps with the collider under them.
class TapTaker : public Component, public IGestureMessageHandler {
    PLATFORM_COMPONENT(TapTaker)
public:
    std::vector<std::string> taps;
    void OnGestureMessage(const std::string& name, Gesture& g) override {
        // Other events are ignored. A null hitCollider means that the tap met no collider, and is
        // noted as "nothing".
        if (name == "OnTap") taps.push_back(g.hitCollider ? g.hitCollider->gameObject()->name() : "nothing");
    }
};

// A product's drag that records the hooks, as the application's extension does.
class RecordingDrag : public TBDragToMove {
    PLATFORM_COMPONENT(RecordingDrag)
public:
    // The hooks in call order, which lets a test check the first, the last and the number of
    // moves.
    std::vector<std::string> calls;

protected:
    void OnDragBegin(DragGesture&) override { calls.push_back("begin"); }
    void OnDragMove(DragGesture& g, Vector3 move) override {
        calls.push_back("move");
        // The base class does the moving; without this call the hook would be noted but the
        // product would stay where it is.
        TBDragToMove::OnDragMove(g, move);
    }
    // The gesture is null when the drag ends because the component was switched off, so an
    // override must test it before use.
    void OnDragEnd(DragGesture* g) override { calls.push_back(g ? "end" : "end (switched off)"); }
};

class GestureToolboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes (400, 300) the middle of the screen, where the camera at z -10 looks straight at
        // the product.
        InputInjector::SetScreenSize(800, 600);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 0, -10});
        product = GameObject::Create("Sofa");
        product->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        scene = GameObject::Create("SceneObjects");
        scene->AddComponent<ScreenRaycaster>();
        taker = scene->AddComponent<TapTaker>();
        engine.Step(1.f / 60);
    }
    void Frame() { engine.Step(1.f / 60); }
    // Leaves the finger down, so the caller decides how the drag ends. From 400 to 480 in 8 steps,
    // the finger moves 10 pixels a frame.
    void Drag(int finger, Vector2 from, Vector2 to, int steps) {
        InputInjector::TouchBegan(finger, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the fraction; whole-number division would give 0 until the last step
            // and turn the drag into one jump.
            InputInjector::TouchMoved(finger, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
    }
    Engine engine;
    GameObject* product = nullptr;
    GameObject* scene = nullptr;
    TapTaker* taker = nullptr;
};

}  // namespace

TEST_F(GestureToolboxTest, ATapComesWithTheColliderUnderIt) {
    scene->AddComponent<TapRecognizer>();
    // The first point is the middle of the product, the second a corner of the screen far from it.
    for (Vector2 p : {Vector2{400, 300}, Vector2{20, 20}}) {
        InputInjector::TouchBegan(0, p);
        InputInjector::TouchEnded(0, p);
        Frame();
        Frame();
    }
    EXPECT_EQ(taker->taps, (std::vector<std::string>{"Sofa", "nothing"}));

    // With the ray caster off, taps on products come without a collider.
    scene->GetComponent<ScreenRaycaster>()->SetEnabled(false);
    InputInjector::TouchBegan(0, {400, 300});
    InputInjector::TouchEnded(0, {400, 300});
    Frame();
    Frame();
    EXPECT_EQ(taker->taps.back(), "nothing");
}

TEST_F(GestureToolboxTest, DragMovesTheTouchedProductOnItsPlane) {
    // Recognition happens on the scene object, while the component that reacts sits on the
    // product.
    scene->AddComponent<DragRecognizer>();
    auto* drag = product->AddComponent<RecordingDrag>();
    drag->dragPlaneType = TBDragToMove::DragPlaneType::XY;
    // 600 pixels span 2 * 10 * tan(30 degrees) units at the product's depth.
    const float unitsPerPixel = 20.f * std::tan(30.f * Mathf::Deg2Rad) / 600.f;
    Drag(0, {400, 300}, {480, 300}, 8);  // recognised after the first 10 pixels, then 70 more
    EXPECT_TRUE(drag->Dragging());
    // A pixel is about 0.01925 units at this depth, so 70 pixels come to roughly 1.347.
    EXPECT_NEAR(product->transform()->position().x, 70 * unitsPerPixel, 1e-4f);
    EXPECT_NEAR(product->transform()->position().y, 0, 1e-4f);
    InputInjector::TouchEnded(0, {480, 300});
    Frame();
    EXPECT_FALSE(drag->Dragging());
    EXPECT_EQ(drag->calls.front(), "begin");
    EXPECT_EQ(drag->calls.back(), "end");
    // Of the eight moved frames, the first starts the drag and the other seven move the product.
    EXPECT_EQ(std::count(drag->calls.begin(), drag->calls.end(), "move"), 7);

    // A drag that starts beside the product does not move it; switching the component
    // off in a drag ends it.
    drag->calls.clear();
    Vector3 before = product->transform()->position();
    Drag(0, {100, 100}, {200, 100}, 4);
    EXPECT_EQ(product->transform()->position(), before);
    InputInjector::TouchEnded(0, {200, 100});
    Frame();
    // The product now shows 70 pixels further right, around x 470, and the touch at 420 still hits
    // it.
    Drag(0, {420, 300}, {520, 300}, 4);
    drag->SetEnabled(false);
    EXPECT_EQ(drag->calls.back(), "end (switched off)");
    EXPECT_FALSE(drag->Dragging());
}

TEST_F(GestureToolboxTest, TwistTurnsTheTouchedProductAboutItsAxis) {
    scene->AddComponent<TwistRecognizer>();
    auto* twist = product->AddComponent<TBTwistToRotate>();
    twist->Sensitivity = 2;
    // Finger 0 stands 50 pixels on the negative side of the centre and finger 1 opposite. The gap
    // stays 100 pixels, so the fingers only turn.
    auto at = [](float angle, int id) {
        float a = angle * Mathf::Deg2Rad, s = id == 0 ? -50.f : 50.f;
        return Vector2{400 + s * std::cos(a), 300 + s * std::sin(a)};
    };
    InputInjector::TouchBegan(0, at(0, 0));
    InputInjector::TouchBegan(1, at(0, 1));
    Frame();
    for (float angle : {-5.f, -10.f}) {
        InputInjector::TouchMoved(0, at(angle, 0));
        InputInjector::TouchMoved(1, at(angle, 1));
        Frame();
    }
    // Ten degrees clockwise times the Sensitivity of 2 gives 20, so the degrees turned before
    // recognition are not lost.
    EXPECT_NEAR(product->transform()->eulerAngles().y, 20, 1e-3f);
    // The fingers go on to -20 degrees, which would bring the product to 40 if the component still
    // listened.
    twist->SetEnabled(false);
    InputInjector::TouchMoved(0, at(-20, 0));
    InputInjector::TouchMoved(1, at(-20, 1));
    Frame();
    EXPECT_NEAR(product->transform()->eulerAngles().y, 20, 1e-3f);
}
