#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {
std::vector<std::string> gCalls;

class Probe : public Component {
    PLATFORM_COMPONENT(Probe)
public:
    Probe() = default;
    explicit Probe(std::string i) : id(std::move(i)) {}
    std::string id = "p";
    void Awake() override { gCalls.push_back(id + ":Awake"); }
    void OnEnable() override { gCalls.push_back(id + ":OnEnable"); }
    void Start() override { gCalls.push_back(id + ":Start"); }
    void Update() override { gCalls.push_back(id + ":Update"); }
    void LateUpdate() override { gCalls.push_back(id + ":LateUpdate"); }
    void FixedUpdate() override { gCalls.push_back(id + ":FixedUpdate"); }
    void OnDisable() override { gCalls.push_back(id + ":OnDisable"); }
    void OnDestroy() override { gCalls.push_back(id + ":OnDestroy"); }
};

// Creates another object from its Update, once.
class Spawner : public Component {
    PLATFORM_COMPONENT(Spawner)
public:
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        GameObject::Create("spawned")->AddComponent<Probe>("s");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        engine.SetFixedDeltaTime(1000.f);  // no physics steps unless a test asks for them
    }
    Engine engine;
    std::vector<std::string> Take() {
        auto c = gCalls;
        gCalls.clear();
        return c;
    }
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(LifecycleTest, OrderWithinAFrame) {
    engine.SetFixedDeltaTime(0.02f);
    auto* g = GameObject::Create("a");
    g->AddComponent<Probe>();
    EXPECT_EQ(Take(), (V{"p:Awake", "p:OnEnable"}));
    engine.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (V{"p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
    engine.Step(0.01f);  // not enough time for a fixed step
    EXPECT_EQ(Take(), (V{"p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesButStartsOnlyWhenActivated) {
    auto* g = GameObject::Create("a");
    g->SetActive(false);
    g->AddComponent<Probe>();
    EXPECT_EQ(Take(), (V{"p:Awake"}));
    engine.StepFrames(3, 0.01f);
    EXPECT_TRUE(Take().empty());
    g->SetActive(true);
    EXPECT_EQ(Take(), (V{"p:OnEnable"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (V{"p:Start", "p:Update", "p:LateUpdate"}));
    // Start runs once only, whatever happens to the activity afterwards.
    g->SetActive(false);
    g->SetActive(true);
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (V{"p:OnDisable", "p:OnEnable", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotStart) {
    auto* g = GameObject::Create("a");
    auto* p = g->AddComponent<Probe>();
    p->SetEnabled(false);
    Take();
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (V{"p:OnEnable", "p:Start", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Probe>();
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (V{"p:OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"p:OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsInTheNext) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    engine.Step(0.01f);  // spawner starts and spawns during Update
    EXPECT_EQ(Take(), (V{"s:Awake", "s:OnEnable"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (V{"s:Start", "s:Update", "s:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* g = GameObject::Create("victim");
    auto* child = GameObject::Create("kid");
    child->transform()->SetParent(g->transform());
    auto* p = g->AddComponent<Probe>();
    Ref<GameObject> gref(g);
    Ref<Probe> pref(p);
    Ref<GameObject> kidRef(child);
    engine.Step(0.01f);
    Take();

    Object::Destroy(g);
    // Still readable, still findable by its parent, until the frame ends.
    EXPECT_TRUE(gref);
    EXPECT_EQ(g->transform()->GetChild(0), child->transform());
    EXPECT_EQ(g->name(), "victim");
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (V{"p:Update", "p:LateUpdate", "p:OnDisable", "p:OnDestroy"}));
    EXPECT_FALSE(gref);
    EXPECT_FALSE(pref);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    EXPECT_EQ(GameObject::Find("kid"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    auto* g = GameObject::Create("later");
    Ref<GameObject> ref(g);
    Object::Destroy(g, 0.1f);
    engine.StepFrames(5, 1.f / 60);  // 0.083 s
    EXPECT_TRUE(ref);
    engine.Step(1.f / 60);  // 0.1 s
    EXPECT_FALSE(ref);
}

namespace {
// Destroys every object named "target" while the engine iterates the updates.
class Killer : public Component {
    PLATFORM_COMPONENT(Killer)
public:
    void Update() override {
        for (auto* g : GameObject::FindAllNamed("target", true)) Object::DestroyImmediate(g);
    }
};
}  // namespace

TEST_F(LifecycleTest, DestructionDuringIterationIsSafe) {
    GameObject::Create("killer")->AddComponent<Killer>();
    std::vector<Ref<GameObject>> targets;
    for (int i = 0; i < 5; ++i) {
        auto* t = GameObject::Create("target");
        t->AddComponent<Probe>()->id = "t" + std::to_string(i);
        targets.emplace_back(t);
    }
    engine.Step(0.01f);
    engine.Step(0.01f);
    for (auto& t : targets) EXPECT_FALSE(t);
    for (auto& c : gCalls) EXPECT_EQ(c.find(":Update"), std::string::npos) << c;
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* g = GameObject::Create("keep");
    auto* p = g->AddComponent<Probe>();
    Ref<Probe> ref(p);
    Object::Destroy(p);
    EXPECT_EQ(g->GetComponent<Probe>(), p);
    engine.Step(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndOthersGoOn) {
    struct Thrower : Component {
        PLATFORM_COMPONENT(Thrower)
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("p")->AddComponent<Probe>();
    Take();
    engine.Step(0.01f);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(Take(), (V{"p:Start", "p:Update", "p:LateUpdate"}));
}
