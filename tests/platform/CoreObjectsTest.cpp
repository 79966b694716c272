#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace platform;

namespace {
class Base : public Component {
    PLATFORM_COMPONENT(Base)
public:
    int value = 0;
};
class Derived : public Base {
    PLATFORM_COMPONENT(Derived)
};
class Linker : public Component {
    PLATFORM_COMPONENT(Linker)
public:
    Ref<GameObject> inside;
    Ref<Base> insideComponent;
    Ref<GameObject> outside;
    Ref<Transform> self;
    std::vector<Ref<GameObject>> list;
};
class ObjectsTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        auto* g = GameObject::Create(name);
        if (parent) g->transform()->SetParent(parent->transform(), false);
        return g;
    }
};
}  // namespace

TEST_F(ObjectsTest, CloneCopiesFieldsRemapsInnerReferencesAndKeepsOuterOnes) {
    auto* root = Make("Card");
    auto* label = Make("Label", root);
    auto* other = Make("Elsewhere");
    label->AddComponent<Base>()->value = 7;
    auto* link = root->AddComponent<Linker>();
    link->inside = label;
    link->insideComponent = label->GetComponent<Base>();
    link->outside = other;
    link->self = root->transform();
    link->list = {Ref<GameObject>(label), Ref<GameObject>(other)};
    root->transform()->SetPosition({1, 2, 3});

    GameObject* copy = Instantiate(*root);
    EXPECT_EQ(copy->name(), "Card(Clone)");
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    GameObject* copyLabel = copy->transform()->Find("Label")->gameObject();
    ASSERT_NE(copyLabel, label);
    EXPECT_EQ(copyLabel->name(), "Label");  // only the copied root gets the suffix
    EXPECT_EQ(copyLabel->GetComponent<Base>()->value, 7);

    auto* cl = copy->GetComponent<Linker>();
    EXPECT_EQ(cl->inside.get(), copyLabel);
    EXPECT_EQ(cl->insideComponent.get(), copyLabel->GetComponent<Base>());
    EXPECT_EQ(cl->outside.get(), other);
    EXPECT_EQ(cl->self.get(), copy->transform());
    EXPECT_EQ(cl->list[0].get(), copyLabel);
    EXPECT_EQ(cl->list[1].get(), other);
    // The source is untouched.
    EXPECT_EQ(link->inside.get(), label);
}

TEST_F(ObjectsTest, CloneUnderParentKeepsLocalLayoutOrWorldPose) {
    auto* tmpl = Make("T");
    tmpl->transform()->SetPosition({5, 0, 0});
    auto* parent = Make("P");
    parent->transform()->SetPosition({0, 10, 0});
    parent->transform()->SetLocalScale({2, 2, 2});

    GameObject* local = Instantiate(*tmpl, parent->transform(), false);
    EXPECT_EQ(local->transform()->localPosition(), Vector3(5, 0, 0));
    GameObject* world = Instantiate(*tmpl, parent->transform(), true);
    Vector3 p = world->transform()->position();
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(world->transform()->lossyScale().x, 1, 1e-5);
}

TEST_F(ObjectsTest, DetachedTemplatesCloneIntoTheScene) {
    auto tmpl = GameObject::CreateDetached("Model");
    tmpl->AddComponent<Base>()->value = 3;
    EXPECT_EQ(GameObject::Find("Model"), nullptr);  // templates are not in any scene
    GameObject* g = Instantiate(*tmpl, Vector3(1, 0, 0), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(GameObject::Find("Model(Clone)"), g);
    EXPECT_EQ(g->GetComponent<Base>()->value, 3);
    EXPECT_NEAR(g->transform()->eulerAngles().y, 90, 1e-3);
}

TEST_F(ObjectsTest, TypedLookupFindsDerivedTypesInAddOrder) {
    auto* g = Make("g");
    auto* d = g->AddComponent<Derived>();
    auto* b = g->AddComponent<Base>();
    EXPECT_EQ(g->GetComponent<Base>(), d);
    EXPECT_EQ(g->GetComponents<Base>(), (std::vector<Base*>{d, b}));
    EXPECT_EQ(g->GetComponents<Derived>(), (std::vector<Derived*>{d}));
}

TEST_F(ObjectsTest, LookupInChildrenAndParentsHonoursActivity) {
    auto* root = Make("root");
    auto* a = Make("a", root);
    auto* b = Make("b", a);
    auto* c = Make("c", root);
    auto* inB = b->AddComponent<Base>();
    auto* inC = c->AddComponent<Base>();
    auto* inRoot = root->AddComponent<Base>();

    EXPECT_EQ(root->GetComponentInChildren<Base>(), inRoot);  // own object first
    EXPECT_EQ(a->GetComponentInChildren<Base>(), inB);
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{inRoot, inB, inC}));  // pre-order
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{inRoot, inC}));
    EXPECT_EQ(root->GetComponentsInChildren<Base>(true), (std::vector<Base*>{inRoot, inB, inC}));
    EXPECT_EQ(b->GetComponentInParent<Base>(), inRoot);  // b itself is inactive
    EXPECT_EQ(b->GetComponentInParent<Base>(true), inB);
}

TEST_F(ObjectsTest, GlobalFindSeesActiveObjectsAndPaths) {
    auto* canvas = Make("RepoCanvas");
    auto* panel = Make("LoginPanel", canvas);
    auto* screen = Make("LoginScreen", panel);
    auto* other = Make("Other");
    Make("LoginScreen", other);

    struct Case {
        const char* path;
        GameObject* expected;
    };
    for (const Case& c : {Case{"LoginPanel/LoginScreen", screen}, Case{"RepoCanvas/LoginPanel/LoginScreen", screen},
                          Case{"/RepoCanvas/LoginPanel", panel}, Case{"/LoginPanel", nullptr},
                          Case{"Missing/LoginScreen", nullptr}, Case{"RepoCanvas", canvas}})
        EXPECT_EQ(GameObject::Find(c.path), c.expected) << c.path;

    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("LoginPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("LoginPanel/LoginScreen"), nullptr);
    // Below an object, hidden children are still found.
    EXPECT_EQ(canvas->transform()->Find("LoginPanel/LoginScreen"), screen->transform());
    panel->SetName("Renamed");
    panel->SetActive(true);
    EXPECT_EQ(GameObject::Find("Renamed/LoginScreen"), screen);
    EXPECT_EQ(GameObject::Find("LoginPanel"), nullptr);
}

TEST_F(ObjectsTest, TagLookupsSeeActiveObjectsInCreationOrder) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    for (auto* g : {a, b, c}) g->SetTag("SceneObject");
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("SceneObject"), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(GameObject::FindWithTag("SceneObject"), a);
    a->SetTag("Untagged");
    EXPECT_EQ(GameObject::FindWithTag("SceneObject"), c);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Wall").empty());
}

TEST_F(ObjectsTest, SiblingOrder) {
    auto* p = Make("p");
    auto* a = Make("a", p);
    auto* b = Make("b", p);
    auto* c = Make("c", p);
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
    EXPECT_EQ(p->transform()->GetChild(2), a->transform());
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(p->transform()->childCount(), 3);
}

TEST_F(ObjectsTest, ReparentingKeepsWorldPoseUnlessAsked) {
    auto* p = Make("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    auto* g = Make("g");
    g->transform()->SetPosition({10, 0, 2});
    g->transform()->SetParent(p->transform(), true);
    Vector3 w = g->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.z, 2, 1e-4);
    EXPECT_NEAR(g->transform()->localScale().x, 0.5f, 1e-5);
    // 90 degrees about y carries local -x to world +z.
    Vector3 l = g->transform()->localPosition();
    EXPECT_NEAR(l.x, -1, 1e-4);
    EXPECT_NEAR(l.z, 0, 1e-4);
}

namespace {
class DeclaredOnly;
// A handle to a type that is only declared here compiles and defaults to gone.
struct HoldsDeclaredOnly {
    Ref<DeclaredOnly> link;
};
}  // namespace

TEST_F(ObjectsTest, HandleToADeclaredOnlyTypeStartsEmpty) {
    HoldsDeclaredOnly h;
    EXPECT_FALSE(h.link);
    EXPECT_EQ(h.link.get(), nullptr);
}
