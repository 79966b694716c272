/*
 * Checks ray queries and collider bounds on small scenes whose answers can be worked out by hand.
 * The fixture owns a fresh engine for each test, and its Box helper makes the colliders that the
 * Physics queries then look for. Queries follow straight after a change, without a step in
 * between; only a deferred Destroy needs the engine to step first. Besides single hits, the tests
 * fix the rules callers rely on: which colliders are left out, the order of RaycastAll, and when
 * the tree is rebuilt.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"

using namespace platform;

namespace {
// Compares each component by itself, so a failure shows which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class RaycastTest : public ::testing::Test {
protected:
    Engine engine;
    // With the defaults this is a unit cube, so its faces lie 0.5 from pos. The extent in the
    // world is size times scale. The size is set after the component is added and so replaces
    // whatever size it started with.
    BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 euler = {}, Vector3 scale = {1, 1, 1},
                     Vector3 size = {1, 1, 1}, int layer = 0) {
        auto* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->transform()->SetEulerAngles(euler);
        g->transform()->SetLocalScale(scale);
        g->SetLayer(layer);
        auto* b = g->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
};
}  // namespace

TEST_F(RaycastTest, TurnedAndStretchedBoxesAgainstHandComputedHits) {
    // Turned 45 degrees about y and stretched along its own x: the ray along +z meets the
    // face whose normal is -(local z), half a unit from the centre along that normal.
    Box("Turned", {0, 0, 10}, {0, 45, 0}, {2, 1, 1});
    // The ray meets the face at 45 degrees, so the half thickness of 0.5 becomes 0.5 / cos 45 =
    // 0.7071 along the ray, and the hit lies at z 9.2929. The same number is the size of each
    // component of the normal.
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Ray ray;
        float maxDistance;
        int mask;
        bool hit;
        Vector3 point, normal;
        float distance;
    };
    // Distances are in world units even when the direction has length 7. Along the long axis the
    // ray starts 5 away and the half length is 1, which leaves 4. The limit of 9 ends just before
    // 9.2929, the mask ~1 drops layer 0, where the box is, and a height of 0.6 passes over the top
    // at 0.5.
    const Case cases[] = {
        {"straight on", Ray({0, 0, 0}, {0, 0, 1}), Physics::Infinity, Physics::DefaultRaycastLayers, true,
         {0, 0, 10 - s}, {-s, 0, -s}, 10 - s},
        {"unnormalised direction", Ray({0, 0, 0}, {0, 0, 7}), 100.f, -1, true, {0, 0, 10 - s}, {-s, 0, -s}, 10 - s},
        // Along the line through the centre the short axis runs out first.
        {"from the side along +x", Ray({-10, 0, 10}, {1, 0, 0}), 100.f, -1, true, {-s, 0, 10}, {-s, 0, -s}, 10 - s},
        {"along the long axis", Ray(Vector3(0, 0, 10) - Vector3(s, 0, -s) * 5, {s, 0, -s}), 100.f, -1, true,
         Vector3(0, 0, 10) - Vector3(s, 0, -s), {-s, 0, s}, 4},
        {"too short", Ray({0, 0, 0}, {0, 0, 1}), 9.f, -1, false, {}, {}, 0},
        {"masked out", Ray({0, 0, 0}, {0, 0, 1}), 100.f, ~1, false, {}, {}, 0},
        {"passing above", Ray({0, 0.6f, 0}, {0, 0, 1}), 100.f, -1, false, {}, {}, 0},
        {"pointing away", Ray({0, 0, 0}, {0, 0, -1}), 100.f, -1, false, {}, {}, 0},
        {"starting inside", Ray({0, 0, 10}, {0, 0, 1}), 100.f, -1, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // An ASSERT ends the whole test, so rows after a wrong one are not run.
        ASSERT_EQ(Physics::Raycast(c.ray, hit, c.maxDistance, c.mask), c.hit);
        // Rows that miss carry no point, normal or distance to compare.
        if (!c.hit) continue;
        ExpectNear(hit.point, c.point);
        ExpectNear(hit.normal, c.normal);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_EQ(hit.collider->name(), "Turned");
        EXPECT_EQ(hit.transform.get(), hit.collider->transform());
    }
}

TEST_F(RaycastTest, StartingInsideOneBoxStillHitsTheNextAndTriggersAreHit) {
    // Scaled by 4, this box reaches 2 to each side of the ray's origin. The ray only leaves it,
    // which does not count as a hit, so the trigger's front at 5 - 0.5 = 4.5 comes first.
    Box("Around", {0, 0, 0}, {}, {4, 4, 4});
    auto* trigger = Box("Trigger", {0, 0, 5});
    trigger->isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), trigger);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    // The surrounding box is missing from the full list too, not just from the nearest hit.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1})).size(), 1u);
}

TEST_F(RaycastTest, DisabledInactiveAndIgnoreRaycastCollidersAreLeftOutByDefault) {
    auto* disabled = Box("Disabled", {0, 0, 2});
    auto* inactive = Box("Inactive", {0, 0, 4});
    // Stands in front of the plain box, as the disabled and inactive ones do, so any of the three
    // would be hit first if it were not left out.
    auto* ignored = Box("Ignored", {0, 0, 6}, {}, {1, 1, 1}, {1, 1, 1}, LayerMask::NameToLayer("Ignore Raycast"));
    auto* plain = Box("Plain", {0, 0, 8});
    disabled->SetEnabled(false);
    inactive->gameObject()->SetActive(false);
    Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), plain);
    // AllLayers brings back the ignored layer only; the disabled and the inactive box are nearer
    // still and stay out.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider.get(), ignored);

    // Switching back on counts at once, without a step: the box at z 2 is the nearest again.
    disabled->SetEnabled(true);
    inactive->gameObject()->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), disabled);
}

TEST_F(RaycastTest, RaycastAllListsHitsInCreationOrderAndForgetsDestroyedColliders) {
    // Made in the order far, near, middle, so sorting by distance would give a different list from
    // the one expected.
    auto* far = Box("Far", {0, 0, 9});
    auto* near = Box("Near", {0, 0, 3});
    auto* middle = Box("Middle", {0, 0, 6});
    auto* gone = Box("Gone", {0, 0, 7.5f});
    Box("Aside", {5, 0, 5});
    Object::Destroy(gone->gameObject());
    // Destroy waits for the frame to end; without this step the box at 7.5 would still be found.
    engine.Step(0.01f);

    auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider.get(), far);
    EXPECT_EQ(hits[1].collider.get(), near);
    EXPECT_EQ(hits[2].collider.get(), middle);
    EXPECT_NEAR(hits[0].distance, 8.5f, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-5f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), near);
    // The fronts lie at 2.5, 5.5 and 8.5, so a limit of 4 leaves one.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 4.f).size(), 1u);

    // Enough boxes that the tree splits them: the order is still the creation order.
    std::vector<Collider*> line;
    // These boxes lie at height 5, clear of the earlier ones, and their depths are mixed so that
    // creation order and distance order differ.
    for (int z : {17, 40, 12, 33, 21, 45, 14, 28, 37, 19, 25, 42}) line.push_back(Box("Line", {0, 5, static_cast<float>(z)}));
    auto lineHits = Physics::RaycastAll(Ray({0, 5, 0}, {0, 0, 1}));
    ASSERT_EQ(lineHits.size(), line.size());
    for (size_t i = 0; i < line.size(); ++i) EXPECT_EQ(lineHits[i].collider.get(), line[i]) << i;
}

TEST_F(RaycastTest, ClonesAreNewCollidersThatComeLastInTheOrder) {
    auto* a = Box("A", {0, 0, 3});
    Box("B", {0, 0, 6});
    GameObject* copy = Instantiate(*a->gameObject());
    // The copy starts in the same pose as its source, so it is moved to a place of its own. The
    // new position must count for the query right after it.
    copy->transform()->SetPosition({0, 0, 9});
    auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].collider->gameObject(), copy);
    EXPECT_NEAR(hits[2].distance, 8.5f, 1e-5f);
}

TEST_F(RaycastTest, MovedResizedAndReparentedCollidersAreSeenAtTheirNewPlace) {
    // A room's worth of boxes, so the broad phase has a tree to keep up to date.
    for (int i = 0; i < 300; ++i) Box("Filler" + std::to_string(i), {static_cast<float>(i % 20) * 3, 20, i / 20 * 3.f});
    auto* mover = Box("Mover", {50, 0, 0});
    Ray ray({0, 0, -10}, {0, 0, 1});
    EXPECT_FALSE(Physics::Raycast(ray));

    auto* world = engine.FindSubsystem<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    // Taken after a query has brought the tree up to date, so a rise in the count could only come
    // from the next query.
    long long builds = world->treeBuilds();
    EXPECT_FALSE(Physics::Raycast(ray));
    EXPECT_EQ(world->treeBuilds(), builds) << "nothing moved, so the tree stands";

    mover->transform()->SetPosition({0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);

    // Depth 4 puts the front face at z -2, which is 8 from the start at -10; before, it was at
    // -0.5 and 9.5 away.
    mover->SetSize({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 8.f, 1e-5f);

    auto* parent = GameObject::Create("Parent");
    // The parent still stands at the origin, so joining it leaves the box in place. Moving the
    // parent then lifts the box to between 4.5 and 5.5, clear of the ray at height 0.
    mover->transform()->SetParent(parent->transform(), false);
    parent->transform()->SetPosition({0, 5, 0});  // only the parent moves
    EXPECT_FALSE(Physics::Raycast(ray));
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, -10}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), mover);
}

TEST_F(RaycastTest, MeshCollidersAreHitFromTheFrontOfTheirTriangles) {
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);  // faces -z
    quad->transform()->SetPosition({0, 0, 5});
    // Scaled by 4, the quad reaches from -2 to 2, so a ray at x 1 meets it and one at x 3 goes
    // past.
    quad->transform()->SetLocalScale({4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({1, 1, 0}, {0, 0, 1}), hit));
    ExpectNear(hit.point, {1, 1, 5});
    ExpectNear(hit.normal, {0, 0, -1});
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(Physics::Raycast(Ray({1, 1, 10}, {0, 0, -1}))) << "the back side does not stop rays";
    EXPECT_FALSE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}))) << "outside the scaled quad";

    GameObject* floor = CreatePrimitive(PrimitiveType::Plane);  // 10 x 10, facing up
    floor->transform()->SetPosition({0, -3, 0});
    // Turning about the upright axis leaves the normal pointing up. The ray falls from 5 to -3, a
    // distance of 8, and lands about 2.8 from the centre, within the floor whichever way it is
    // turned.
    floor->transform()->SetEulerAngles({0, 30, 0});
    ASSERT_TRUE(Physics::Raycast(Ray({2, 5, 2}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 8.f, 1e-4f);
    ExpectNear(hit.normal, {0, 1, 0});
    EXPECT_EQ(hit.collider->gameObject(), floor);
}

TEST_F(RaycastTest, BoundsAreTheWorldBoxAroundTheTurnedScaledCollider) {
    auto* b = Box("Box", {1, 2, 3}, {0, 90, 0}, {2, 1, 1});
    // The centre is in local units, so the offset of 0.5 becomes 1 in the world through the scale
    // of 2. Turned onto -z it takes the centre from z 3 to z 2.
    b->SetCenter({0.5f, 0, 0});
    // Local x (2 long after scaling) turns onto -z; the centre offset moves with it.
    Bounds bounds = b->bounds();
    ExpectNear(bounds.center, {1, 2, 2});
    ExpectNear(bounds.size(), {1, 1, 2});

    // An oblique pose, checked against the eight transformed corners.
    auto* c = Box("Oblique", {-4, 1, 0}, {20, 35, 10}, {1.5f, 0.5f, 3}, {2, 1, 0.5f});
    c->SetCenter({0.2f, -0.1f, 0.3f});
    Vector3 mn(1e9f, 1e9f, 1e9f), mx(-1e9f, -1e9f, -1e9f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on each axis, so the eight values visit each
        // corner once: 5 is binary 101 and gives +x, -y, +z.
        Vector3 local = c->center() + Vector3::Scale(c->size() * 0.5f, {i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f,
                                                                          i & 4 ? 1.f : -1.f});
        Vector3 w = c->transform()->TransformPoint(local);
        mn = Vector3::Min(mn, w);
        mx = Vector3::Max(mx, w);
    }
    ExpectNear(c->bounds().min(), mn);
    ExpectNear(c->bounds().max(), mx);

    c->SetEnabled(false);
    // A collider that is switched off reports an empty box at its object's position. Its own
    // centre offset is not applied.
    EXPECT_EQ(c->bounds(), Bounds({-4, 1, 0}, Vector3::zero()));
    c->SetEnabled(true);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(c->bounds(), Bounds({-4, 1, 0}, Vector3::zero()));
}

TEST_F(RaycastTest, BoxesAddedToMeshObjectsFitTheMesh) {
    auto* g = GameObject::Create("Floor");
    auto mesh = Mesh::Create("Floor");
    mesh->SetVertices({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
    mesh->SetTriangles({0, 3, 2, 0, 2, 1});
    // The mesh has to be set before the BoxCollider is added, since the box takes its size and
    // centre from it at that moment: corners at 0 and (4, 3, 0) give size 4 by 3 by 0 and centre
    // (2, 1.5, 0).
    g->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* box = g->AddComponent<BoxCollider>();
    ExpectNear(box->size(), {4, 3, 0});
    ExpectNear(box->center(), {2, 1.5f, 0});
    // A flat box still stops rays.
    RaycastHit hit;
    // With no depth the front face lies in the plane z 0, so the ray from -2 hits at a distance of
    // 2.
    ASSERT_TRUE(Physics::Raycast(Ray({1, 1, -2}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 2.f, 1e-5f);
}

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("SceneObject"), 22);
    // An unknown name gives -1, which is not a layer, so it has to be checked before it is used as
    // a shift.
    EXPECT_EQ(LayerMask::NameToLayer("No such layer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(22), "SceneObject");
    EXPECT_EQ(LayerMask::LayerToName(9), "");
    // The unknown name adds no bit, so the mask is the same as for the two known layers alone.
    EXPECT_EQ(LayerMask::GetMask("Default", "SceneObject", "No such layer"), 1 | (1 << 22));
    // Bit 2 belongs to "Ignore Raycast"; a query without a mask depends on it being clear.
    EXPECT_EQ(Physics::DefaultRaycastLayers & (1 << 2), 0);
}
