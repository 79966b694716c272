/*
 * Measures engine operations at scale: lookups by name, path and tag, creating and destroying
 * objects, unloading a scene, resuming routines and updating components. The creation, routine and
 * update groups also time plain C++ counterparts, to show what the engine adds. Each engine case
 * constructs its Engine before its first GameObject call and does its setup outside the timed
 * part. Groups with a counterpart report time per item through PerItem, which makes their figures
 * comparable.
 */
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace platform;

namespace {
class Ticker : public Component {
    PLATFORM_COMPONENT(Ticker)
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Names run from obj0 upwards without repeats, and every hundredth object carries the tag, so
// 10000 objects give 100 tag matches.
void BuildScene(int count) {
    for (int i = 0; i < count; ++i) {
        auto* g = GameObject::Create("obj" + std::to_string(i));
        g->SetTag(i % 100 == 0 ? "SceneObject" : "Untagged");
    }
}

// Seconds per item, from the items one iteration handles.
benchmark::Counter PerItem(double items) {
    // The rate is items times iterations divided by the elapsed time, and the inversion turns it
    // into time per item: 1000 items over 10 iterations in 1 s give 10000 per second, reported as
    // 0.0001 s.
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FindByName10k(benchmark::State& state) {
    Engine engine;
    BuildScene(10000);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameObject::Find("obj" + std::to_string(i)));
        // 7919 shares no factor with 10000, so the index visits each name once before repeating,
        // in scattered order: 0, 7919, 5838 and so on.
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

// ---- creating and destroying ----

// The reference: objects with a name in a vector of owners, made and dropped one by one,
// the oldest first.
struct PlainObject {
    std::string name;
    std::string tag = "Untagged";
};

void BM_PlainCreateDestroy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<PlainObject>> objects;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<PlainObject>(PlainObject{"Card"}));
        // Resetting one by one fixes the oldest-first order; clear then only removes empty
        // pointers and keeps the capacity for the next iteration.
        for (auto& o : objects) o.reset();
        objects.clear();
        benchmark::ClobberMemory();
    }
    state.counters["per object"] = PerItem(n);
}
BENCHMARK(BM_PlainCreateDestroy)->Arg(1000)->Arg(30000);

// Objects of one name, destroyed oldest first: the worst order for lists kept in order.
void BM_CreateDestroyObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    // Sized ahead of the loop, so growth of the vector is not part of the measurement.
    std::vector<GameObject*> objects(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) objects[static_cast<size_t>(i)] = GameObject::Create("Card");
        for (GameObject* g : objects) Object::Destroy(g);
        // The frame is timed together with the Destroy calls, so that work left to the frame is
        // counted as well.
        engine.Step(1.f / 60);
    }
    state.counters["per object"] = PerItem(n);
}
BENCHMARK(BM_CreateDestroyObjects)->Arg(1000)->Arg(30000);

// Cards under content objects, as lists hold them, going with a scene switch.
void BM_SceneUnload(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    engine.Scenes().Register(0, "Full", [n](Scene&) {
        // Each content object brings 99 cards, making 100 objects per round: n = 1000 gives 10
        // contents and 990 cards.
        for (int i = 0; i < n / 100; ++i) {
            auto* content = GameObject::Create("Content");
            for (int j = 0; j < 99; ++j) GameObject::Create("Card")->transform()->SetParent(content->transform());
        }
    });
    engine.Scenes().Register(1, "Empty", [](Scene&) {});
    for (auto _ : state) {
        // Building the full scene is kept off the clock; only the switch to the empty scene and
        // the frame after it are timed.
        state.PauseTiming();
        engine.Scenes().LoadScene(0);
        engine.StepFrames(2, 1.f / 60);  // built, then started
        state.ResumeTiming();
        engine.Scenes().LoadScene(1);
        engine.Step(1.f / 60);
    }
    state.counters["per object"] = PerItem(n);
}
BENCHMARK(BM_SceneUnload)->Arg(1000)->Arg(30000);

// ---- routines ----

// The reference: bare coroutines suspending on every resume.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body does not start until the first resume, so creating the coroutines leaves the
        // counter at 0.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    // A plain handle without ownership: dropping a Bare does not free the coroutine frame, so
    // whoever takes the handle must destroy it.
    std::coroutine_handle<promise_type> handle;
};

// Never returns, so a handle to it can be resumed any number of times.
Bare BareLoop(int* counter) {
    for (;;) {
        ++*counter;
        co_await std::suspend_always{};
    }
}

void BM_BareResume10k(benchmark::State& state) {
    int counter = 0;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < 10000; ++i) handles.push_back(BareLoop(&counter).handle);
    for (auto _ : state)
        for (auto h : handles) h.resume();
    // The loops never finish by themselves, so their suspended frames are released here.
    for (auto h : handles) h.destroy();
    benchmark::DoNotOptimize(counter);
    state.counters["per routine"] = PerItem(10000);
}
BENCHMARK(BM_BareResume10k);

// The engine's counterpart of BareLoop: the same counting, but it waits for the next frame instead
// of suspending bare.
Routine<> WaitFrames(int* counter) {
    for (;;) {
        ++*counter;
        co_await WaitForNextFrame{};
    }
}

void BM_Resume10kRoutines(benchmark::State& state) {
    Engine engine;
    int counter = 0;
    auto* host = GameObject::Create("host")->AddComponent<Ticker>();
    for (int i = 0; i < 10000; ++i) host->StartRoutine(WaitFrames(&counter));
    for (auto _ : state) engine.Step(1.f / 60);
    benchmark::DoNotOptimize(counter);
    state.counters["per routine"] = PerItem(10000);
}
BENCHMARK(BM_Resume10kRoutines);

// ---- component updates ----

}  // namespace

// The reference: a virtual Update through a vector of owners. Outside the anonymous
// namespace and with two kinds, so the compiler cannot turn the call into a direct one.
struct BenchUpdatable {
    // Virtual because the objects are deleted through pointers to this base.
    virtual ~BenchUpdatable() = default;
    virtual void Update() = 0;
    int ticks = 0;
};
struct BenchTicker : BenchUpdatable {
    void Update() override { ++ticks; }
};
struct BenchDoubleTicker : BenchUpdatable {
    void Update() override { ticks += 2; }
};

namespace {
void BM_VirtualUpdate10k(benchmark::State& state) {
    std::vector<std::unique_ptr<BenchUpdatable>> objects;
    for (int i = 0; i < 10000; ++i) {
        // Ten of the 10000 objects are of the second kind, enough to keep the vector mixed while
        // nearly all calls go to one override.
        if (i % 1000 == 999) objects.push_back(std::make_unique<BenchDoubleTicker>());
        else objects.push_back(std::make_unique<BenchTicker>());
    }
    benchmark::DoNotOptimize(objects.data());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        // Makes the compiler treat the tick counts as read, so the updates can't be dropped or
        // merged across iterations.
        benchmark::ClobberMemory();
    }
    state.counters["per component"] = PerItem(10000);
}
BENCHMARK(BM_VirtualUpdate10k);

void BM_FrameWith10kUpdates(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10000; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    // One frame runs before timing, so that first-frame work for the new components stays out of
    // the result.
    engine.Step(1.f / 60);
    for (auto _ : state) engine.Step(1.f / 60);
    state.counters["per component"] = PerItem(10000);
}
BENCHMARK(BM_FrameWith10kUpdates);
}  // namespace
