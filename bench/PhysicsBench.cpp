/*
 * Times ray queries, physics steps and collider turnover in scenes of boxes laid out from fixed
 * random seeds. A benchmark makes its Engine first, since the builders create their objects
 * through static calls, then fills the scene and prepares its rays outside the timed loop. A
 * running index, wrapped by the ray count, hands out the rays in turn. The showroom rows come in
 * pairs on the same room, the engine's query against a plain loop over boxes, while others move a
 * product between rays or add and remove colliders.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

using namespace platform;

namespace {
// A 20 x 14 room: 40 wall pieces around it (layer 10), a floor (29) and 300 products (8)
// standing about at random, turned about their vertical axis.
std::vector<BoxCollider*> BuildRoom() {
    // A constant seed repeats the layout from run to run, so timings of two builds compare the
    // same scene.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-9.5f, 9.5f), z(-6.5f, 6.5f), yaw(0, 360), s(0.3f, 1.2f);
    auto box = [](const std::string& name, Vector3 pos, Vector3 euler, Vector3 scale, int layer) {
        auto* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->transform()->SetEulerAngles(euler);
        g->transform()->SetLocalScale(scale);
        g->SetLayer(layer);
        return g->AddComponent<BoxCollider>();
    };
    // Holds the products alone, so that products[0] in the callers is a movable one and not a wall
    // or the floor.
    std::vector<BoxCollider*> products;
    for (int i = 0; i < 10; ++i) {
        // Centres of pieces 2 wide: i = 0 gives -9 and i = 9 gives 9, which closes the side from
        // -10 to 10 without gaps.
        float t = -10 + 2 * i + 1;
        box("wallN" + std::to_string(i), {t, 1.4f, 7}, {}, {2, 2.8f, 0.2f}, 10);
        box("wallS" + std::to_string(i), {t, 1.4f, -7}, {}, {2, 2.8f, 0.2f}, 10);
        // The shorter sides take pieces 1.4 wide, centred from -6.3 to 6.3 to span -7 to 7. They
        // are turned by 90 degrees so that their width runs along z.
        float u = -7 + 1.4f * i + 0.7f;
        box("wallE" + std::to_string(i), {10, 1.4f, u}, {0, 90, 0}, {1.4f, 2.8f, 0.2f}, 10);
        box("wallW" + std::to_string(i), {-10, 1.4f, u}, {0, 90, 0}, {1.4f, 2.8f, 0.2f}, 10);
    }
    box("floor", {0, -0.05f, 0}, {}, {20, 0.1f, 14}, 29);
    for (int i = 0; i < 300; ++i) {
        // The height is drawn before the box is made because the position needs it too: a centre
        // at h / 2 puts the base at y = 0, level with the floor's top (-0.05 + 0.1 / 2).
        float h = s(rng);
        products.push_back(box("product" + std::to_string(i), {x(rng), h / 2, z(rng)}, {0, yaw(rng), 0},
                               {s(rng), h, s(rng)}, 8));
    }
    return products;
}

// Rays from a camera in a corner, fanned across the room.
std::vector<Ray> Rays() {
    // 64 headings by 4 slopes make 256 rays, from direction (1, -0.05, 0.4) to (2.89, -0.29,
    // 1.66). The directions are not of unit length.
    std::vector<Ray> rays;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 4; ++j)
            rays.emplace_back(Vector3(-9, 2.5f, -6), Vector3(1.f + i * 0.03f, -0.05f - j * 0.08f, 0.4f + i * 0.02f));
    return rays;
}

void BM_RaycastAll300Boxes(benchmark::State& state) {
    Engine engine;
    BuildRoom();
    auto rays = Rays();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto all = Physics::RaycastAll(rays[i++ % rays.size()], Physics::Infinity, Physics::AllLayers);
        hits += all.size();
        benchmark::DoNotOptimize(all.data());
    }
    // Mean hits per ray, which shows how much work a query returned. An empty scene would give 0
    // here along with a flattering time.
    state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll300Boxes);

void BM_RaycastNearest300Boxes(benchmark::State& state) {
    Engine engine;
    BuildRoom();
    auto rays = Rays();
    size_t i = 0;
    RaycastHit hit;
    // The mask 1 << 8 admits the products' layer alone, so walls (10) and floor (29) cannot be the
    // answer.
    for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast(rays[i++ % rays.size()], hit, 100.f, 1 << 8));
}
BENCHMARK(BM_RaycastNearest300Boxes);

// A product dragged each frame: the tree is rebuilt before the frame's ray.
void BM_RaycastAllAfterOneProductMoved(benchmark::State& state) {
    Engine engine;
    auto products = BuildRoom();
    auto rays = Rays();
    size_t i = 0;
    Transform* dragged = products[0]->transform();
    for (auto _ : state) {
        // x runs from -9 to 9 and starts over at i = 19. The cast comes before the subtraction
        // because i is unsigned and i % 19 - 9 would wrap below zero. i advances in the next line,
        // so position and ray share one value.
        dragged->SetPosition({static_cast<float>(i % 19) - 9, 0.5f, 0});
        benchmark::DoNotOptimize(Physics::RaycastAll(rays[i++ % rays.size()]).size());
    }
}
BENCHMARK(BM_RaycastAllAfterOneProductMoved);

// One physics step with a product being placed (a trigger) among the others.
void BM_TriggerStep300Boxes(benchmark::State& state) {
    Engine engine;
    auto products = BuildRoom();
    products[0]->isTrigger = true;
    // Stepping by the engine's own fixed interval keeps frame time and physics time in pace, where
    // 1/60 could give frames with no physics step or with two.
    const float dt = engine.fixedDeltaTime();
    for (auto _ : state) engine.Step(dt);
}
BENCHMARK(BM_TriggerStep300Boxes);

// ---- showrooms of thousands of products ----

// A floor with products standing about at random, as dense as the room above, and rays
// as a user picks: from above, down onto the floor, anywhere in the room.
struct Showroom {
    // The floor is at index 0 and products follow from 1; the drag benchmark relies on this when
    // it takes boxes[1].
    std::vector<BoxCollider*> boxes;
    std::vector<Ray> rays;
};

Showroom BuildShowroom(int products) {
    std::mt19937 rng(11);
    // The side grows with the root of the count to hold the density: 3000 gives about 52, 30000
    // about 164.
    const float side = std::sqrt(static_cast<float>(products) * 0.9f);  // about 1.1 a square metre
    std::uniform_real_distribution<float> at(-side / 2, side / 2), yaw(0, 360), s(0.3f, 1.2f), u(0, 1);
    Showroom room;
    auto* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0, -0.05f, 0});
    floor->transform()->SetLocalScale({side, 0.1f, side});
    floor->SetLayer(29);
    room.boxes.push_back(floor->AddComponent<BoxCollider>());
    // Starts at 1 because the floor counts as one of the boxes, so the total equals the argument.
    for (int i = 1; i < products; ++i) {
        auto* g = GameObject::Create("product" + std::to_string(i));
        float h = s(rng);
        g->transform()->SetPosition({at(rng), h / 2, at(rng)});
        g->transform()->SetEulerAngles({0, yaw(rng), 0});
        g->transform()->SetLocalScale({s(rng), h, s(rng)});
        g->SetLayer(8);
        room.boxes.push_back(g->AddComponent<BoxCollider>());
    }
    for (int i = 0; i < 256; ++i) {
        Vector3 eye(at(rng), 2.5f, at(rng));
        float a = yaw(rng) * Mathf::Deg2Rad;
        // The level part has length 1 and the fall is 0.2 to 1.2, so from 2.5 up a ray reaches
        // floor height between about 2.1 and 12.5 away. Near an edge it may pass outside the floor
        // first.
        room.rays.emplace_back(eye, Vector3(std::cos(a), -0.2f - u(rng), std::sin(a)));
    }
    return room;
}

// The reference: every box tested in turn, their world boxes worked out beforehand.
struct FlatBox {
    BoxCollider* collider;
    OrientedBox box;
    int layer;
};

// The boxes are a snapshot: after a collider moves they must be flattened again, and the pointers
// hold only while the colliders live.
std::vector<FlatBox> Flatten(const Showroom& room) {
    std::vector<FlatBox> out;
    for (BoxCollider* b : room.boxes) out.push_back({b, b->WorldBox(), b->gameObject()->layer()});
    return out;
}

// Hits come back in the order of the boxes, not by distance. Mask 1 << 8 shifted right by 29
// leaves 0, so the floor would be skipped.
std::vector<RaycastHit> BruteForceAll(const std::vector<FlatBox>& boxes, const Ray& ray, int mask) {
    std::vector<RaycastHit> hits;
    RaycastHit hit;
    for (const FlatBox& f : boxes)
        if (((mask >> f.layer) & 1) && f.collider->RayTestBox(f.box, ray, Physics::Infinity, hit)) hits.push_back(hit);
    return hits;
}

bool BruteForceNearest(const std::vector<FlatBox>& boxes, const Ray& ray, float maxDistance, int mask, RaycastHit& best) {
    bool found = false;
    RaycastHit hit;
    for (const FlatBox& f : boxes)
        if (((mask >> f.layer) & 1) && f.collider->RayTestBox(f.box, ray, maxDistance, hit)) {
            best = hit;
            // Each hit becomes the new limit: after one at 6, later boxes are tested only up to 6.
            // Without this the last box hit would win instead of the nearest. With no hit, best
            // stays untouched.
            maxDistance = hit.distance;
            found = true;
        }
    return found;
}

void BM_ShowroomRaycastAll(benchmark::State& state) {
    Engine engine;
    Showroom room = BuildShowroom(static_cast<int>(state.range(0)));
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto all = Physics::RaycastAll(room.rays[i++ % room.rays.size()], Physics::Infinity, Physics::AllLayers);
        hits += all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShowroomRaycastAll)->Arg(3000)->Arg(30000);

void BM_ShowroomBruteForceAll(benchmark::State& state) {
    Engine engine;
    Showroom room = BuildShowroom(static_cast<int>(state.range(0)));
    // Flattened before the loop, so the reference is timed for its tests alone and not for working
    // out world boxes.
    auto boxes = Flatten(room);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto all = BruteForceAll(boxes, room.rays[i++ % room.rays.size()], Physics::AllLayers);
        hits += all.size();
        benchmark::DoNotOptimize(all.data());
    }
    // Same argument, same room and rays as BM_ShowroomRaycastAll, so the two figures should lie
    // close together. They can differ slightly, as the iterations need not end on a full round of
    // 256 rays.
    state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShowroomBruteForceAll)->Arg(3000)->Arg(30000);

void BM_ShowroomRaycast(benchmark::State& state) {
    Engine engine;
    Showroom room = BuildShowroom(static_cast<int>(state.range(0)));
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast(room.rays[i++ % room.rays.size()], hit, 100.f, 1 << 8));
}
BENCHMARK(BM_ShowroomRaycast)->Arg(3000)->Arg(30000);

void BM_ShowroomBruteForceNearest(benchmark::State& state) {
    Engine engine;
    Showroom room = BuildShowroom(static_cast<int>(state.range(0)));
    auto boxes = Flatten(room);
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(BruteForceNearest(boxes, room.rays[i++ % room.rays.size()], 100.f, 1 << 8, hit));
}
BENCHMARK(BM_ShowroomBruteForceNearest)->Arg(3000)->Arg(30000);

// A product dragged and ray-tested in the same frame: the tree is refitted above it.
void BM_ShowroomRaycastAllAfterAMove(benchmark::State& state) {
    Engine engine;
    Showroom room = BuildShowroom(static_cast<int>(state.range(0)));
    Transform* dragged = room.boxes[1]->transform();
    size_t i = 0;
    for (auto _ : state) {
        dragged->SetPosition({static_cast<float>(i % 19) - 9, 0.5f, 0});
        benchmark::DoNotOptimize(Physics::RaycastAll(room.rays[i++ % room.rays.size()]).size());
    }
}
BENCHMARK(BM_ShowroomRaycastAllAfterAMove)->Arg(3000)->Arg(30000);

// Colliders joining the world and leaving it again.
void BM_CollidersEnterAndLeave(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<GameObject*> objects(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            objects[static_cast<size_t>(i)] = GameObject::Create("product");
            objects[static_cast<size_t>(i)]->AddComponent<BoxCollider>();
        }
        for (GameObject* g : objects) Object::Destroy(g);
        // Timed with the rest, so that removal work left to the frame falls in the iteration that
        // caused it.
        engine.Step(1.f / 60);
    }
    // Inverted rate, giving seconds per collider for joining and leaving together: 1000 colliders
    // in an iteration of 2 ms show as 2 microseconds.
    state.counters["per collider"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollidersEnterAndLeave)->Arg(1000)->Arg(30000);

}  // namespace
