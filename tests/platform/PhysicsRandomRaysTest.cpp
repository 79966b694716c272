/*
 * Compares the physics world's ray queries with a plain loop over the colliders, on a crowded
 * random scene that keeps changing. The fixture draws all its choices from one generator, so an
 * added or removed draw shifts each later one. Build makes the scene, Mutate applies one change at
 * a time, and the one-by-one methods give the expected hits that the world must match exactly. Two
 * more tests use fixed layouts: one counts tree builds and checks the order of hits after
 * removals, the other checks that bodies still move after others have gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"

using namespace platform;

// The world's answers against every collider asked alone, while colliders move, turn,
// grow, switch off, come and go between the queries of one frame.
namespace {

// The engine is declared first, so it is constructed before the references and the mesh and
// destroyed after them.
class RandomRaysTest : public ::testing::Test {
protected:
    Engine engine;
    // The seed is fixed, so a failing round can be met again by running the test again.
    std::mt19937 rng{20240611};
    // Entries are never removed. A destroyed collider's Ref reads as null and the loops below skip
    // it.
    std::vector<Ref<Collider>> colliders;  // every collider made, to ask one by one
    std::vector<Ref<GameObject>> groups;   // parents that move their children
    std::shared_ptr<Mesh> editedMesh;      // one mesh that is edited in place

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    // Height is limited to 0.3 of the radius: Point(10) gives x and z within 10 but y only within
    // 3, so the colliders lie in a flat slab.
    Vector3 Point(float r) { return {Uniform(-r, r), Uniform(-r * 0.3f, r * 0.3f), Uniform(-r, r)}; }
    Quaternion Turn() { return Quaternion::Euler(Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)); }
    // The factors stay between 0.3 and 2.5, so a box is never flattened to nothing or mirrored
    // here.
    Vector3 Scale() { return {Uniform(0.3f, 2.5f), Uniform(0.3f, 2.5f), Uniform(0.3f, 2.5f)}; }
    // Layer 0 is listed twice and so comes up in two of five draws. Layers 2, 8 and 10 each have a
    // mask in the main test that selects them. Pick(5) has to match the length of the list.
    int Layer() {
        const int layers[] = {0, 0, 2, 8, 10};
        return layers[Pick(5)];
    }

    // A share of the objects stays unturned or unscaled, so axis-aligned poses occur beside
    // oblique ones.
    void Place(GameObject* g) {
        g->transform()->SetPosition(Point(10));
        g->transform()->SetRotation(Chance(0.3f) ? Quaternion::identity() : Turn());
        g->transform()->SetLocalScale(Chance(0.5f) ? Vector3::one() : Scale());
        g->SetLayer(Layer());
    }

    // Every new object with colliders has to pass through here. The expected answers come from
    // this list alone, so a collider left out would show up as an extra hit from the world.
    void Track(GameObject* g) {
        for (Collider* c : g->GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
    }

    GameObject* MakeBox(Transform* parent) {
        auto* g = GameObject::Create("box");
        Place(g);
        // Parenting comes after placing, and SetParent's second argument is drawn too, so both
        // ways of joining a turned and scaled group occur.
        if (parent) g->transform()->SetParent(parent, Chance(0.5f));
        auto* b = g->AddComponent<BoxCollider>();
        b->SetSize(Scale());
        if (Chance(0.3f)) b->SetCenter(Point(0.5f));
        b->isTrigger = Chance(0.2f);
        Track(g);
        return g;
    }

    GameObject* MakeMesh() {
        GameObject* g = CreatePrimitive(Chance(0.5f) ? PrimitiveType::Quad : PrimitiveType::Plane);
        Place(g);
        // Replaces the scale from Place, which may be uneven, with one factor for all three axes.
        g->transform()->SetLocalScale(Vector3::one() * Uniform(0.2f, 1.5f));
        Track(g);
        return g;
    }

    // Makes 8 groups of 6 boxes, 150 loose boxes, 12 primitives and the tent. The groups have no
    // collider of their own; they are there to move, scale and switch off several boxes at once.
    void Build() {
        for (int i = 0; i < 8; ++i) {
            auto* group = GameObject::Create("group");
            Place(group);
            groups.emplace_back(group);
            for (int j = 0; j < 6; ++j) MakeBox(group->transform());
        }
        for (int i = 0; i < 150; ++i) MakeBox(nullptr);
        for (int i = 0; i < 12; ++i) MakeMesh();
        // A tent of two triangles, each facing out.
        auto* tent = GameObject::Create("tent");
        Place(tent);
        editedMesh = Mesh::Create("tent");
        editedMesh->SetVertices({{-1, 0, -1}, {1, 0, -1}, {0, 1, 0}, {-1, 0, 1}, {1, 0, 1}});
        // Vertex 2, the peak, belongs to both triangles, so stretching the vertices keeps the two
        // sides joined.
        editedMesh->SetTriangles({0, 2, 1, 3, 4, 2});
        // The mesh is in place before the collider is added, and editedMesh keeps a hold on it so
        // that Mutate can change it later.
        tent->AddComponent<MeshFilter>()->SetSharedMesh(editedMesh);
        tent->AddComponent<MeshCollider>();
        Track(tent);
    }

    // Disabled and inactive colliders may be picked, which gives them a chance to be switched on
    // again. Those already marked for destruction are left out, though they exist until the frame
    // ends.
    Collider* AnyCollider() {
        std::vector<Collider*> alive;
        for (auto& r : colliders)
            if (Collider* c = r.get(); c && !c->gameObject()->IsDestroyRequested()) alive.push_back(c);
        return alive.empty() ? nullptr : alive[static_cast<size_t>(Pick(static_cast<int>(alive.size())))];
    }

    void Mutate() {
        Collider* c = AnyCollider();
        if (!c) return;
        GameObject* g = c->gameObject();
        Transform* t = c->transform();
        GameObject* group = groups[static_cast<size_t>(Pick(static_cast<int>(groups.size())))].get();
        // Values 0 to 14 have their own case and 15 falls to the default, so each kind of change
        // is equally likely. Some draws change nothing, for example case 6 on a collider that is
        // not a box.
        switch (Pick(16)) {
            case 0: t->SetPosition(Point(10)); break;
            case 1: t->SetRotation(Turn()); break;
            case 2: t->Translate(Point(1), Space::Self); break;
            case 3: t->SetLocalScale(Scale()); break;
            case 4:
                // Only the group is touched; its boxes move in the world without a call on their
                // own transforms.
                if (group) group->transform()->SetPositionAndRotation(Point(10), Turn());
                break;
            case 5:
                if (group) group->transform()->SetLocalScale(Scale());
                break;
            case 6:
                if (auto* b = dynamic_cast<BoxCollider*>(c)) Chance(0.5f) ? b->SetSize(Scale()) : b->SetCenter(Point(1));
                break;
            case 7: c->SetEnabled(!c->enabled()); break;
            case 8: g->SetActive(!g->activeSelf()); break;
            case 9:
                if (group) group->SetActive(!group->activeSelf());
                break;
            case 10: Object::Destroy(g); break;  // goes at the end of the frame
            case 11:
                // Takes effect at once, between two queries of a frame. An object with a parent
                // goes in only one of five such draws, so the groups are not emptied quickly.
                if (!g->parent() || Chance(0.2f)) Object::DestroyImmediate(g);
                break;
            case 12: {
                GameObject* copy = Chance(0.5f) || !group ? Instantiate(*g) : Instantiate(*g, group->transform(), true);
                // The copy brings new colliders, which the expected answers have to include from
                // the next query on.
                Track(copy);
                break;
            }
            case 13:
                // In three of ten draws the object gets no parent and becomes a top object.
                if (group) t->SetParent(Chance(0.7f) ? group->transform() : nullptr, Chance(0.5f));
                break;
            case 14:
                c->isTrigger = !c->isTrigger;
                // A changed layer decides which masks see the collider from the next query on.
                g->SetLayer(Layer());
                break;
            default: {
                // Stretches the tent's mesh without telling its collider.
                auto v = editedMesh->vertices();
                // Each stretch builds on the one before, so the tent drifts away from its first
                // shape; depth keeps its factor of 1.
                for (auto& p : v) p = Vector3::Scale(p, {Uniform(0.8f, 1.25f), Uniform(0.8f, 1.25f), 1});
                editedMesh->SetVertices(v);
                // The bounds are renewed after the vertices, so they enclose the stretched shape.
                editedMesh->RecalculateBounds();
                break;
            }
        }
    }

    // Disabled and inactive colliders stay in the list, since their own Raycast has to turn the
    // ray down. Sorting gives the order in which RaycastAll must report its hits, whatever order
    // the objects were tracked in.
    std::vector<Collider*> InCreationOrder() {
        std::vector<Collider*> out;
        for (auto& r : colliders)
            if (Collider* c = r.get()) out.push_back(c);
        std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->creationOrder() < b->creationOrder(); });
        return out;
    }

    // Shifts the layer's bit to the lowest place. With mask (1 << 10) | 1, layer 10 gives 1 and
    // passes, while layer 8 gives 4, whose lowest bit is 0, and is left out.
    static bool OnMask(const Collider* c, int mask) { return (mask >> c->gameObject()->layer()) & 1; }

    std::vector<RaycastHit> AllOneByOne(const Ray& ray, float maxDistance, int mask) {
        std::vector<RaycastHit> out;
        for (Collider* c : InCreationOrder()) {
            RaycastHit h;
            if (OnMask(c, mask) && c->Raycast(ray, h, maxDistance)) out.push_back(h);
        }
        return out;
    }

    bool NearestOneByOne(const Ray& ray, float maxDistance, int mask, RaycastHit& best) {
        bool found = false;
        for (Collider* c : InCreationOrder()) {
            RaycastHit h;
            if (!OnMask(c, mask) || !c->Raycast(ray, h, maxDistance)) continue;
            // The strict comparison keeps the earlier-created collider when two distances are
            // equal; the world has to settle ties the same way.
            if (!found || h.distance < best.distance) best = h;
            found = true;
        }
        return found;
    }

    Ray RandomRay() {
        Vector3 origin = Point(15);
        if (Chance(0.2f))
            if (Collider* c = AnyCollider()) origin = c->transform()->position();  // often inside
        // Three of ten rays go in a free direction; the others aim at a point within 8 of the
        // centre, where the colliders are.
        Vector3 dir = Chance(0.3f) ? Point(1) : Point(8) - origin;
        // A direction shorter than about 0.001 has no usable heading, so a fixed one takes its
        // place.
        if (dir.sqrMagnitude() < 1e-6f) dir = Vector3::forward();
        return Ray(origin, dir);
    }
};

// No tolerance is allowed: the world must return the very values the collider computes when asked
// alone.
void ExpectSameHit(const RaycastHit& a, const RaycastHit& b) {
    EXPECT_EQ(a.collider.get(), b.collider.get());
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_TRUE(a.point == b.point);
    EXPECT_TRUE(a.normal == b.normal);
    EXPECT_EQ(a.triangleIndex, b.triangleIndex);
}

}  // namespace

TEST_F(RandomRaysTest, TheWorldAnswersAsEveryColliderAskedAlone) {
    Build();
    // The lengths of masks and limits are repeated as Pick(5) and Pick(4) below and must change
    // together. The limit of 0 covers a ray without length.
    const int masks[] = {Physics::DefaultRaycastLayers, Physics::AllLayers, 1 << 8, (1 << 10) | 1, 1 << 2};
    const float limits[] = {Physics::Infinity, 5.f, 30.f, 0.f};
    size_t hits = 0, nearest = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Gives 0 to 11 changes, so some rounds begin with the scene as the last one left it.
        int changes = Pick(12);
        for (int i = 0; i < changes; ++i) Mutate();
        // Several queries within one frame, moves in between.
        for (int q = 0; q < 8; ++q) {
            if (Chance(0.3f)) Mutate();
            Ray ray = RandomRay();
            float limit = limits[Pick(4)];
            int mask = masks[Pick(5)];
            auto expected = AllOneByOne(ray, limit, mask);
            auto got = Physics::RaycastAll(ray, limit, mask);
            // The sizes must agree before the loop indexes both lists.
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) ExpectSameHit(got[i], expected[i]);
            hits += got.size();

            RaycastHit want, have;
            bool found = NearestOneByOne(ray, limit, mask, want);
            ASSERT_EQ(Physics::Raycast(ray, have, limit, mask), found);
            // On a miss neither hit holds a result worth comparing.
            if (found) ExpectSameHit(have, want);
            nearest += found;
        }
        // Most rounds go on without a step, so the world has to notice changes at query time and
        // cannot rely on the frame's end.
        if (Chance(0.25f)) engine.Step(0.02f);  // destruction takes effect, triggers run
    }
    // The scene keeps the rays busy enough to mean something.
    EXPECT_GT(hits, 1000u);
    // There are 300 * 8 = 2400 queries and each adds at most one here, so more than a fifth of
    // them must hit something.
    EXPECT_GT(nearest, 500u);
    auto* world = engine.FindSubsystem<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    // Shows that trees were updated in place during the run; otherwise the answers could all have
    // come from fresh builds.
    EXPECT_GT(world->treeRefits(), 0);
}

TEST_F(RandomRaysTest, MovesRefitTheTreeAndCollidersComeAndGoInAnyOrder) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 200; ++i) {
        auto* g = GameObject::Create("box");
        // A grid of 20 by 10 with a spacing of 2: box 25 stands at x 10, z 2. The first 20 boxes
        // form the row at z 0 that the ray runs along.
        g->transform()->SetPosition({static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2});
        boxes.push_back(g->AddComponent<BoxCollider>());
    }
    auto* world = engine.FindSubsystem<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(Physics::RaycastAll(Ray({-5, 0, 0}, {1, 0, 0})).size(), 20u);
    // Read after the first query, so the build needed for that query is not counted against the
    // move.
    long long builds = world->treeBuilds();
    // Box 5 leaves x 10 in the first row for z 10, so the ray meets 19 boxes.
    boxes[5]->transform()->SetPosition({10, 0, 10});
    EXPECT_EQ(Physics::RaycastAll(Ray({-5, 0, 0}, {1, 0, 0})).size(), 19u);
    EXPECT_EQ(world->treeBuilds(), builds) << "one move is a refit, not a rebuild";

    // Leaving in an order unlike the joining one; the rest still answer in creation order.
    for (int i = 199; i >= 0; i -= 3) Object::DestroyImmediate(boxes[static_cast<size_t>(i)]->gameObject());
    for (int i = 0; i < 200; i += 7)
        if ((199 - i) % 3 != 0) Object::Destroy(boxes[static_cast<size_t>(i)]);
    engine.Step(0.01f);
    std::vector<Collider*> row;
    for (int i = 0; i < 20; ++i)
        if ((199 - i) % 3 != 0 && i % 7 != 0 && i != 5) row.push_back(boxes[static_cast<size_t>(i)]);
    auto hits = Physics::RaycastAll(Ray({-5, 0, 0}, {1, 0, 0}));
    ASSERT_EQ(hits.size(), row.size());
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(hits[i].collider.get(), row[i]);
    size_t left = 0;
    // Box 5 counts here, since it only moved. Of 200 boxes 67 went at once and 29 are multiples of
    // 7, with 10 in both groups, which leaves 114.
    for (int i = 0; i < 200; ++i) left += (199 - i) % 3 != 0 && i % 7 != 0;
    EXPECT_EQ(world->colliderCount(), left);

    // A mesh edited in place tells its collider nothing; rays still meet its new shape.
    auto mesh = Mesh::Create("panel");
    mesh->SetVertices({{0, 0, 50}, {0, 1, 50}, {1, 1, 50}, {1, 0, 50}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});  // facing -z
    auto* panel = GameObject::Create("panel");
    panel->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* mc = panel->AddComponent<MeshCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0.5f, 40}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), mc);
    // The object stays where it is and only the vertices shift by 100 along x. The old place must
    // be empty and the new one must stop the ray, so neither old bounds nor old triangles may be
    // used.
    mesh->SetVertices({{100, 0, 50}, {100, 1, 50}, {101, 1, 50}, {101, 0, 50}});
    mesh->RecalculateBounds();
    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 0.5f, 40}, {0, 0, 1})));
    ASSERT_TRUE(Physics::Raycast(Ray({100.5f, 0.5f, 40}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), mc);
}

TEST(PhysicsBodiesTest, BodiesLeftAfterOthersGoStillMove) {
    Engine engine;
    // The fixed step equals the step passed below, so a speed of 1 moves a body 0.02 per call.
    engine.SetFixedDeltaTime(0.02f);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 5; ++i) {
        auto* g = GameObject::Create("body" + std::to_string(i));
        g->AddComponent<Rigidbody>()->velocity = {1, 0, 0};
        objects.push_back(g);
    }
    // Removes a body from the middle of the set before the first step; the bodies after it must
    // still be moved.
    Object::DestroyImmediate(objects[1]);
    // Only the Rigidbody goes, and not before the first step has moved it. The object stays and
    // can still be asked for its position.
    Object::Destroy(objects[3]->GetComponent<Rigidbody>());
    engine.Step(0.02f);
    engine.Step(0.02f);
    // Object 1 is already deleted and must not be read; object 3 is checked apart because it moved
    // for one step only.
    for (int i : {0, 2, 4}) EXPECT_NEAR(objects[static_cast<size_t>(i)]->transform()->position().x, 0.04f, 1e-5f) << i;
    EXPECT_NEAR(objects[3]->transform()->position().x, 0.02f, 1e-5f) << "its body went after the first step";
}
