// The side panel's searches keep each leaf's texts folded; their hits must stay those of
// a case-blind comparison of every text at every search, in the walk's order.
#include <gtest/gtest.h>

#include "catalog/MorvelaTreeNode.h"
#include "platform/culture/Culture.h"

using Assets::HOQIntegration::DataModel::Node;
using Assets::HOQIntegration::DataModel::NodeObject;
using Text = MorvelaTreeNode::Text;

namespace {

struct Words {
    Text id, name, idEn, nameEn;
};

// Names, English keys and IDs in either case, with the Turkish letters.
const Words kLeaves[] = {
    {"IŞIK-01", "Işık Lamba", "LAMP", "Lighting"},
    {"izmir-02", "İZMİR Koltuğu", "IZMIR_SOFA", "Izmir sofa"},
    {"ILIK", "ılık Yastık", std::nullopt, std::nullopt},
    {"SEZ-03", "ŞEZLONG", "LOUNGER", std::nullopt},
    {"sal", "şal perde", std::nullopt, "Shawl curtain"},
    {"GOGUS", "Göğüs Minderi", "CUSHION", std::nullopt},
    {"cicek-1", "ÇİÇEK Vazo", "VASE", "Flower vase"},
    {"CICEK-2", "çiçek desenli kumaş", std::nullopt, std::nullopt},
    {"UTU", "Ütü Masası", "IRONING_BOARD", std::nullopt},
    {"ORGU", "ÖRGÜ Puf", "KNIT_POUF", "Knit pouf"},
    {"KIRMIZI-1", "Kırmızı Halı", std::nullopt, std::nullopt},
    {"kirmizi-2", "KIRMIZI HALI", std::nullopt, std::nullopt},
    {"IST-1", "istanbul", "ISTANBUL", std::nullopt},
    {"IST-2", "İstanbul", std::nullopt, std::nullopt},
    {"IST-3", "ISTANBUL", std::nullopt, std::nullopt},
    {"IST-4", "i\u0307stanbul", std::nullopt, std::nullopt},  // i and a combining dot
    {"CAFE-1", "Caf\u00e9", std::nullopt, std::nullopt},
    {"CAFE-2", "CAFE\u0301", std::nullopt, std::nullopt},  // E and a combining acute
    {std::nullopt, "Adsız ürün", std::nullopt, std::nullopt},
    {"BOS", std::nullopt, std::nullopt, std::nullopt},
};

const char* const kQueries[] = {
    "ı", "I", "i", "İ", "işık", "IŞIK", "ışık", "ISIK", "kırmızı", "KIRMIZI", "kirmizi", "KİRMİZİ", "halı", "HALI",
    "ş", "Ş", "şal", "ŞAL", "ğ", "Ğ", "göğüs", "GÖĞÜS", "ç", "Ç", "çiçek", "ÇİÇEK", "ÇIÇEK", "ü", "Ü", "ütü",
    "ÜTÜ", "ö", "Ö", "örgü", "ÖRGÜ", "istanbul", "İSTANBUL", "ISTANBUL", "ıstanbul", "i\u0307", "café", "CAFÉ",
    "e\u0301", "izmir", "İZMİR", "IZMIR", "lamp", "LIGHTING", "ürün", "Ü-", "", "-0", "bos",
};

// Two categories of sub-categories; leaves spread over them, each list's own record kind.
std::shared_ptr<MorvelaTreeNode> Tree(bool texture) {
    auto root = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
    std::vector<std::shared_ptr<MorvelaTreeNode>> subs;
    for (const char* c : {"KUMAŞLAR", "Işıklar"}) {
        auto category = std::make_shared<MorvelaTreeNode>(std::string(c), MorvelaTreeNode::Template());
        root->Add(category);
        for (const char* s : {"-ı", "-i"}) {
            auto sub = std::make_shared<MorvelaTreeNode>(std::string(c) + s, MorvelaTreeNode::Template());
            category->Add(sub);
            subs.push_back(sub);
        }
    }
    std::size_t i = 0;
    for (const Words& w : kLeaves) {
        std::shared_ptr<MorvelaTreeNode> leaf;
        if (texture) {
            auto r = std::make_shared<Node>();
            r->ID = w.id, r->Name = w.name, r->ID_EN = w.idEn, r->Name_EN = w.nameEn;
            leaf = std::make_shared<MorvelaTreeNode>(w.id, MorvelaTreeNode::Template(), r);
        } else {
            auto r = std::make_shared<NodeObject>();
            r->ID = w.id, r->Name = w.name, r->ID_EN = w.idEn, r->Name_EN = w.nameEn;
            r->SecondID = "-" + std::to_string(i);  // the leaf without an ID is stored under it
            leaf = std::make_shared<MorvelaTreeNode>(w.id, MorvelaTreeNode::Template(), r);
        }
        subs[i++ % subs.size()]->Add(leaf);
    }
    return root;
}

// The search as it was: every text compared case-blind by the culture at every leaf,
// leaves in the walk's order (last child first).
std::vector<MorvelaTreeNode*> ComparingSearch(const MorvelaTreeNode* root, const Text& word, bool texture) {
    std::vector<MorvelaTreeNode*> out;
    std::vector<const MorvelaTreeNode*> stack{root};
    while (!stack.empty()) {
        const MorvelaTreeNode* top = stack.back();
        stack.pop_back();
        if (top->Count() > 0) {
            for (const auto& [key, child] : *top) stack.push_back(child.get());
            continue;
        }
        auto has = [&](const Text& t) { return MorvelaTreeNode::ContainsCaseInsensitive(t, word); };
        bool hit = has(top->ID);
        if (texture && top->Node) hit = hit || has(top->Node->Name) || has(top->Node->ID_EN) || has(top->Node->Name_EN);
        if (!texture && top->NodeObject)
            hit = hit || has(top->NodeObject->Name) || has(top->NodeObject->ID_EN) || has(top->NodeObject->Name_EN);
        if (hit) out.push_back(const_cast<MorvelaTreeNode*>(top));
    }
    return out;
}

std::vector<MorvelaTreeNode*> Search(const MorvelaTreeNode* root, const Text& word, bool texture) {
    return texture ? MorvelaTreeNode::searchTextureNode(root, word) : MorvelaTreeNode::searchObjectNode(root, word);
}

std::vector<std::string> Ids(const std::vector<MorvelaTreeNode*>& nodes) {
    std::vector<std::string> out;
    for (auto* n : nodes) out.push_back(n->ID.value_or("<none>"));
    return out;
}

struct CultureScope {
    ~CultureScope() { platform::Culture::SetCurrent(""); }
};

}  // namespace

TEST(CatalogSearchTest, HitsAndTheirOrderAreThoseOfComparingEveryTextUnderEachCulture) {
    CultureScope restore;
    const auto objects = Tree(false);
    const auto textures = Tree(true);
    // Back and forth, so that texts folded for one culture are not kept for the other.
    for (const char* culture : {"", "tr-TR", "", "tr-TR"}) {
        platform::Culture::SetCurrent(culture);
        for (bool texture : {false, true}) {
            const MorvelaTreeNode* root = texture ? textures.get() : objects.get();
            for (const char* query : kQueries) {
                SCOPED_TRACE(std::string("culture [") + culture + "] query [" + query + "]" + (texture ? " textures" : ""));
                const Text word = std::string(query);
                EXPECT_EQ(Search(root, word, texture), ComparingSearch(root, word, texture));
            }
            EXPECT_TRUE(Search(root, std::nullopt, texture).empty());
        }
    }
}

TEST(CatalogSearchTest, TurkishLettersPairUpOnlyUnderTheTurkishCulture) {
    CultureScope restore;
    const auto tree = Tree(false);
    struct Case {
        const char* culture;
        const char* query;
        std::vector<std::string> hits;
    } cases[] = {
        // The walk takes the last child first: leaves of the last sub-category first.
        {"tr-TR", "kirmizi", {"kirmizi-2"}},             // only the ID: "ı" is not "i" in Turkish
        {"", "kirmizi", {"kirmizi-2", "KIRMIZI-1"}},     // dotless and dotted i alike
        {"tr-TR", "KIRMIZI", {"kirmizi-2", "KIRMIZI-1"}},
        {"tr-TR", "istanbul", {"IST-2", "IST-1"}},  // İ and i; not I, nor i with a combining dot
        {"tr-TR", "ıstanbul", {"IST-3", "IST-1"}},  // I (the English key of IST-1 too)
        {"", "ıstanbul", {"IST-3", "IST-2", "IST-1"}},
        {"tr-TR", "ÇİÇEK", {"CICEK-2", "cicek-1"}},
        {"tr-TR", "ÇIÇEK", {}},
        {"tr-TR", "göğüs", {"GOGUS"}},
        {"tr-TR", "ŞAL", {"sal"}},
        {"tr-TR", "café", {"CAFE-2", "CAFE-1"}},  // composed and combining acute alike
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("culture [") + c.culture + "] query [" + c.query + "]");
        platform::Culture::SetCurrent(c.culture);
        EXPECT_EQ(Ids(MorvelaTreeNode::searchObjectNode(tree.get(), std::string(c.query))), c.hits);
    }
}

TEST(CatalogSearchTest, ARecordPutInPlaceOfAnotherIsSearchedByItsOwnTexts) {
    const auto tree = Tree(false);
    const std::string word = "KOLTUĞ";
    auto hits = MorvelaTreeNode::searchObjectNode(tree.get(), word);
    ASSERT_EQ(Ids(hits), (std::vector<std::string>{"izmir-02"}));
    auto other = std::make_shared<NodeObject>(*hits.front()->NodeObject);
    other->Name = "Berjer";
    hits.front()->NodeObject = other;
    EXPECT_TRUE(MorvelaTreeNode::searchObjectNode(tree.get(), word).empty());
    EXPECT_EQ(Ids(MorvelaTreeNode::searchObjectNode(tree.get(), std::string("BERJER"))),
              (std::vector<std::string>{"izmir-02"}));
}
