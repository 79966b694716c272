#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "catalog/MorvelaTreeNode.h"
#include "platform/culture/Culture.h"

using Assets::HOQIntegration::DataModel::Node;
using Assets::HOQIntegration::DataModel::NodeObject;
using Text = MorvelaTreeNode::Text;

namespace {

std::shared_ptr<MorvelaTreeNode> Root() { return std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template()); }

std::shared_ptr<MorvelaTreeNode> Object(Text id, Text secondId = std::nullopt, Text idEn = std::nullopt) {
    auto r = std::make_shared<NodeObject>();
    r->ID = id;
    r->SecondID = secondId;
    r->ID_EN = idEn;
    return std::make_shared<MorvelaTreeNode>(id, MorvelaTreeNode::Template(), r);
}

std::shared_ptr<MorvelaTreeNode> Texture(Text id, Text idEn = std::nullopt, Text name = std::nullopt) {
    auto r = std::make_shared<Node>();
    r->ID = id;
    r->ID_EN = idEn;
    r->Name = name;
    return std::make_shared<MorvelaTreeNode>(id, MorvelaTreeNode::Template(), r);
}

std::vector<std::string> Keys(const MorvelaTreeNode& n) {
    std::vector<std::string> out;
    for (const auto& [key, child] : n) out.push_back(key);
    return out;
}

std::vector<std::string> Ids(const std::vector<MorvelaTreeNode*>& nodes) {
    std::vector<std::string> out;
    for (auto* n : nodes) out.push_back(n->ID.value_or("<none>"));
    return out;
}

// The plain depth-first walk the index must agree with.
MorvelaTreeNode* WalkFind(MorvelaTreeNode* n, const Text& s) {
    if (n->ID == s || (n->NodeObject && n->NodeObject->ID_EN == s) || (n->Node && n->Node->ID_EN == s)) return n;
    for (const auto& [key, child] : *n)
        if (auto* hit = WalkFind(child.get(), s)) return hit;
    return nullptr;
}

}  // namespace

TEST(CategoryTreeTest, AddKeepsOrderAndStoresTakenKeysUnderTheSecondCode) {
    auto root = Root();
    root->Add(Object("B"));
    root->Add(Object("A", "-2"));     // A is free: stored under A
    root->Add(Object("A", "-2"));     // A taken: A-2
    root->Add(Object("A", "-2"));     // A and A-2 taken: dropped
    root->Add(Object(std::nullopt, "ONLY"));  // no ID: its second code alone
    root->Add(Texture("B"));          // a texture with a taken key is dropped
    root->Add(Texture(std::nullopt)); // a texture without ID is not stored
    EXPECT_EQ(Keys(*root), (std::vector<std::string>{"B", "A", "A-2", "ONLY"}));
    EXPECT_EQ(root->Count(), 4u);
    for (const auto& [key, child] : *root) EXPECT_EQ(child->Parent(), root.get());

    // GetChild of a missing key: a fresh "Unknown" that stays outside the tree.
    auto unknown = root->GetChild("nope");
    EXPECT_EQ(unknown->ID, "Unknown");
    EXPECT_EQ(unknown->Parent(), nullptr);
    EXPECT_EQ(root->Count(), 4u);
    EXPECT_EQ(root->GetChild("A-2")->NodeObject->SecondID, "-2");

    // Moving a node takes it out of its former parent.
    auto other = Root();
    auto moved = root->GetChild("B");
    other->Add(moved);
    EXPECT_EQ(Keys(*root), (std::vector<std::string>{"A", "A-2", "ONLY"}));
    EXPECT_EQ(moved->Parent(), other.get());
    EXPECT_EQ(MorvelaTreeNode::findNode(root.get(), std::string("B")), nullptr);
    EXPECT_EQ(MorvelaTreeNode::findNode(other.get(), std::string("B")), moved.get());
}

TEST(CategoryTreeTest, FindNodeMatchesByIdOrEnglishKeyFirstInDepthFirstOrder) {
    auto root = Root();
    auto a = Object("A", std::nullopt, "ALPHA");
    auto b = Texture("B", "SHARED");
    root->Add(a);
    root->Add(b);
    EXPECT_EQ(MorvelaTreeNode::findNode(root.get(), std::string("")), root.get());
    EXPECT_EQ(MorvelaTreeNode::findNode(root.get(), std::string("ALPHA")), a.get());
    EXPECT_EQ(MorvelaTreeNode::findNode(root.get(), std::string("SHARED")), b.get());
    EXPECT_EQ(MorvelaTreeNode::findNode(root.get(), std::string("alpha")), nullptr);  // case counts

    // A node added later under the earlier branch comes first in depth-first order,
    // whether it matches by ID or by English key.
    auto underA = Object("SHARED");
    a->Add(underA);
    EXPECT_EQ(MorvelaTreeNode::findNode(root.get(), std::string("SHARED")), underA.get());
    // Searching a subtree sees only that subtree.
    EXPECT_EQ(MorvelaTreeNode::findNode(b.get(), std::string("SHARED")), b.get());
    EXPECT_EQ(MorvelaTreeNode::findNode(b.get(), std::string("ALPHA")), nullptr);

    // A missing text finds the first node whose ID or record's English key is missing,
    // never one whose text is empty.
    auto noEnglish = Object("C");
    root->Add(noEnglish);
    EXPECT_EQ(MorvelaTreeNode::findNode(root.get(), std::nullopt), underA.get());
    auto empty = Root();
    empty->Add(Object("X", std::nullopt, std::string("")));
    EXPECT_EQ(MorvelaTreeNode::findNode(empty.get(), std::nullopt), nullptr);
}

// The index answers as the walk does, whatever order the nodes arrive in.
TEST(CategoryTreeTest, FindNodeAgreesWithTheDepthFirstWalkOnRandomTrees) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        auto root = Root();
        std::vector<MorvelaTreeNode*> nodes{root.get()};
        auto name = [&] { return std::string(1, static_cast<char>('a' + random() % 6)); };
        for (int i = 0; i < 60; ++i) {
            MorvelaTreeNode* parent = nodes[random() % nodes.size()];
            Text en = random() % 3 == 0 ? Text() : Text(name());
            auto node = random() % 2 ? Object(name(), name(), en) : Texture(name(), en);
            parent->Add(node);
            if (node->Parent()) nodes.push_back(node.get());
            // Ask between insertions too, so the index is kept up as the tree grows.
            Text probe = random() % 5 == 0 ? Text() : Text(name());
            MorvelaTreeNode* from = nodes[random() % nodes.size()];
            ASSERT_EQ(MorvelaTreeNode::findNode(from, probe), WalkFind(from, probe)) << round << " " << i;
        }
    }
}

TEST(CategoryTreeTest, LeafWalksTakeTheLastChildFirst) {
    auto root = Root();
    auto a = Object("A");
    auto b = Object("B");
    root->Add(a);
    root->Add(b);
    a->Add(Object("a1"));
    a->Add(Object("a2"));
    b->Add(Object("b1"));
    EXPECT_EQ(Ids(MorvelaTreeNode::getAllItems(root.get())), (std::vector<std::string>{"b1", "a2", "a1"}));
    EXPECT_EQ(Ids(MorvelaTreeNode::getAllItems(b->GetChild("b1").get())), (std::vector<std::string>{"b1"}));

    auto lonely = Root();
    EXPECT_EQ(MorvelaTreeNode::getAllItems(lonely.get()).size(), 1u);
    EXPECT_EQ(MorvelaTreeNode::searchObjectNode(lonely.get(), std::string("")).size(), 1u);
    EXPECT_TRUE(MorvelaTreeNode::searchObjectNode(lonely.get(), std::string("x")).empty());
    EXPECT_TRUE(MorvelaTreeNode::searchObjectNode(lonely.get(), std::nullopt).empty());
}

TEST(CategoryTreeTest, SearchesIgnoreCaseByTheCultureAndReturnOnlyLeaves) {
    platform::Culture::SetCurrent("tr-TR");
    auto root = Root();
    auto category = Texture("KUMAŞLAR", std::nullopt, std::string("Kumaşlar ve ipek"));
    root->Add(category);
    category->Add(Texture("T1", std::nullopt, std::string("İpek Şal")));
    category->Add(Texture("T2", std::string("SILK"), std::string("ıslak keten")));
    category->Add(Texture("T3", std::nullopt, std::nullopt));
    struct Case {
        Text query;
        std::vector<std::string> hits;
    } cases[] = {
        {std::string("ipek"), {"T1"}},       // İ folds to i in Turkish; the category is no leaf
        {std::string("ISLAK"), {"T2"}},      // I folds to ı
        {std::string("sılk"), {"T2"}},       // the English key "SILK", Turkish capitals
        {std::string("silk"), {}},           // in Turkish "i" is the small "İ", not "I"
        {std::string("t3"), {"T3"}},         // a leaf without a name still matches by ID
        {std::string(""), {"T3", "T2", "T1"}},
        {std::nullopt, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ids(MorvelaTreeNode::searchTextureNode(root.get(), c.query)), c.hits) << c.query.value_or("<none>");
    platform::Culture::SetCurrent("");
    EXPECT_FALSE(MorvelaTreeNode::ContainsCaseInsensitive(std::nullopt, std::string("")));
    EXPECT_FALSE(MorvelaTreeNode::ContainsCaseInsensitive(std::string("a"), std::nullopt));
}

TEST(CategoryTreeTest, UrlAndSwatchLookups) {
    auto root = Root();
    auto cat = Texture("C");
    root->Add(cat);
    auto t = Texture("T");
    t->Node->ObjectURL = "pkg";
    t->Node->ChardCode = "K1";
    cat->Add(t);
    auto o = Object("O");
    o->NodeObject->ObjectURL = "pkg";
    root->Add(o);
    EXPECT_EQ(MorvelaTreeNode::findTextureNodeURL(root.get(), std::string("pkg")), t.get());
    EXPECT_EQ(MorvelaTreeNode::findNodeURL(root.get(), std::string("pkg")), o.get());
    EXPECT_EQ(MorvelaTreeNode::findNodeWithChard(root.get(), std::string("K1")), t.get());
    EXPECT_EQ(Ids(MorvelaTreeNode::searchTextureNodeChard(root.get(), std::string("K1"))), (std::vector<std::string>{"T"}));
    EXPECT_TRUE(MorvelaTreeNode::searchTextureNodeChard(root.get(), std::string("K2")).empty());
}
