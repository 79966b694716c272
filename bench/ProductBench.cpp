// The design screen's frame with placed products (each with its record, drag and twist
// components and box collider) against the same objects without the application's
// components, in the same run.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"

using namespace platform;

namespace {

void Fill(int n, bool app) {
    for (int i = 0; i < n; ++i) {
        GameObject* g = GameObject::Create("Urun" + std::to_string(i));
        g->SetTag("SceneObject");
        g->SetLayer(8);
        g->transform()->SetPosition({static_cast<float>(i % 60) * 3, -3, static_cast<float>(i / 60) * 3});
        g->AddComponent<BoxCollider>()->SetSize({2, 1, 1});
        if (app) {
            auto* r = g->AddComponent<ObjectProperties>();
            r->positioned = true;
            g->AddComponent<::TBDragToMove>();
            g->AddComponent<::TBTwistToRotate>();
        }
    }
}

void Frame(benchmark::State& state, bool app) {
    Engine engine;
    engine.Scenes().Register(0, "bench", [&](Scene&) { Fill(static_cast<int>(state.range(0)), app); });
    engine.Scenes().LoadScene(0);
    engine.Step(1.f / 60);
    engine.Step(1.f / 60);
    for (auto _ : state) engine.Step(1.f / 60);
    state.counters["products"] = static_cast<double>(state.range(0));
}

void BM_PlacedProductsFrame(benchmark::State& state) { Frame(state, true); }
void BM_PlainObjectsFrame(benchmark::State& state) { Frame(state, false); }

}  // namespace

BENCHMARK(BM_PlacedProductsFrame)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainObjectsFrame)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
