#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"

using namespace platform;

namespace {
class Ticker : public Component {
    PLATFORM_COMPONENT(Ticker)
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BuildScene(int count) {
    for (int i = 0; i < count; ++i) {
        auto* g = GameObject::Create("obj" + std::to_string(i));
        g->SetTag(i % 100 == 0 ? "SceneObject" : "Untagged");
    }
}

void BM_FindByName10k(benchmark::State& state) {
    Engine engine;
    BuildScene(10000);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameObject::Find("obj" + std::to_string(i)));
        i = (i + 7919) % 10000;
    }
}
BENCHMARK(BM_FindByName10k);

void BM_FindPath10k(benchmark::State& state) {
    Engine engine;
    BuildScene(10000);
    auto* parent = GameObject::Find("obj5000");
    auto* child = GameObject::Create("Content");
    child->transform()->SetParent(parent->transform());
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::Find("obj5000/Content"));
}
BENCHMARK(BM_FindPath10k);

void BM_FindAllByTag10k(benchmark::State& state) {
    Engine engine;
    BuildScene(10000);
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::FindGameObjectsWithTag("SceneObject"));
}
BENCHMARK(BM_FindAllByTag10k);

Routine<> WaitFrames() {
    for (;;) co_await WaitForNextFrame{};
}

void BM_Resume10kRoutines(benchmark::State& state) {
    Engine engine;
    auto* host = GameObject::Create("host")->AddComponent<Ticker>();
    for (int i = 0; i < 10000; ++i) host->StartRoutine(WaitFrames());
    for (auto _ : state) engine.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines);

void BM_FrameWith5kUpdates(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 5000; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    engine.Step(1.f / 60);
    for (auto _ : state) engine.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FrameWith5kUpdates);
}  // namespace
