/*
 * Pins down when routines run, in which order they resume and what ends them. Most tests start a
 * coroutine on a Host component, step the engine by hand with a fixed delta, and compare counters
 * or logged frame numbers with exact values. StartRoutine runs the body at once up to its first
 * wait, so counters already show one turn before the first step. The routines write through raw
 * pointers to locals of the test, which must therefore be declared where they outlive the
 * stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {
// Shared by the routines that take no output pointer; SetUp empties it so one test's entries don't
// show up in the next.
std::vector<std::string> gLog;

class Host : public Component {
    PLATFORM_COMPONENT(Host)
};

// The tag is taken by value because the coroutine outlives the call; a reference to the caller's
// temporary would dangle after the first wait.
Routine<> WaitSeconds(float s, std::string tag) {
    gLog.push_back(tag + ":begin@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{s};
    gLog.push_back(tag + ":end@" + std::to_string(Time::frameCount()));
}

// Counts before it waits, so the counter is 1 straight after the start and grows by one each frame
// the routine is resumed.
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
    // The wait puts the throw into a later step, so the exception comes out of a resumed routine
    // and not out of the start.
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
    // A new engine for each test, so frame numbers begin again and no routine carries over.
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
    // Answer(2) reached its first wait at the start; this step takes it to the second, and the
    // next one finishes it and lets Outer store 42 in that same step.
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
    // With no parent to catch it, the exception ends up in the log and the routine no longer
    // counts as running.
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
    // One turn at the start and three from the steps: an inactive object's routines go on.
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
    // The counter comes in as a parameter, not a capture: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object and go with it.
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
    // Enough time for two more physics steps, so an unchanged count shows that the stop held.
    engine.Step(0.04f);
    EXPECT_EQ(steps, 3);
}

TEST_F(RoutineTest, WaitsForOperationsPredicatesAndEndOfFrame) {
    // An operation the test completes by hand, to choose the frame in which the waiting routine
    // goes on.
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
    // The predicate passes and the end of the same frame follows, so one step adds both entries.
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
    // The switch comes at the end of the next frame, so both routines get that frame: kept counts
    // 1 + 1 + 3 = 5, dropped stops at 1 + 1 = 2.
    engine.Scenes().LoadScene(1);
    engine.Step(0.01f);
    engine.StepFrames(3, 0.01f);
    EXPECT_EQ(keptCount, 5);
    EXPECT_EQ(droppedCount, 2);
    EXPECT_NE(GameObject::Find("Repository"), nullptr);
    EXPECT_EQ(GameObject::Find("scene-object"), nullptr);
}

namespace {
Routine<> RecordTwoFrames(std::string tag, std::vector<std::string>* out) {
    for (int i = 0; i < 2; ++i) {
        co_await WaitForNextFrame{};
        out->push_back(tag + "@" + std::to_string(Time::frameCount()));
    }
}

// Comes back to waiting for frames from the end of a frame, later than a routine that was resumed
// during it.
Routine<> RecordAfterEndOfFrame(std::string tag, std::vector<std::string>* out) {
    co_await WaitForEndOfFrame{};
    co_await RecordTwoFrames(std::move(tag), out);
}

Routine<> RecordAfterNoTime(std::string tag, std::vector<std::string>* out) {
    co_await WaitForSeconds{0.f};
    co_await RecordTwoFrames(std::move(tag), out);
}

Routine<> SetFlag(bool* flag) {
    co_await WaitForNextFrame{};
    *flag = true;
}

Routine<> AwaitFlag(bool* flag, std::vector<std::string>* out) {
    co_await WaitUntil{[flag] { return *flag; }};
    out->push_back("flag@" + std::to_string(Time::frameCount()));
}
}  // namespace

TEST_F(RoutineTest, RoutinesReadyTogetherResumeInStartOrderWhateverTheyWaitedFor) {
    auto* h = MakeHost();
    std::vector<std::string> seen;
    // Started in this order; the first two come back to the frame queue by other ways.
    h->StartRoutine(RecordAfterEndOfFrame("a", &seen));
    h->StartRoutine(RecordAfterNoTime("b", &seen));
    h->StartRoutine(RecordAfterEndOfFrame("c", &seen));
    engine.Step(0.01f);  // frame 1: a and c wait at its end, b its 0 s
    engine.Step(0.01f);
    engine.Step(0.01f);
    // In frame 1 b went back to waiting before a and c did; an order by return would give b, a, c,
    // so this shows that the start order decides.
    EXPECT_EQ(seen, (std::vector<std::string>{"a@2", "b@2", "c@2", "a@3", "b@3", "c@3"}));

    // A predicate is judged before the phase's routines run: a flag set by one routine
    // shows to another in the next frame, as a change from Update would.
    seen.clear();
    bool flag = false;
    h->StartRoutine(SetFlag(&flag));
    // Started after SetFlag, so if predicates were judged in turn with the routines, it would
    // already see the flag in frame 4.
    h->StartRoutine(AwaitFlag(&flag, &seen));
    engine.Step(0.01f);  // frame 4 sets the flag
    EXPECT_TRUE(flag);
    EXPECT_TRUE(seen.empty());
    engine.Step(0.01f);
    EXPECT_EQ(seen, (std::vector<std::string>{"flag@5"}));
}

namespace {
// The argument's type picks the overload and so the kind of wait. The loops renew their wait each
// time, so these routines never finish by themselves and only their owner can end them.
Routine<> Forever(WaitForFixedUpdate) {
    for (;;) co_await WaitForFixedUpdate{};
}
Routine<> Forever(WaitForEndOfFrame) {
    for (;;) co_await WaitForEndOfFrame{};
}
Routine<> Forever(WaitForSeconds s) {
    for (;;) co_await WaitForSeconds{s.seconds};
}
// Needs no loop as long as the predicate it is given stays false.
Routine<> Forever(WaitUntil never) { co_await std::move(never); }

// Destroys its own object at once from inside its routine.
class SelfDestroyer : public Component {
    PLATFORM_COMPONENT(SelfDestroyer)
public:
    int* after = nullptr;
    // Static, with what it needs in parameters: those live in the coroutine's frame, so the
    // increment after the destruction doesn't touch the destroyed component.
    static Routine<> Run(SelfDestroyer* self, int* after) {
        co_await WaitForNextFrame{};
        Object::DestroyImmediate(self->gameObject());
        ++*after;  // still runs to its next wait, then ends
        co_await WaitForNextFrame{};
        ++*after;
    }
};
}  // namespace

TEST_F(RoutineTest, RoutinesInEveryKindOfWaitEndWithTheirOwner) {
    engine.SetFixedDeltaTime(1000.f);  // no physics step comes
    std::vector<RoutineHandle> handles;
    std::vector<Ref<GameObject>> owners;
    for (int i = 0; i < 100; ++i) {
        auto* h = MakeHost("waiting");
        owners.emplace_back(h->gameObject());
        // Spreads the hundred routines evenly, 25 to each kind of wait.
        switch (i % 4) {
            case 0: handles.push_back(h->StartRoutine(Forever(WaitForFixedUpdate{}))); break;
            case 1: handles.push_back(h->StartRoutine(Forever(WaitForEndOfFrame{}))); break;
            case 2: handles.push_back(h->StartRoutine(Forever(WaitForSeconds{100.f}))); break;
            default: handles.push_back(h->StartRoutine(Forever(WaitUntil{[] { return false; }}))); break;
        }
    }
    engine.Step(0.01f);
    EXPECT_EQ(engine.RunningRoutineCount(), 100u);
    // Even indices are the physics-step and timed waits; they end through Destroy, which takes
    // effect at the end of the next step.
    for (size_t i = 0; i < owners.size(); i += 2) Object::Destroy(owners[i].get());
    engine.Step(0.01f);
    EXPECT_EQ(engine.RunningRoutineCount(), 50u);
    for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(handles[i].IsRunning(), i % 2 == 1) << i;
    // Odd indices are the end-of-frame and predicate waits; DestroyImmediate must bring the count
    // to zero with no step between.
    for (size_t i = 1; i < owners.size(); i += 2) Object::DestroyImmediate(owners[i].get());
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
    // Runs frames after the owners are gone, when a wait left behind in a queue could still be
    // resumed.
    engine.StepFrames(2, 0.01f);

    // A routine that destroys its own owner runs on to its next wait, then ends.
    auto* g = GameObject::Create("self");
    auto* s = g->AddComponent<SelfDestroyer>();
    int after = 0;
    RoutineHandle r = s->StartRoutine(SelfDestroyer::Run(s, &after));
    engine.StepFrames(3, 0.01f);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(r.IsRunning());

    // A template's component is deleted by its owner, never destroyed: its routine ends.
    {
        auto tmpl = GameObject::CreateDetached("template");
        int count = 0;
        RoutineHandle t = tmpl->AddComponent<Host>()->StartRoutine(EveryFrame(&count));
        engine.Step(0.01f);
        // One turn at the start and one from the step: a detached object's routines run too.
        EXPECT_EQ(count, 2);
        tmpl.reset();
        EXPECT_FALSE(t.IsRunning());
        engine.Step(0.01f);
        EXPECT_EQ(count, 2);
    }
}
