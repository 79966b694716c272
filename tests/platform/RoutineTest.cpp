#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {
std::vector<std::string> gLog;

class Host : public Component {
    PLATFORM_COMPONENT(Host)
};

Routine<> WaitSeconds(float s, std::string tag) {
    gLog.push_back(tag + ":begin@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{s};
    gLog.push_back(tag + ":end@" + std::to_string(Time::frameCount()));
}

Routine<> EveryFrame(int* counter) {
    while (true) {
        ++*counter;
        co_await WaitForNextFrame{};
    }
}

Routine<int> Answer(int frames) {
    for (int i = 0; i < frames; ++i) co_await WaitForNextFrame{};
    co_return 42;
}

Routine<> Outer(int* out) {
    int v = co_await Answer(2);
    *out = v;
}

Routine<int> Fails() {
    co_await WaitForNextFrame{};
    throw std::runtime_error("no reply");
}

Routine<> CatchesChild(std::string* out) {
    try {
        co_await Fails();
    } catch (const std::exception& e) {
        *out = e.what();
    }
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    Engine engine;
    Host* MakeHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }
};
}  // namespace

TEST_F(RoutineTest, RunsSynchronouslyToFirstWaitAndResumesOnTheRightFrame) {
    auto* h = MakeHost();
    engine.Step(1.f / 60);  // frame 1
    h->StartRoutine(WaitSeconds(0.1f, "a"));
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:begin@1"}));
    engine.StepFrames(5, 1.f / 60);  // frames 2..6: 0.0833 s after the start
    EXPECT_EQ(gLog.size(), 1u);
    engine.Step(1.f / 60);  // frame 7: 0.1 s
    EXPECT_EQ(gLog.back(), "a:end@7");
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsAFrame) {
    auto* h = MakeHost();
    h->StartRoutine(WaitSeconds(0.f, "z"));
    EXPECT_EQ(gLog.size(), 1u);
    engine.Step(1.f / 60);
    EXPECT_EQ(gLog.size(), 2u);
}

TEST_F(RoutineTest, NestedRoutineReturnsAValueWithinTheSameStep) {
    auto* h = MakeHost();
    int out = 0;
    h->StartRoutine(Outer(&out));
    engine.Step(0.01f);
    EXPECT_EQ(out, 0);
    engine.Step(0.01f);
    EXPECT_EQ(out, 42);
}

TEST_F(RoutineTest, ChildExceptionReachesTheParentAndUncaughtOnesAreLogged) {
    auto* h = MakeHost();
    std::string caught;
    h->StartRoutine(CatchesChild(&caught));
    engine.Step(0.01f);
    EXPECT_EQ(caught, "no reply");

    LogCapture log;
    h->StartRoutine(Fails());
    engine.Step(0.01f);
    EXPECT_TRUE(log.Contains("routine failed: no reply"));
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, EndsWithOwnerDestructionNotDeactivation) {
    auto* h = MakeHost();
    int count = 0;
    RoutineHandle r = h->StartRoutine(EveryFrame(&count));
    EXPECT_EQ(count, 1);
    h->gameObject()->SetActive(false);
    engine.StepFrames(3, 0.01f);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(r.IsRunning());
    Object::Destroy(h->gameObject());
    engine.Step(0.01f);  // runs this frame, destroyed at its end
    EXPECT_EQ(count, 5);
    engine.StepFrames(3, 0.01f);
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, StopAndPhysicsStepWaits) {
    engine.SetFixedDeltaTime(0.02f);
    auto* h = MakeHost();
    int steps = 0;
    auto physics = [](int* n) -> Routine<> {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++*n;
        }
    };
    RoutineHandle r = h->StartRoutine(physics(&steps));
    engine.Step(0.01f);  // no physics step yet
    EXPECT_EQ(steps, 0);
    engine.Step(0.05f);  // 0.06 s in all: three steps
    EXPECT_EQ(steps, 3);
    r.Stop();
    engine.Step(0.04f);
    EXPECT_EQ(steps, 3);
}

TEST_F(RoutineTest, WaitsForOperationsPredicatesAndEndOfFrame) {
    struct Flag : AsyncOperation {
        bool done = false;
        bool IsDone() const override { return done; }
    };
    auto flag = std::make_shared<Flag>();
    bool gate = false;
    std::vector<std::string> seen;
    auto routine = [](std::shared_ptr<Flag> f, bool* g, std::vector<std::string>* out) -> Routine<> {
        co_await f;
        out->push_back("op");
        co_await WaitUntil{[g] { return *g; }};
        out->push_back("pred");
        co_await WaitForEndOfFrame{};
        out->push_back("eof");
    };
    auto* h = MakeHost();
    h->StartRoutine(routine(flag, &gate, &seen));
    engine.Step(0.01f);
    EXPECT_TRUE(seen.empty());
    flag->done = true;
    engine.Step(0.01f);
    EXPECT_EQ(seen, (std::vector<std::string>{"op"}));
    gate = true;
    engine.Step(0.01f);
    EXPECT_EQ(seen, (std::vector<std::string>{"op", "pred", "eof"}));
}

TEST_F(RoutineTest, SurvivesSceneLoadOnAPersistentObject) {
    engine.Scenes().Register(0, "First", [](Scene&) { GameObject::Create("scene-object"); });
    engine.Scenes().Register(1, "Second", [](Scene&) {});
    engine.Scenes().LoadScene(0);
    engine.Step(0.01f);
    auto* kept = MakeHost("Repository");
    DontDestroyOnLoad(kept->gameObject());
    auto* dropped = MakeHost("Scratch");
    int keptCount = 0, droppedCount = 0;
    kept->StartRoutine(EveryFrame(&keptCount));
    dropped->StartRoutine(EveryFrame(&droppedCount));
    engine.Scenes().LoadScene(1);
    engine.Step(0.01f);
    engine.StepFrames(3, 0.01f);
    EXPECT_EQ(keptCount, 5);
    EXPECT_EQ(droppedCount, 2);
    EXPECT_NE(GameObject::Find("Repository"), nullptr);
    EXPECT_EQ(GameObject::Find("scene-object"), nullptr);
}
