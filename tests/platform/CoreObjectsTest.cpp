/*
 * Checks how objects are copied, parented, ordered and found by name, path, tag or component type.
 * Each test builds a small tree in the fixture's engine, changes it, and compares the searches
 * with the exact pointers expected, order included. Destroy takes effect at the end of a step, so
 * tests that use it look both before and after stepping the engine. Typed handles are used where
 * an object may disappear, plain pointers where it stays.
 */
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
// One handle for each case that copying must handle: an object and a component inside the copied
// tree, an object outside it, the object's own transform, and a list that mixes both.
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
        // Passing false keeps the local pose, so a new child sits exactly at its parent's place.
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
    // The same two targets again, now inside a vector, to show that handles in a list are treated
    // like single ones.
    link->list = {Ref<GameObject>(label), Ref<GameObject>(other)};
    root->transform()->SetPosition({1, 2, 3});

    GameObject* copy = Instantiate(*root);
    EXPECT_EQ(copy->name(), "Card(Clone)");
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    GameObject* copyLabel = copy->transform()->Find("Label")->gameObject();
    // The lookups below only mean something if the copy has a label of its own, so the test stops
    // here if it does not.
    ASSERT_NE(copyLabel, label);
    EXPECT_EQ(copyLabel->name(), "Label");  // only the copied root gets the suffix
    EXPECT_EQ(copyLabel->GetComponent<Base>()->value, 7);

    auto* cl = copy->GetComponent<Linker>();
    // A handle that pointed into the source tree now points to the matching object in the copy,
    // while the one to "Elsewhere" still names the same object.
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
    // The template sits at (5, 0, 0), and the parent at (0, 10, 0) with a scale of 2, so keeping
    // the local values and keeping the world pose give different results.
    tmpl->transform()->SetPosition({5, 0, 0});
    auto* parent = Make("P");
    parent->transform()->SetPosition({0, 10, 0});
    parent->transform()->SetLocalScale({2, 2, 2});

    GameObject* local = Instantiate(*tmpl, parent->transform(), false);
    // The local numbers are kept as they are, so in the world this copy ends up at (10, 10, 0).
    EXPECT_EQ(local->transform()->localPosition(), Vector3(5, 0, 0));
    GameObject* world = Instantiate(*tmpl, parent->transform(), true);
    Vector3 p = world->transform()->position();
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    // Keeping the world pose means undoing the parent's scale: a local scale of 0.5 times 2 gives
    // 1.
    EXPECT_NEAR(world->transform()->lossyScale().x, 1, 1e-5);
}

TEST_F(ObjectsTest, DetachedTemplatesCloneIntoTheScene) {
    auto tmpl = GameObject::CreateDetached("Model");
    tmpl->AddComponent<Base>()->value = 3;
    EXPECT_EQ(GameObject::Find("Model"), nullptr);  // templates are not in any scene
    // The template stays outside the scene, and only the copy, named "Model(Clone)", can be found
    // there. The position and rotation given here are applied to that copy.
    GameObject* g = Instantiate(*tmpl, Vector3(1, 0, 0), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(GameObject::Find("Model(Clone)"), g);
    EXPECT_EQ(g->GetComponent<Base>()->value, 3);
    EXPECT_NEAR(g->transform()->eulerAngles().y, 90, 1e-3);
}

TEST_F(ObjectsTest, TypedLookupFindsDerivedTypesInAddOrder) {
    auto* g = Make("g");
    auto* d = g->AddComponent<Derived>();
    auto* b = g->AddComponent<Base>();
    // The Derived component was added first and counts as a Base too, so it is the first match.
    // The search for Derived leaves the plain Base out.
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
    // The order is root, then a with everything below it, then c. That puts b before c although it
    // is one level deeper.
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{inRoot, inB, inC}));  // pre-order
    a->SetActive(false);
    // b is still switched on itself, but its parent a is not, and that is enough to hide its
    // component from the search.
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{inRoot, inC}));
    EXPECT_EQ(root->GetComponentsInChildren<Base>(true), (std::vector<Base*>{inRoot, inB, inC}));
    // The search starts at the object itself. b and a are both inactive in the hierarchy and are
    // passed over, so the root's component is found.
    EXPECT_EQ(b->GetComponentInParent<Base>(), inRoot);  // b itself is inactive
    EXPECT_EQ(b->GetComponentInParent<Base>(true), inB);
}

TEST_F(ObjectsTest, GlobalFindSeesActiveObjectsAndPaths) {
    auto* canvas = Make("RepoCanvas");
    auto* panel = Make("LoginPanel", canvas);
    auto* screen = Make("LoginScreen", panel);
    auto* other = Make("Other");
    Make("LoginScreen", other);

    // A path may start at any level, unless it begins with a slash; then its first name must be a
    // root. "/LoginPanel" finds nothing because the panel lies below the canvas. The second
    // LoginScreen, under Other, checks that the parent's name is compared too.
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
    // The name changes while the object is hidden, so the search has to follow renames of inactive
    // objects as well.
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
    // With a retagged and b inactive, c is the only one left to find.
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
    // Moving a to the end turns a, b, c into b, c, a. Moving c to the front afterwards gives c, b,
    // a, still with three children.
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
    // In the world this lies 2 along z from the parent. Undoing the parent's quarter turn gives
    // (-2, 0, 0), and dividing by its scale of 2 gives the local x of -1 expected below.
    g->transform()->SetPosition({10, 0, 2});
    g->transform()->SetParent(p->transform(), true);
    Vector3 w = g->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.z, 2, 1e-4);
    // The parent's scale of 2 has to be made up for by half the local scale, so that the size in
    // the world stays 1.
    EXPECT_NEAR(g->transform()->localScale().x, 0.5f, 1e-5);
    // 90 degrees about y carries local -x to world +z.
    Vector3 l = g->transform()->localPosition();
    EXPECT_NEAR(l.x, -1, 1e-4);
    EXPECT_NEAR(l.z, 0, 1e-4);
}

namespace {
// Left without a definition here, so the struct below compiles only if Ref does not need the
// complete type.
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

namespace {
// A list like the catalog's: cards under a content object, rebuilt by destroying the old
// cards and making new ones of the same names from a template.
struct CardList {
    GameObject* content;
    // Handles and not pointers, because the cards are destroyed while the list still refers to
    // them.
    std::vector<Ref<GameObject>> cards;
};

CardList MakeList(GameObject* content, const GameObject& tmpl, std::initializer_list<const char*> names) {
    CardList list{content, {}};
    for (const char* n : names) {
        GameObject* card = Instantiate(tmpl, content->transform(), false);
        // Replaces the "(Clone)" name that Instantiate gives, so old and new cards really share
        // the same names.
        card->SetName(n);
        list.cards.emplace_back(card);
    }
    return list;
}

void DestroyChildren(GameObject* content) {
    // Destroy leaves the children in place until the frame ends, so the count and the indexes hold
    // still during the loop. With an immediate removal, counting upwards would skip every second
    // child.
    for (int i = 0; i < content->transform()->childCount(); ++i)
        Object::Destroy(content->transform()->GetChild(i)->gameObject());
}
}  // namespace

TEST_F(ObjectsTest, ADestroyedCardIsFoundUntilTheEndOfTheFrameThenOnlyItsSuccessor) {
    auto* panel = Make("ProjectListPanel");
    auto* content = Make("Content", panel);
    auto card = GameObject::CreateDetached("Card");
    card->SetTag("ContentItemObject");
    card->AddDetachedChild(GameObject::CreateDetached("Label"));
    CardList old = MakeList(content, *card, {"A", "B"});
    engine.Step(0.01f);

    DestroyChildren(content);
    // The new cards are made while the old ones are still there, so the content holds old A, old
    // B, new A and new B, in that order.
    CardList fresh = MakeList(content, *card, {"A", "B"});
    // Plain pointers are taken while the old cards still exist. After the next step oldA must not
    // be used any more, and the test goes back to the handles.
    GameObject* oldA = old.cards[0].get();
    GameObject* newA = fresh.cards[0].get();

    // This frame: the old cards are still children, readable and found first.
    ASSERT_EQ(content->transform()->childCount(), 4);
    EXPECT_EQ(content->transform()->GetChild(0)->gameObject(), oldA);
    EXPECT_EQ(oldA->transform()->Find("Label")->gameObject()->name(), "Label");
    struct Case {
        const char* path;
        GameObject* now;
        GameObject* next;
    };
    // With two cards of the same name under one parent, the search takes the earlier sibling,
    // which is the old one in this frame, whether the path is short or full.
    for (const Case& c : {Case{"A", oldA, newA}, Case{"Content/A", oldA, newA},
                          Case{"ProjectListPanel/Content/B", old.cards[1].get(), fresh.cards[1].get()}})
        EXPECT_EQ(GameObject::Find(c.path), c.now) << c.path;
    EXPECT_EQ(GameObject::FindWithTag("ContentItemObject"), oldA);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("ContentItemObject"),
              (std::vector<GameObject*>{oldA, old.cards[1].get(), newA, fresh.cards[1].get()}));
    EXPECT_EQ(GameObject::FindAllNamed("A", true), (std::vector<GameObject*>{oldA, newA}));

    engine.Step(0.01f);
    EXPECT_FALSE(old.cards[0]);
    EXPECT_FALSE(old.cards[1]);
    ASSERT_EQ(content->transform()->childCount(), 2);
    // The new A moved up from index 2 to 0 when the two old cards left.
    EXPECT_EQ(newA->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(GameObject::Find("A"), newA);
    EXPECT_EQ(GameObject::Find("Content/A"), newA);
    EXPECT_EQ(GameObject::Find("ProjectListPanel/Content/B"), fresh.cards[1].get());
    EXPECT_EQ(GameObject::FindWithTag("ContentItemObject"), newA);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("ContentItemObject"),
              (std::vector<GameObject*>{newA, fresh.cards[1].get()}));
}

TEST_F(ObjectsTest, LookupsGoInHierarchyOrderNotCreationOrder) {
    auto* list = Make("List");
    auto* first = Make("Item", list);
    auto* second = Make("Item", list);
    // Created third but placed below the first item, so it must come before the second one.
    // Creation order and hierarchy order differ from here on.
    auto* nested = Make("Item", first);  // below the first item, before the second
    auto* kept = Make("Item");
    // Created before the last root but made to survive scene changes, which puts it behind the
    // objects of the active scene.
    DontDestroyOnLoad(kept);
    auto* root = Make("Item");  // a root of the active scene, before every kept object
    for (auto* g : {first, second, nested, kept, root}) g->SetTag("Row");
    const std::vector<GameObject*> order{first, nested, second, root, kept};
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Row"), order);
    EXPECT_EQ(GameObject::FindAllNamed("Item", true), order);

    second->transform()->SetAsFirstSibling();
    // Moving the second item to the front changes the result of every search, though nothing was
    // renamed, retagged or created.
    EXPECT_EQ(GameObject::Find("List/Item"), second);
    EXPECT_EQ(GameObject::FindWithTag("Row"), second);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Row"), (std::vector<GameObject*>{second, first, nested, root, kept}));
    EXPECT_EQ(GameObject::Find("/Item"), root) << "of the roots, the active scene's come first";
}

TEST_F(ObjectsTest, IndexesStayRightThroughManyRenamesRetagsAndDestructions) {
    // Enough objects that the index buckets squeeze out their holes along the way.
    std::vector<GameObject*> all;
    // All sixty begin with the same name and tag, so they share one entry in each index, and the
    // changes below all work on those.
    for (int i = 0; i < 60; ++i) {
        auto* g = Make("Row");
        g->SetTag("Listed");
        all.push_back(g);
    }
    for (int i = 0; i < 60; ++i) {
        // Of every six, numbers 0 and 3 are destroyed, 1 and 4 are renamed, 2 is retagged and 5
        // stays as it was. That makes 20 destroyed, 20 renamed and 10 retagged.
        if (i % 3 == 0) Object::DestroyImmediate(all[i]);
        else if (i % 3 == 1) all[i]->SetName("Renamed");
        else if (i % 6 == 2) all[i]->SetTag("Other");
    }
    std::vector<GameObject*> rows, renamed, listed, other;
    for (int i = 0; i < 60; ++i) {
        // The pointers to destroyed objects are still in the list but must not be used, so they
        // are passed over.
        if (i % 3 == 0) continue;
        (i % 3 == 1 ? renamed : rows).push_back(all[i]);
        (i % 6 == 2 ? other : listed).push_back(all[i]);
    }
    // The expected lists are built in creation order, which for these roots is also their order in
    // the scene. The searches must return the same sequence and not just the same objects.
    EXPECT_EQ(GameObject::FindAllNamed("Row", true), rows);
    EXPECT_EQ(GameObject::FindAllNamed("Renamed", true), renamed);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Listed"), listed);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Other"), other);
    EXPECT_EQ(GameObject::Find("Row"), rows.front());
    // Two of every three objects are left, a renamed one and then a row: 1, 2, 4, 5, 7, 8 and so
    // on. Row i is therefore at position 2i + 1; number 5, the second row, is at index 3.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->transform()->GetSiblingIndex(), static_cast<int>(2 * i + 1));

    // This time through the delayed path, so the index is also checked after twenty removals at
    // the end of one frame.
    for (auto* g : renamed) Object::Destroy(g);
    engine.Step(0.01f);
    EXPECT_TRUE(GameObject::FindAllNamed("Renamed", true).empty());
    EXPECT_EQ(GameObject::Find("Renamed"), nullptr);
    // The objects tagged "Other" were not among those destroyed, so the list must be unchanged,
    // order included.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Other"), other);
}
