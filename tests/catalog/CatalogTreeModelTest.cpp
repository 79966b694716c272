// The start-up's trees against a plain model of the rules, on lists made at random with
// clashing IDs, parents by ID or English key, parents listed late or missing, and names
// that differ only by Turkish letters and their case.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "catalog/CatalogLists.h"
#include "platform/culture/Culture.h"
#include "platform/json/JsonWriter.h"

using catalog::ListKind;

namespace {

using Text = std::optional<std::string>;

// A missing field and an empty one are different cases in the tree rules, so the texts an entry
// may lack are optional.
struct Entry {
    Text id, idEn, name, type, parent, secondId;
    int order = 0;
    std::string mark;  // PreviewURL: which entry a node holds
};

// The model: nodes in a plain tree, found by a depth-first walk.
struct ModelNode {
    Text id;
    // Null only in the root. Elsewhere it points into the list given to BuildModel, which must
    // outlive the model.
    const Entry* entry = nullptr;
    std::vector<std::pair<std::string, std::unique_ptr<ModelNode>>> children;

    // The node is tested before its children, and those in the order they were added, so the first
    // depth-first match wins when IDs clash. A missing text matches the first node without an ID
    // or without an English key.
    ModelNode* Find(const Text& s) {
        if (id == s || (entry && entry->idEn == s)) return this;
        for (auto& [key, child] : children)
            if (ModelNode* hit = child->Find(s)) return hit;
        return nullptr;
    }
    bool Has(const std::string& key) const {
        return std::any_of(children.begin(), children.end(), [&](const auto& c) { return c.first == key; });
    }
    // A free ID becomes the key. If it is taken, an object falls back to ID plus second code and a
    // texture is dropped. Three objects with ID I3 and second code -1 give I3, I3-1 and nothing.
    // Both stored nodes keep the ID I3, so Find does not know the joined key.
    void Add(const Entry& e, bool objects) {
        std::string key;
        if (e.id && !Has(*e.id)) key = *e.id;
        else if (!objects || Has(key = e.id.value_or("") + e.secondId.value_or(""))) return;
        auto node = std::make_unique<ModelNode>();
        node->id = e.id;
        node->entry = &e;
        children.emplace_back(key, std::move(node));
    }
};

// Returns how many items found no parent. Categories and subcategories go in first, in list order,
// so an item may be listed before its parent, but a subcategory may not.
std::size_t BuildModel(ModelNode& root, const std::vector<Entry>& list, ListKind kind) {
    const bool objects = kind != ListKind::Texture;
    const std::string itemType = objects ? "item" : "textureItem";
    std::size_t orphans = 0;
    auto insert = [&](const Entry& e) {
        if (!e.type) return;
        if (*e.type == "category") root.Add(e, objects);
        else if (*e.type == "subcategory" || *e.type == itemType) {
            // A subcategory without a parent disappears silently. An item that finds its parent
            // but is dropped for a taken key is no orphan either.
            if (ModelNode* p = root.Find(e.parent)) p->Add(e, objects);
            else if (*e.type == itemType) ++orphans;
        }
    };
    std::vector<const Entry*> later;
    for (const Entry& e : list) {
        if (e.type && (*e.type == "category" || *e.type == "subcategory")) insert(e);
        else later.push_back(&e);
    }
    const platform::Culture& culture = platform::Culture::Current();
    auto byText = [&](const Text& a, const Text& b) {
        return culture.CompareOptional(a ? std::optional<std::string_view>(*a) : std::nullopt,
                                       b ? std::optional<std::string_view>(*b) : std::nullopt) < 0;
    };
    // The order of insertion decides which of two clashing entries gets the plain ID, so equal
    // entries must keep their list order; an unstable sort would make the expected tree arbitrary.
    std::stable_sort(later.begin(), later.end(), [&](const Entry* a, const Entry* b) {
        if (kind == ListKind::Texture) return byText(a->name, b->name);
        if (kind == ListKind::OtherObject) return byText(a->id, b->id);
        // The higher Order goes first: 3 is placed before 0.
        if (a->order != b->order) return a->order > b->order;
        return byText(a->name, b->name);
    });
    for (const Entry* e : later) insert(*e);
    return orphans;
}

// Writes one line per node, parents before children, such as "1 I3-1 p7" for depth, key and entry.
// Equal outputs therefore mean the same nesting, sibling order and entry behind each key.
void Flatten(const ModelNode& n, int depth, std::vector<std::string>& out) {
    for (const auto& [key, child] : n.children) {
        out.push_back(std::to_string(depth) + " " + key + " " + child->entry->mark);
        Flatten(*child, depth + 1, out);
    }
}

void Flatten(const MorvelaTreeNode& n, int depth, std::vector<std::string>& out) {
    for (const auto& [key, child] : n) {
        const Text& mark = child->NodeObject ? child->NodeObject->PreviewURL : child->Node->PreviewURL;
        out.push_back(std::to_string(depth) + " " + key + " " + mark.value_or("?"));
        Flatten(*child, depth + 1, out);
    }
}

std::string ToJson(const std::vector<Entry>& list) {
    std::string out = "[";
    auto field = [&](const char* key, const Text& value) {
        if (!value) return;
        out += "\"";
        out += key;
        out += "\": ";
        platform::json::AppendQuoted(out, *value);
        out += ", ";
    };
    for (const Entry& e : list) {
        // More than the opening bracket means that an entry is already written.
        if (out.size() > 1) out += ",\n";
        out += "{";
        field("ID", e.id);
        field("ID_EN", e.idEn);
        field("Name", e.name);
        field("Type", e.type);
        field("parent", e.parent);
        field("SecondID", e.secondId);
        // These two are written for each entry, so the comma left by the last text is never
        // followed by the closing brace. The mark is p and digits and needs no quoting.
        out += "\"Order\": " + std::to_string(e.order) + ", \"PreviewURL\": \"" + e.mark + "\"}";
    }
    return out + "]";
}

std::vector<Entry> RandomList(std::mt19937& random, int n) {
    const char* names[] = {"ılık", "Ilık", "ılik", "İnce", "ince", "Ince", "Çay", "çay", "cay", "Şal", "sal", "şal",
                           "Göğüs", "gogus", "Ütü", "utu", "Örgü", "orgu", "Zeytin", "ahu", "Ahu", "Ahu ", "a-hu",
                           "", "10", "9", "ıi", "iı"};
    // Repeats act as weights. "Category" and "other" match no rule, so such entries must show up
    // neither in the tree nor among the orphans.
    const char* types[] = {"category", "subcategory", "subcategory", "item", "item", "item", "textureItem",
                           "textureItem", "textureItem", "Category", "other"};
    // The standard fixes the numbers mt19937 gives but not those of uniform_int_distribution, so
    // the plain remainder keeps the lists the same with each library.
    auto pick = [&](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    auto maybe = [&](Text t, int percentMissing) { return pick(100) < percentMissing ? std::nullopt : t; };
    std::vector<Entry> list;
    for (int i = 0; i < n; ++i) {
        Entry e;
        // Few IDs, so that they clash and their second codes come into play.
        e.id = maybe(std::string(i % 3 ? "I" : "ı") + std::to_string(pick(n / 3 + 1)), 3);
        e.idEn = maybe("EN" + std::to_string(pick(n / 3 + 1)), 50);
        e.name = maybe(std::string(names[pick(std::size(names))]), 10);
        e.type = maybe(std::string(types[pick(std::size(types))]), 3);
        // Half the parents are IDs and half English keys, and nothing makes sure that they exist.
        // With n = 20 the numbers run from 0 to 6.
        e.parent = maybe(pick(2) ? std::string(i % 3 ? "I" : "ı") + std::to_string(pick(n / 3 + 1))
                                 : "EN" + std::to_string(pick(n / 3 + 1)),
                         3);
        e.secondId = maybe("-" + std::to_string(pick(3)), 30);
        e.order = pick(4);
        e.mark = "p" + std::to_string(i);
        list.push_back(std::move(e));
    }
    return list;
}

}  // namespace

TEST(CatalogTreeModelTest, TreesFollowTheRulesOnRandomListsUnderEachCulture) {
    // A failed ASSERT returns from the test at once; the destructor puts the culture back then
    // too.
    struct Restore {
        ~Restore() { platform::Culture::SetCurrent(""); }
    } restore;
    std::mt19937 random(38);
    std::size_t depths[3] = {};
    for (int round = 0; round < 40; ++round) {
        // Set before the trees are built, because the model sorts by the culture current at that
        // moment.
        platform::Culture::SetCurrent(round % 2 ? "tr-TR" : "");
        const std::vector<Entry> list = RandomList(random, 20 + round * 10);
        const std::string json = ToJson(list);
        for (ListKind kind : {ListKind::Texture, ListKind::Object, ListKind::OtherObject}) {
            SCOPED_TRACE("round " + std::to_string(round) + " kind " + std::to_string(static_cast<int>(kind)));
            ModelNode model;
            // Empty, not missing: with a missing ID the root itself would match entries that have
            // no parent.
            model.id = std::string();
            const std::size_t modelOrphans = BuildModel(model, list, kind);
            std::vector<std::string> expected;
            Flatten(model, 0, expected);

            auto root = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
            std::vector<platform::Ref<platform::GameObject>> orphans;
            catalog::TreeTarget target{root.get(), {}, {}, &orphans};
            std::string error;
            ASSERT_TRUE(catalog::JsonAnalyzer(json, kind, target, &error)) << error;
            std::vector<std::string> built;
            Flatten(*root, 0, built);
            ASSERT_EQ(built, expected);
            EXPECT_EQ(orphans.size(), modelOrphans);
            // A line starts with its depth; a first digit of 2 or more counts in the last slot.
            for (const std::string& line : built) ++depths[std::min<std::size_t>(line[0] - '0', 2)];
        }
    }
    // The lists do build trees, three levels deep and more.
    EXPECT_GT(depths[0], 300u);
    // Without these floors the comparison could pass on trees that are empty or flat.
    EXPECT_GT(depths[1], 300u);
    EXPECT_GT(depths[2], 300u);
}
