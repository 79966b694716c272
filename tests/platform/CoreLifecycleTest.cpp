/*
 * Checks when the engine calls component callbacks, when destroyed objects really go, and that
 * searches by type see the right components. Probe components append each callback to one shared
 * list, and the tests step the engine by hand and compare what was added since the last look. The
 * list is global, so the fixture empties it before each test. The fixture also makes the fixed
 * time step very long, so FixedUpdate shows up just where a test shortens it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {
std::vector<std::string> gCalls;

// The id starts each entry. Awake and OnEnable are already recorded inside AddComponent, so an id
// that should show there must be passed to the constructor; one assigned afterwards appears from
// the next callback on.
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
        // Without this guard each further frame would spawn another object and add its calls to
        // the list.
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
    // Reading also empties the list, so each expectation covers just the calls since the previous
    // Take().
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
    // Both calls come before any step, so they run during AddComponent, while Start waits for the
    // frame.
    EXPECT_EQ(Take(), (V{"p:Awake", "p:OnEnable"}));
    engine.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (V{"p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
    // The previous step used up its 0.02 s exactly, so 0.01 s is half of what the next fixed step
    // needs.
    engine.Step(0.01f);  // not enough time for a fixed step
    EXPECT_EQ(Take(), (V{"p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesButStartsOnlyWhenActivated) {
    auto* g = GameObject::Create("a");
    // The object is switched off before the component is added. That is why Awake runs alone and
    // OnEnable waits for the activation.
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
    // OnDisable and OnEnable come straight from the two SetActive calls, the rest from the step.
    // Start is absent this time.
    EXPECT_EQ(Take(), (V{"p:OnDisable", "p:OnEnable", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotStart) {
    auto* g = GameObject::Create("a");
    auto* p = g->AddComponent<Probe>();
    p->SetEnabled(false);
    // Drops Awake, OnEnable and the OnDisable from switching off, so that the check after the step
    // sees that step alone.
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
    // activeSelf is the object's own switch and stays on; activeInHierarchy also depends on the
    // parents. This is how the child comes back by itself when the parent does.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (V{"p:OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"p:OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsInTheNext) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    engine.Step(0.01f);  // spawner starts and spawns during Update
    // The spawned probe gets no Start in this frame, and no LateUpdate either, although the late
    // updates come after the Update that created it.
    EXPECT_EQ(Take(), (V{"s:Awake", "s:OnEnable"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (V{"s:Start", "s:Update", "s:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* g = GameObject::Create("victim");
    auto* child = GameObject::Create("kid");
    child->transform()->SetParent(g->transform());
    auto* p = g->AddComponent<Probe>();
    // A Ref turns false once its object is gone, whereas a raw pointer would dangle. After the
    // destroying step the test therefore uses only these handles and searches by name.
    Ref<GameObject> gref(g);
    Ref<Probe> pref(p);
    Ref<GameObject> kidRef(child);
    // This first frame uses up Start, so it does not appear in the calls expected further down.
    engine.Step(0.01f);
    Take();

    Object::Destroy(g);
    // Still readable, still findable by its parent, until the frame ends.
    EXPECT_TRUE(gref);
    EXPECT_EQ(g->transform()->GetChild(0), child->transform());
    EXPECT_EQ(g->name(), "victim");
    engine.Step(0.01f);
    // The doomed object still gets its whole frame. OnDisable and OnDestroy follow LateUpdate, and
    // the child goes with its parent.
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
    // Five frames of 1/60 s stay below the delay of 0.1 s; the sixth reaches it, and the object is
    // gone when that step returns.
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
        // DestroyImmediate acts at once, so the objects vanish in the middle of the engine's
        // update pass, before it has reached them.
        for (auto* g : GameObject::FindAllNamed("target", true)) Object::DestroyImmediate(g);
    }
};
}  // namespace

TEST_F(LifecycleTest, DestructionDuringIterationIsSafe) {
    // Created before the targets so that its Update comes first; otherwise the targets would
    // record an Update of their own.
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
    // The colon matters: "t0:LateUpdate" does not contain ":Update", so this looks for Update
    // alone.
    for (auto& c : gCalls) EXPECT_EQ(c.find(":Update"), std::string::npos) << c;
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* g = GameObject::Create("keep");
    auto* p = g->AddComponent<Probe>();
    Ref<Probe> ref(p);
    Object::Destroy(p);
    // Destroying a component is put off like destroying an object: it can still be looked up until
    // the step has ended.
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
    // Must exist before the step, since it has to be listening when the exception is logged.
    LogCapture log;
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("p")->AddComponent<Probe>();
    Take();
    engine.Step(0.01f);
    EXPECT_TRUE(log.Contains("boom"));
    // The throwing component sits on an object created earlier, yet the probe still gets its full
    // frame.
    EXPECT_EQ(Take(), (V{"p:Start", "p:Update", "p:LateUpdate"}));
}

namespace {
// On its destruction destroys another object at once.
class Chain : public Component {
    PLATFORM_COMPONENT(Chain)
public:
    Ref<GameObject> next;
    void OnDestroy() override {
        gCalls.push_back(name() + ":OnDestroy");
        // next is empty when its object has already been destroyed by other means, so the handle
        // has to be tested first.
        if (GameObject* g = next.get()) Object::DestroyImmediate(g);
    }
};
}  // namespace

TEST_F(LifecycleTest, ManyDestructionsInOneFrameLeaveTheRestInOrder) {
    auto* list = GameObject::Create("List");
    std::vector<GameObject*> rows;
    for (int i = 0; i < 12; ++i) {
        auto* g = GameObject::Create("row" + std::to_string(i));
        // Each row becomes a child of the list and gets one cell of its own, so removing a row
        // must take its cell along.
        g->transform()->SetParent(list->transform());
        GameObject::Create("cell")->transform()->SetParent(g->transform());
        rows.push_back(g);
    }
    std::vector<Ref<GameObject>> gone;
    for (int i : {0, 3, 4, 11}) {
        Object::Destroy(rows[i]);
        gone.emplace_back(rows[i]);
    }
    // A cell whose row goes too, and a cell alone.
    Object::Destroy(rows[3]->transform()->GetChild(0)->gameObject());
    // The handle is taken while the cell exists, since row 5 itself stays and only its cell is
    // destroyed.
    Ref<GameObject> lonelyCell(rows[5]->transform()->GetChild(0)->gameObject());
    Object::Destroy(lonelyCell.get());
    // Destroying one doomed object from another's OnDestroy, and the parent of a third.
    rows[0]->AddComponent<Chain>()->next = rows[4];
    // Row 4 was already due to go, but row 10 was not: it goes only because row 11 destroys it
    // from OnDestroy. That is why it is added to the list of gone rows separately.
    rows[11]->AddComponent<Chain>()->next = rows[10];
    gone.emplace_back(rows[10]);
    engine.Step(0.01f);

    for (auto& g : gone) EXPECT_FALSE(g);
    EXPECT_FALSE(lonelyCell);
    EXPECT_EQ(rows[5]->transform()->childCount(), 0);
    // Of the twelve rows, 0, 3, 4 and 11 were destroyed directly and 10 through row 11, which
    // leaves seven.
    const std::vector<int> left{1, 2, 5, 6, 7, 8, 9};
    ASSERT_EQ(list->transform()->childCount(), static_cast<int>(left.size()));
    for (size_t i = 0; i < left.size(); ++i) {
        GameObject* g = list->transform()->GetChild(static_cast<int>(i))->gameObject();
        EXPECT_EQ(g, rows[static_cast<size_t>(left[i])]);
        // The remaining rows must close up without gaps and keep their order: row 5 now has index
        // 2.
        EXPECT_EQ(g->transform()->GetSiblingIndex(), static_cast<int>(i));
        EXPECT_EQ(GameObject::Find("row" + std::to_string(left[i])), g);
    }
    EXPECT_EQ(GameObject::Find("row3"), nullptr);
    // Twelve cells, less the five that went with their rows and the one taken from row 5, make
    // six.
    EXPECT_EQ(GameObject::FindAllNamed("cell", true).size(), 6u);
    // The rest of the list still moves as one.
    list->transform()->SetAsFirstSibling();
    // Moving row 9 to the front pushes row 1 from index 0 to 1. This only works out if the stored
    // indexes were right after the removals.
    rows[9]->transform()->SetAsFirstSibling();
    EXPECT_EQ(list->transform()->GetChild(0)->gameObject(), rows[9]);
    EXPECT_EQ(rows[1]->transform()->GetSiblingIndex(), 1);
}

TEST_F(LifecycleTest, SceneTeardownRunsEveryDestructionCallback) {
    // The builder makes 50 roots with three probes each, 150 in all, enough to show a callback
    // that is skipped or run twice during teardown.
    engine.Scenes().Register(0, "Big", [](Scene&) {
        for (int i = 0; i < 50; ++i) {
            auto* root = GameObject::Create("root");
            for (int j = 0; j < 3; ++j) {
                auto* g = GameObject::Create("leaf");
                g->transform()->SetParent(root->transform());
                g->AddComponent<Probe>("leaf");
            }
        }
    });
    engine.Scenes().Register(1, "Empty", [](Scene&) {});
    engine.Scenes().LoadScene(0);
    engine.Step(0.01f);
    ASSERT_EQ(GameObject::FindAllNamed("leaf", true).size(), 150u);
    // Drops the calls from building the scene, so that the counts below cover its teardown.
    Take();
    engine.Scenes().LoadScene(1);
    engine.Step(0.01f);
    auto calls = Take();
    // Exactly one OnDestroy and one OnDisable for each of the 150 probes.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "leaf:OnDestroy"), 150);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "leaf:OnDisable"), 150);
    EXPECT_TRUE(GameObject::FindAllNamed("leaf", true).empty());
    EXPECT_TRUE(FindObjectsOfType<Probe>(true).empty());
}

namespace {
int gTicks = 0;
class PrivateUpdate : public Component {
    PLATFORM_COMPONENT(PrivateUpdate)
    void Update() override { ++gTicks; }  // private: the engine calls it all the same
};
// Overrides callbacks but has no PLATFORM_COMPONENT itself. InheritsTicks overrides nothing, so
// its ticks must be found through this base.
class TickingBase : public Component {
public:
    void Update() override { ++gTicks; }
    void FixedUpdate() override { ++gTicks; }
};
class InheritsTicks : public TickingBase {
    PLATFORM_COMPONENT(InheritsTicks)
};
class CallsPlainBase : public Component {
    PLATFORM_COMPONENT(CallsPlainBase)
public:
    void LateUpdate() override {
        // Calls the base version explicitly before counting, to show that doing so does not keep
        // this override from running in later frames.
        Component::LateUpdate();
        ++gTicks;
    }
};
}  // namespace

TEST_F(LifecycleTest, EveryOverriddenCallbackRunsHoweverItIsDeclared) {
    engine.SetFixedDeltaTime(0.01f);
    GameObject::Create("a")->AddComponent<PrivateUpdate>();
    GameObject::Create("b")->AddComponent<InheritsTicks>();
    Instantiate(*GameObject::Find("b"));  // a copy ticks too
    GameObject::Create("c")->AddComponent<CallsPlainBase>();
    gTicks = 0;
    engine.Step(0.01f);  // one physics step
    // One tick from PrivateUpdate, two each (Update and FixedUpdate) from InheritsTicks and its
    // copy, one from CallsPlainBase: 6 a frame, and 12 after the second.
    EXPECT_EQ(gTicks, 1 + 2 * 2 + 1);
    engine.Step(0.01f);
    EXPECT_EQ(gTicks, 12);
}

namespace {
// Three levels, Shape, Round and Ball, with nothing but their types to tell them apart.
class Shape : public Component {
    PLATFORM_COMPONENT(Shape)
};
class Round : public Shape {
    PLATFORM_COMPONENT(Round)
};
class Ball : public Round {
    PLATFORM_COMPONENT(Ball)
};
}  // namespace

// The search by type remembers per dynamic type whether it is the one asked for: whatever
// type it meets first, a base, a derived type or an unrelated one, every level of the
// hierarchy finds exactly its own and its derived components, on every later search too.
TEST_F(LifecycleTest, FindingByTypeSeesEveryLevelOfAHierarchyWhicheverComesFirst) {
    auto* a = GameObject::Create("a");
    a->AddComponent<Round>();
    auto* b = GameObject::Create("b");
    b->AddComponent<Shape>();
    b->AddComponent<Ball>();
    GameObject::Create("c")->AddComponent<Probe>("c");
    // Round is on a, Shape and Ball are on b. So Ball finds 1, Round finds 2 and Shape finds 3.
    // The second pass repeats the searches once every type has been met.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(FindObjectsOfType<Ball>().size(), 1u);
        EXPECT_EQ(FindObjectsOfType<Round>().size(), 2u);
        EXPECT_EQ(FindObjectsOfType<Shape>().size(), 3u);
        EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
        a->AddComponent<Ball>();  // a type already seen, on an object searched before
        EXPECT_EQ(FindObjectsOfType<Ball>().size(), 2u);
        // Takes away the Ball just added, so that the second pass starts from the same counts. A
        // search returns components in the order they were added, so the last one is the new one.
        Object::DestroyImmediate(a->GetComponents<Ball>().back());
    }
}
