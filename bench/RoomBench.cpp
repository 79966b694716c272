// The room shell's rebuild and the ear clipping of floor outlines, each against a convex
// fan of the same corners: the least any triangulation writes, n - 2 triangles in one pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "products/ObjectProperties.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/BuildInsideApp.h"

using namespace platform;

namespace {

// A gear-shaped outline: n corners round a 10 m circle, every other one drawn in by a
// fifth, so about half the corners are reflex.
std::vector<Vector2> Outline(int n) {
    std::vector<Vector2> points;
    for (int i = 0; i < n; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        float r = (i % 2) ? 8.f : 10.f;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

std::vector<int> Fan(const std::vector<Vector2>& points) {
    std::vector<int> triangles;
    triangles.reserve(3 * points.size());
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) triangles.insert(triangles.end(), {0, i, i + 1});
    return triangles;
}

void BM_EarClipping(benchmark::State& state) {
    auto points = Outline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<int> triangles;
        bool ccw = false;
        bool whole = BuildInsideApp::Process(points, triangles, ccw);
        benchmark::DoNotOptimize(whole);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["corners"] = static_cast<double>(points.size());
}
BENCHMARK(BM_EarClipping)->Arg(4)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_ConvexFan(benchmark::State& state) {
    auto points = Outline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto triangles = Fan(points);
        benchmark::DoNotOptimize(triangles.data());
    }
}
BENCHMARK(BM_ConvexFan)->Arg(4)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A whole rebuild: the old walls looked up and destroyed at the end of the frame, one
// cloned box per wall with its look copied, the floor and ceiling mesh, the new collider.
void BM_RoomRebuild(benchmark::State& state) {
    Engine engine;
    GameObject* g = GameObject::Create("InAppartment");
    auto* shell = g->AddComponent<Appartment>();
    auto material = Material::Create(Shader::Find("Standard"));
    auto box = std::shared_ptr<GameObject>(GameObject::CreateDetached("Wall"));
    box->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateQuad());
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    box->AddComponent<BoxCollider>()->SetSize({1, 1, 0.1f});
    box->AddComponent<ObjectProperties>();
    shell->boxPrefab = box;
    for (const char* name : {"floor", "ceiling"}) {
        GameObject* s = GameObject::Create(name);
        s->transform()->SetParent(g->transform(), false);
        s->transform()->SetLocalEulerAngles({90, 0, 0});
        s->AddComponent<MeshFilter>();
        s->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        (std::string(name) == "floor" ? shell->floor : shell->ceiling) = s;
    }
    auto corners = std::make_shared<CornerList>();
    for (Vector2 p : Outline(static_cast<int>(state.range(0)))) corners->push_back({p.x, 0, p.y});
    for (auto _ : state) {
        shell->SetWallSet(std::make_shared<CornerList>(*corners));
        engine.Step(1.f / 60);
    }
    state.counters["corners"] = static_cast<double>(corners->size());
}
BENCHMARK(BM_RoomRebuild)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

// Pinching a closed sketch refreshes its fill every frame: with the corners unchanged the
// fill keeps its mesh, moved corners make a new one.
void SketchFill(benchmark::State& state, bool moveACorner) {
    Engine engine;
    GameObject* g = GameObject::Create("SketchAppartment");
    auto* builder = g->AddComponent<AppBuilder>();
    builder->insideFilter = GameObject::Create("InsideFilter")->AddComponent<MeshFilter>();
    for (Vector2 p : Outline(static_cast<int>(state.range(0)))) {
        auto* w = GameObject::Create("Wall")->AddComponent<Wall>();
        w->nextPoint = {p.x * 100, p.y * 100, 0};
        builder->blocks.emplace_back(w);
    }
    float nudge = 0.5f;
    for (auto _ : state) {
        if (moveACorner) builder->blocks[0]->nextPoint.x += (nudge = -nudge);
        builder->generate(true);
        benchmark::DoNotOptimize(builder->insideFilter->sharedMesh().get());
    }
}
void BM_SketchFillUnchanged(benchmark::State& state) { SketchFill(state, false); }
void BM_SketchFillMoved(benchmark::State& state) { SketchFill(state, true); }
BENCHMARK(BM_SketchFillUnchanged)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SketchFillMoved)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
