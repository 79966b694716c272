// The side panel's searches over the three catalog trees of 5,000 entries each (50
// categories, 500 sub-categories, 4,450 leaves), for a word that a given share of the
// leaves carry: every hit's card made from its template and filled, the first 15 shown,
// as the panel does, against a reference row of the tree walks alone in the same run;
// the walks against a plain scan of the same texts folded once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"

using namespace platform;

namespace {

using Record = Assets::HOQIntegration::DataModel::NodeObject;
using TextureRecord = Assets::HOQIntegration::DataModel::Node;

// kEntries counts all nodes below the root: 50 categories with 10 sub-categories each, and 5000 -
// 50 - 500 = 4,450 leaves.
constexpr int kCategories = 50, kSubs = 500, kEntries = 5000;

// Builds a card outside any scene, with one child named "Text" that has a Text component and one
// named "Texture" that has none. Product and texture cards differ only in the properties component
// added last. The caller owns the result.
std::unique_ptr<GameObject> CardTemplate(const std::string& name, bool texture) {
    auto card = GameObject::CreateDetached(name);
    card->AddComponent<RectTransform>();
    for (const char* child : {"Text", "Texture"}) {
        auto c = GameObject::CreateDetached(child);
        c->AddComponent<RectTransform>();
        if (std::string(child) == "Text") c->AddComponent<Text>();
        card->AddDetachedChild(std::move(c));
    }
    if (texture) card->AddComponent<TextureProperties>();
    else card->AddComponent<ObjectProperties>();
    return card;
}

// A tree whose every share-th leaf carries "Koltuk" in its name.
std::shared_ptr<MorvelaTreeNode> Tree(GameObject* item, bool texture, int share) {
    // The categories and sub-categories come first, and the sub-categories are also collected in
    // one flat list so that the leaves can be dealt out over all of them.
    auto root = std::make_shared<MorvelaTreeNode>(std::string(), nullptr);
    std::vector<std::shared_ptr<MorvelaTreeNode>> subs;
    for (int c = 0; c < kCategories; ++c) {
        auto category = std::make_shared<MorvelaTreeNode>("CAT" + std::to_string(c), nullptr);
        root->Add(category);
        for (int s = 0; s < kSubs / kCategories; ++s) {
            auto sub = std::make_shared<MorvelaTreeNode>("SUB" + std::to_string(c) + "-" + std::to_string(s), nullptr);
            category->Add(sub);
            subs.push_back(sub);
        }
    }
    for (int i = 0; i < kEntries - kCategories - kSubs; ++i) {
        const std::string id = "IT" + std::to_string(i);
        // Only the name can match the searched word, because the ids and package names never
        // contain it. With a share of 10, leaves 0, 10, 20 and so on are hits.
        const std::string name = (i % share == 0 ? "Koltuk " : "Sandalye ") + std::to_string(i);
        std::shared_ptr<MorvelaTreeNode> leaf;
        // A leaf carries one of two record types, and the matching search reads that type. The
        // texture flag must therefore agree with the tree's place in the catalog.
        if (texture) {
            auto r = std::make_shared<TextureRecord>();
            r->ID = id;
            r->Name = name;
            r->ObjectURL = "pkg" + std::to_string(i);
            leaf = std::make_shared<MorvelaTreeNode>(id, item, r);
        } else {
            auto r = std::make_shared<Record>();
            r->ID = id;
            r->Name = name;
            r->ObjectURL = "pkg" + std::to_string(i);
            r->Layer = "0";
            leaf = std::make_shared<MorvelaTreeNode>(id, item, r);
        }
        // The leaves go round the sub-categories in turn: leaf 0 and leaf 500 both land in the
        // first one. With 4,450 leaves, the first 450 sub-categories get 9 each and the last 50
        // get 8.
        subs[static_cast<size_t>(i) % subs.size()]->Add(leaf);
    }
    return root;
}

// Holds what the searches need: the card templates, the three trees, the content objects that
// receive the cards, and the text with the word. The trees get bare pointers to the templates,
// which stay owned here, so a Screen has to live for as long as its trees are searched.
struct Screen {
    std::unique_ptr<GameObject> productCard = CardTemplate("ObjectItem", false);
    std::unique_ptr<GameObject> textureCard = CardTemplate("TextureItem", true);
    CatalogActivationSystem* catalog = nullptr;
    GUIScript* gui = nullptr;
    Text* criteria = nullptr;

    explicit Screen(int share) {
        GameObject* scripts = GameObject::Create("SCRIPTS");
        catalog = scripts->AddComponent<CatalogActivationSystem>();
        // Both scripts are disabled; the benchmarks call the search and the tree walks themselves.
        catalog->SetEnabled(false);
        gui = scripts->AddComponent<GUIScript>();
        gui->SetEnabled(false);
        // The two product trees are separate but equal, and both use the same card template.
        catalog->MorvelaObjectLibraryTree = Tree(productCard.get(), false, share);
        catalog->MorvelaOtherObjectLibraryTree = Tree(productCard.get(), false, share);
        catalog->MorvelaTextureLibraryTree = Tree(textureCard.get(), true, share);
        catalog->objectContentGO = GameObject::Create("ObjectContent");
        catalog->otherObjectContentGO = GameObject::Create("OtherObjectContent");
        catalog->textureContentGO = GameObject::Create("TextureContent");
        criteria = GameObject::Create("SearchText")->AddComponent<Text>();
        // Written in lower case while the leaves carry "Koltuk", so there are hits only when the
        // search ignores letter case.
        criteria->text = "koltuk";
    }
};

// share: one leaf in share carries the word.
void BM_SidePanelSearch(benchmark::State& state) {
    Engine engine;
    // Declared after the engine, so it is destroyed first and the templates go while the engine
    // still exists.
    std::unique_ptr<Screen> screen;
    // The objects are created inside the scene's load callback, so they belong to the loaded
    // scene. The share comes from the benchmark's argument.
    engine.Scenes().Register(0, "bench", [&](Scene&) { screen = std::make_unique<Screen>(static_cast<int>(state.range(0))); });
    engine.Scenes().LoadScene(0);
    // One frame runs before the timing, so the work of the first frame after loading isn't charged
    // to the first search.
    engine.Step(1.f / 60);
    std::size_t hits = 0;
    for (auto _ : state) {
        screen->gui->SearchObject(screen->criteria);
        screen->gui->SearchOtherObject(screen->criteria);
        screen->gui->SearchTexture(screen->criteria);
        // The clean-up frame is left out of the time, so a result covers the three searches and
        // the cards they make.
        state.PauseTiming();
        // The cards of the search before go at the end of the frame.
        engine.Step(1.f / 60);
        // Counted after the frame, when the previous search's cards are gone; before it, the old
        // and the new cards could be counted together.
        hits = static_cast<std::size_t>(screen->catalog->objectContentGO->transform()->childCount());
        state.ResumeTiming();
    }
    state.counters["hits per tree"] = static_cast<double>(hits);
}

// The same three searches without the cards, so the difference from BM_SidePanelSearch is what
// making and filling the cards costs.
void BM_SidePanelTreeWalk(benchmark::State& state) {
    Engine engine;
    std::unique_ptr<Screen> screen;
    engine.Scenes().Register(0, "bench", [&](Scene&) { screen = std::make_unique<Screen>(static_cast<int>(state.range(0))); });
    engine.Scenes().LoadScene(0);
    engine.Step(1.f / 60);
    const MorvelaTreeNode::Text word = std::string("koltuk");
    std::size_t hits = 0;
    for (auto _ : state) {
        auto a = MorvelaTreeNode::searchObjectNode(screen->catalog->MorvelaObjectLibraryTree.get(), word);
        auto b = MorvelaTreeNode::searchObjectNode(screen->catalog->MorvelaOtherObjectLibraryTree.get(), word);
        auto c = MorvelaTreeNode::searchTextureNode(screen->catalog->MorvelaTextureLibraryTree.get(), word);
        // One tree's count is enough, since all three are built with the same share and hold hits
        // at the same leaf numbers.
        hits = a.size();
        benchmark::DoNotOptimize(b.data());
        benchmark::DoNotOptimize(c.data());
    }
    state.counters["hits per tree"] = static_cast<double>(hits);
}

// The first walk after the culture changed, which folds every leaf's texts again.
void BM_SidePanelTreeWalkAfterCultureChange(benchmark::State& state) {
    Engine engine;
    std::unique_ptr<Screen> screen;
    engine.Scenes().Register(0, "bench", [&](Scene&) { screen = std::make_unique<Screen>(static_cast<int>(state.range(0))); });
    engine.Scenes().LoadScene(0);
    engine.Step(1.f / 60);
    const MorvelaTreeNode::Text word = std::string("koltuk");
    bool turkish = false;
    for (auto _ : state) {
        // Switching on each pass makes every walk the first one after a change; with a fixed
        // culture only the first pass would have to fold the texts. The word has no letter i,
        // whose upper and lower case pair differently in Turkish, so the hits are the same under
        // both cultures.
        turkish = !turkish;
        Culture::SetCurrent(turkish ? "tr-TR" : "");
        auto a = MorvelaTreeNode::searchObjectNode(screen->catalog->MorvelaObjectLibraryTree.get(), word);
        auto b = MorvelaTreeNode::searchObjectNode(screen->catalog->MorvelaOtherObjectLibraryTree.get(), word);
        auto c = MorvelaTreeNode::searchTextureNode(screen->catalog->MorvelaTextureLibraryTree.get(), word);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::DoNotOptimize(c.data());
    }
    // The culture is shared by the whole process, so it is set back before other benchmarks run.
    Culture::SetCurrent("");
}

// The reference: the same texts of every leaf (ID, Name, ID_EN, Name_EN, those present)
// folded once into one flat list, scanned in order for the folded word.
void BM_ReferenceFoldedTextScan(benchmark::State& state) {
    Engine engine;
    std::unique_ptr<Screen> screen;
    engine.Scenes().Register(0, "bench", [&](Scene&) { screen = std::make_unique<Screen>(static_cast<int>(state.range(0))); });
    engine.Scenes().LoadScene(0);
    engine.Step(1.f / 60);
    const Culture& culture = Culture::Current();
    std::vector<std::string> texts;
    // leafEnd[i] is the index just past the last text of leaf i, so a leaf's texts start where
    // those of the leaf before it end. With two texts a leaf, the ends are 2, 4, 6 and so on.
    std::vector<std::size_t> leafEnd;
    std::vector<MorvelaTreeNode*> leaves;
    for (const auto* tree : {screen->catalog->MorvelaObjectLibraryTree.get(), screen->catalog->MorvelaOtherObjectLibraryTree.get(),
                             screen->catalog->MorvelaTextureLibraryTree.get()})
        for (MorvelaTreeNode* leaf : MorvelaTreeNode::getAllItems(tree)) {
            auto add = [&](const MorvelaTreeNode::Text& t) {
                // Absent texts are left out, so leaves may have different numbers of entries, and
                // an empty range between two ends is allowed.
                if (t) texts.push_back(culture.FoldCase(*t));
            };
            add(leaf->ID);
            // A leaf has either a product record or a texture record, so one of these two lines
            // adds nothing.
            if (leaf->NodeObject) add(leaf->NodeObject->Name), add(leaf->NodeObject->ID_EN), add(leaf->NodeObject->Name_EN);
            if (leaf->Node) add(leaf->Node->Name), add(leaf->Node->ID_EN), add(leaf->Node->Name_EN);
            leafEnd.push_back(texts.size());
            leaves.push_back(leaf);
        }
    std::size_t hits = 0;
    for (auto _ : state) {
        // The word is folded inside the loop because it is new for each search, whereas the texts
        // are folded once beforehand.
        const std::string word = culture.FoldCase("koltuk");
        std::vector<MorvelaTreeNode*> found;
        std::size_t t = 0;
        // The step sets t to the end of the current leaf before moving to the next one. This is
        // needed after a hit, which can leave t in the middle of a leaf: a hit on the first of two
        // texts stops at t = 0, and the step takes it to 2.
        for (std::size_t i = 0; i < leaves.size(); t = leafEnd[i++])
            for (; t < leafEnd[i]; ++t)
                if (texts[t].find(word) != std::string::npos) {
                    found.push_back(leaves[i]);
                    // A leaf counts once, even when several of its texts contain the word.
                    break;
                }
        // The list covers three trees with equal hits: at a share of 100 it finds 135 leaves,
        // which is 45 a tree.
        hits = found.size() / 3;
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits per tree"] = static_cast<double>(hits);
}

}  // namespace

// One leaf in 100, in 10 and in 2 carries the word: 45, 445 and 2,225 hits a tree.
BENCHMARK(BM_SidePanelSearch)->Arg(100)->Arg(10)->Arg(2)->Unit(benchmark::kMillisecond);
// The walk and the scan take the same shares as the search, so rows with equal arguments can be
// compared directly.
BENCHMARK(BM_SidePanelTreeWalk)->Arg(100)->Arg(10)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceFoldedTextScan)->Arg(100)->Arg(10)->Arg(2)->Unit(benchmark::kMillisecond);
// Run at one share only, to be set against the plain walk with the same argument; the difference
// is the cost of folding the texts again.
BENCHMARK(BM_SidePanelTreeWalkAfterCultureChange)->Arg(10)->Unit(benchmark::kMillisecond);
