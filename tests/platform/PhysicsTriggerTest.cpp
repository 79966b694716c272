/*
 * Checks how the physics code reports trigger contacts between colliders and how bodies move.
 * Tests place objects with Box, whose Recorder components share the fixture's one log. Step
 * empties that log, runs one frame and hands back the lines, so an expectation sees just what that
 * frame reported, in order. The last test leaves the log aside and reads positions and constraint
 * flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

using namespace platform;

namespace {
// Writes "<object> enter|stay|exit <other object>" lines.
class Recorder : public Component {
    PLATFORM_COMPONENT(Recorder)
public:
    // Borrowed from the fixture, not owned. A recorder stays mute while this is null.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, Collider& other) {
        if (log) log->push_back(name() + " " + what + " " + other.name());
    }
};

class TriggerTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> log;
    const float dt = 0.02f;  // one fixed step per frame

    void SetUp() override { engine.SetFixedDeltaTime(dt); }
    void TearDown() override {
        // The layer table is reached through static calls, not through the fixture's engine, so
        // pairs a test ignored are allowed again here for the next test.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
    }
    BoxCollider* Box(const std::string& name, Vector3 pos, bool trigger, int layer = 0) {
        auto* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->SetLayer(layer);
        auto* b = g->AddComponent<BoxCollider>();
        b->isTrigger = trigger;
        g->AddComponent<Recorder>()->log = &log;
        return b;
    }
    std::vector<std::string> Step() {
        log.clear();
        engine.Step(dt);
        return log;
    }
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(TriggerTest, EnterStayAndExitAcrossPhysicsSteps) {
    auto* product = Box("Product", {5, 0, 0}, true);
    Box("Wall", {0, 0, 0}, false);
    EXPECT_EQ(Step(), Lines{});

    product->transform()->SetPosition({0.9f, 0, 0});  // overlapping by a tenth
    EXPECT_EQ(Step(), (Lines{"Product enter Wall", "Wall enter Product"}));
    EXPECT_EQ(Step(), (Lines{"Product stay Wall", "Wall stay Product"}));
    EXPECT_EQ(Step(), (Lines{"Product stay Wall", "Wall stay Product"}));

    // The product now starts at 0.6 while the wall ends at 0.5. The gap gives one exit, then
    // silence.
    product->transform()->SetPosition({1.1f, 0, 0});
    EXPECT_EQ(Step(), (Lines{"Product exit Wall", "Wall exit Product"}));
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(TriggerTest, TurnedBoxesMeetOnlyWhenTheirOrientedShapesOverlap) {
    // Turned by 45 degrees and off the wall's corner: the world boxes overlap, the turned
    // shapes do not (the product's nearest edge lies on x + z = 2 - 0.707).
    auto* product = Box("Product", {1, 0, 1}, true);
    product->transform()->SetEulerAngles({0, 45, 0});
    Box("Wall", {0, 0, 0}, false);
    // Guards the point of the test: turned, the product reaches 0.707 from its centre, so its
    // world box starts at 0.293 on x and z, inside the wall's 0.5. The silence below then comes
    // from the oriented shapes.
    ASSERT_TRUE(product->bounds().Intersects(Bounds({0, 0, 0}, {1, 1, 1})));
    EXPECT_EQ(Step(), Lines{});
    // The edge moves to x + z = 1.6 - 0.707 = 0.893, short of the wall's corner at 0.5 + 0.5 = 1.
    product->transform()->SetPosition({0.8f, 0, 0.8f});  // the edge now cuts the wall's corner
    EXPECT_EQ(Step(), (Lines{"Product enter Wall", "Wall enter Product"}));
}

TEST_F(TriggerTest, TheLayerTableDecidesWhichPairsMeet) {
    Box("Product", {0.5f, 0, 0}, true, 21);
    Box("Wall", {0, 0, 0}, false, 10);
    Physics::IgnoreLayerCollision(10, 21);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(21, 10));
    EXPECT_EQ(Step(), Lines{});
    Physics::IgnoreLayerCollision(21, 10, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 21));
    EXPECT_EQ(Step(), (Lines{"Product enter Wall", "Wall enter Product"}));
}

TEST_F(TriggerTest, PairsEndSilentlyWhenAColliderGoesAndStartAgainWhenItReturns) {
    auto* product = Box("Product", {0.5f, 0, 0}, true);
    auto* wall = Box("Wall", {0, 0, 0}, false);
    Step();
    // Switching a collider off drops the pair without an exit, so its return counts as an enter
    // and not as a stay.
    wall->SetEnabled(false);
    EXPECT_EQ(Step(), Lines{});
    wall->SetEnabled(true);
    EXPECT_EQ(Step(), (Lines{"Product enter Wall", "Wall enter Product"}));
    product->gameObject()->SetActive(false);
    EXPECT_EQ(Step(), Lines{});
    product->gameObject()->SetActive(true);
    EXPECT_EQ(Step(), (Lines{"Product enter Wall", "Wall enter Product"}));
    Object::Destroy(wall->gameObject());
    Step();
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(TriggerTest, PlainCollidersAndPartsOfOneObjectNeverMeet) {
    Box("A", {0, 0, 0}, false);
    Box("B", {0.5f, 0, 0}, false);
    // One of these two is a trigger, unlike A and B, so here it is the parent link that keeps them
    // quiet.
    auto* parent = Box("Parent", {10, 0, 0}, true);
    auto* child = Box("Child", {10.2f, 0, 0}, false);
    child->transform()->SetParent(parent->transform());
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(TriggerTest, DisabledComponentsAndTheBodysObjectHearContactsToo) {
    auto* body = GameObject::Create("Body");
    body->AddComponent<Rigidbody>()->isKinematic = true;
    auto* rec = body->AddComponent<Recorder>();
    rec->log = &log;
    rec->SetEnabled(false);
    auto* part = Box("Part", {0.5f, 0, 0}, true);
    part->transform()->SetParent(body->transform());
    Box("Wall", {0, 0, 0}, false);
    // The contact on Part also reaches Body, which holds the Rigidbody, though its recorder is
    // disabled. Wall hears of Part, the collider's own object.
    EXPECT_EQ(Step(), (Lines{"Part enter Wall", "Body enter Wall", "Wall enter Part"}));
}

TEST_F(TriggerTest, BodiesMoveByTheirVelocityOnFreeAxes) {
    auto* g = GameObject::Create("Moving");
    auto* rb = g->AddComponent<Rigidbody>();
    rb->velocity = {1, 2, 3};
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_EQ(rb->constraints, 116);
    // Ten steps of 0.02 make 0.2 seconds, so x gains 1 * 0.2 and z gains 3 * 0.2. The frozen y
    // must not move at all, hence its exact comparison.
    for (int i = 0; i < 10; ++i) engine.Step(dt);
    EXPECT_NEAR(g->transform()->position().x, 0.2f, 1e-5f);
    EXPECT_EQ(g->transform()->position().y, 0.f);
    EXPECT_NEAR(g->transform()->position().z, 0.6f, 1e-5f);

    // The velocity is still set, but a kinematic body does not follow it.
    rb->isKinematic = true;
    engine.Step(dt);
    EXPECT_NEAR(g->transform()->position().x, 0.2f, 1e-5f);
    rb->SetFreezeRotation(false);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionY);
}
