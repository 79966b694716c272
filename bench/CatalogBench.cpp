// The catalog start-up from the device cache: three cached lists (textures, objects,
// other objects) read and analysed into their trees, against a hand-written reference
// in the same run: simdjson's on-demand parser into plain structs, a stable sort of the
// items by the same keys, and the parent lookup through a hash map.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/CatalogLists.h"
#include "platform/culture/Culture.h"
#include "platform/storage/DataFolder.h"

namespace {

namespace fs = std::filesystem;

// One list of n entries: n / 50 categories, n / 10 sub-categories below them, and items
// below the sub-categories, half of them naming their parent by its English key.
std::string MakeList(int n, bool textures, unsigned seed) {
    // The generator is seeded by the caller and drawn from in a fixed order, so the same n, kind
    // and seed give the same text on each run.
    std::mt19937 random(seed);
    // At least one category and one sub-category exist even for a tiny n, which keeps the modulo
    // operations below from dividing by zero. For n = 500 there are 10 categories, 50
    // sub-categories and 440 items.
    const int categories = std::max(1, n / 50);
    const int subs = std::max(1, n / 10);
    std::string out = "[";
    auto entry = [&](const std::string& body) {
        // A size above 1 means that something already follows the opening bracket, so the first
        // entry gets no comma before it.
        if (out.size() > 1) out += ",\n";
        out += "{" + body + "}";
    };
    for (int c = 0; c < categories; ++c)
        entry("\"ID\": \"CAT" + std::to_string(c) + "\", \"ID_EN\": \"CAT_EN" + std::to_string(c) +
              "\", \"Name\": \"Kategori " + std::to_string(c) + "\", \"Type\": \"category\", \"PreviewURL\": \"p\"");
    for (int s = 0; s < subs; ++s)
        entry("\"ID\": \"SUB" + std::to_string(s) + "\", \"ID_EN\": \"SUB_EN" + std::to_string(s) + "\", \"parent\": \"CAT" +
              std::to_string(random() % categories) + "\", \"Name\": \"Alt " + std::to_string(s) +
              "\", \"Type\": \"subcategory\"");
    for (int i = categories + subs; i < n; ++i) {
        const int parent = static_cast<int>(random() % subs);
        const std::string name = "Ürün " + std::to_string(random() % 100000);
        // An odd i names the parent by its ID and an even i by its English key, so a lookup must
        // know both. Order has just 20 different values, which makes ties common and brings the
        // second sort key into play.
        entry("\"ID\": \"IT" + std::to_string(i) + "\", \"ID_EN\": \"IT_EN" + std::to_string(i) + "\", \"Name\": \"" + name +
              "\", \"Name_EN\": \"Item\", \"parent\": \"" + (i % 2 ? "SUB" : "SUB_EN") + std::to_string(parent) +
              "\", \"Type\": \"" + (textures ? "textureItem" : "item") + "\", \"ObjectURL\": \"pkg" + std::to_string(i) +
              "\", \"PreviewURL\": \"pv" + std::to_string(i) + "\", \"Version\": 1, \"Order\": " +
              std::to_string(random() % 20) + (textures ? ", \"ChardCode\": \"K1\", \"Textures\": 3" : ", \"Layer\": \"0\""));
    }
    return out + "]";
}

// Owns a temporary folder holding one generated file per catalog list; the folder goes when the
// object does. The entry count is part of the folder name, so the sizes don't overwrite each
// other.
struct CachedLists {
    fs::path folder;
    explicit CachedLists(int n) {
        folder = fs::temp_directory_path() / ("morvela-catalog-bench-" + std::to_string(n));
        fs::create_directories(folder);
        unsigned seed = 1;
        for (const auto& list : catalog::CatalogLists()) {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before anything reads it. Each list gets its own seed and so its own
            // random choices.
            std::ofstream(folder / list.cacheFile) << MakeList(n, list.kind == catalog::ListKind::Texture, seed++);
        }
    }
    ~CachedLists() { fs::remove_all(folder); }
};

// Generates the files for a size on first request and keeps them until the program ends, so both
// benchmarks read the same input. Callers keep the returned reference, which stays valid because
// the map holds pointers and never drops an entry.
const CachedLists& Lists(int n) {
    static std::map<int, std::unique_ptr<CachedLists>> made;
    auto& slot = made[n];
    if (!slot) slot = std::make_unique<CachedLists>(n);
    return *slot;
}

// Times reading the files as well as analysing them, since both happen inside the loop. One
// iteration handles all the catalog lists, while the complexity is given in entries per list.
void BM_CatalogStartUpFromCache(benchmark::State& state) {
    platform::Culture::SetCurrent("");
    const CachedLists& lists = Lists(static_cast<int>(state.range(0)));
    std::size_t nodes = 0;
    for (auto _ : state) {
        for (const auto& list : catalog::CatalogLists()) {
            auto text = platform::DataFolder::ReadText(lists.folder / list.cacheFile);
            // A new root and orphan list for each text, so no nodes pile up from one list or
            // iteration to the next.
            auto root = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
            std::vector<platform::Ref<platform::GameObject>> orphans;
            catalog::TreeTarget target{root.get(), {}, {}, &orphans};
            if (!catalog::JsonAnalyzer(*text, list.kind, target)) state.SkipWithError("list not read");
            nodes += root->Count();
            benchmark::DoNotOptimize(root);
        }
    }
    benchmark::DoNotOptimize(nodes);
    state.SetComplexityN(state.range(0));
}

// The reference: every key of the texts into plain structs, the same sort keys (plain
// byte order, where the start-up collates by the culture), a hash map from ID and English
// key to the entry, children as index lists.
struct PlainEntry {
    // The strings are copies, because the views simdjson returns point into a parser buffer that
    // the next document reuses. A key absent from an entry leaves its string empty or its number
    // 0.
    std::string id, idEn, name, nameEn, type, parent, objectUrl, previewUrl, chardCode, layer;
    int64_t order = 0, version = 0, textures = 0;
    // Positions in the entries vector. They stay valid because the entries themselves are not
    // moved after parsing; the sort reorders a separate list of indexes.
    std::vector<std::size_t> children;
};

void BM_ReferenceSimdjsonSortHashMap(benchmark::State& state) {
    const CachedLists& lists = Lists(static_cast<int>(state.range(0)));
    // Kept outside the loop so that its buffers are reused from one document to the next.
    simdjson::ondemand::parser parser;
    std::size_t linked = 0;
    for (auto _ : state) {
        for (const auto& list : catalog::CatalogLists()) {
            auto text = platform::DataFolder::ReadText(lists.folder / list.cacheFile);
            // simdjson needs spare bytes after the end of the text; this copy provides them, and
            // its cost is part of the measured time.
            simdjson::padded_string padded(*text);
            std::vector<PlainEntry> entries;
            auto doc = parser.iterate(padded);
            for (auto value : doc.get_array()) {
                PlainEntry e;
                // On-demand values are read in one forward pass, so each field is tested against
                // the known keys as it comes up instead of being looked up by name.
                for (auto field : value.get_object()) {
                    std::string_view key = field.unescaped_key().value();
                    auto v = field.value();
                    if (key == "ID") e.id = std::string(v.get_string().value());
                    else if (key == "ID_EN") e.idEn = std::string(v.get_string().value());
                    else if (key == "Name") e.name = std::string(v.get_string().value());
                    else if (key == "Type") e.type = std::string(v.get_string().value());
                    else if (key == "parent") e.parent = std::string(v.get_string().value());
                    else if (key == "ObjectURL") e.objectUrl = std::string(v.get_string().value());
                    else if (key == "PreviewURL") e.previewUrl = std::string(v.get_string().value());
                    else if (key == "Order") e.order = v.get_int64().value();
                    else if (key == "Version") e.version = v.get_int64().value();
                    else if (key == "Name_EN") e.nameEn = std::string(v.get_string().value());
                    else if (key == "ChardCode") e.chardCode = std::string(v.get_string().value());
                    else if (key == "Layer") e.layer = std::string(v.get_string().value());
                    else if (key == "Textures") e.textures = v.get_int64().value();
                }
                entries.push_back(std::move(e));
            }
            // Categories and sub-categories keep their file order and go in ahead of the rest, so
            // that the items find their parents already registered. Only the rest is sorted.
            std::vector<std::size_t> first, later;
            for (std::size_t i = 0; i < entries.size(); ++i)
                (entries[i].type == "category" || entries[i].type == "subcategory" ? first : later).push_back(i);
            const auto kind = list.kind;
            std::stable_sort(later.begin(), later.end(), [&](std::size_t a, std::size_t b) {
                const auto &x = entries[a], &y = entries[b];
                if (kind == catalog::ListKind::Texture) return x.name < y.name;
                if (kind == catalog::ListKind::OtherObject) return x.id < y.id;
                // Higher Order comes first and equal ones go by name: (5, "B"), (5, "A"), (7, "C")
                // become C, A, B.
                return x.order != y.order ? x.order > y.order : x.name < y.name;
            });
            std::unordered_map<std::string, std::size_t> byKey;
            std::vector<std::size_t> roots;
            // A category becomes a root, and another entry is attached to the parent found under
            // its key. An entry whose parent isn't registered yet is left out and not registered
            // itself, so entries naming it are left out too.
            auto insert = [&](std::size_t i) {
                const auto& e = entries[i];
                if (e.type == "category") roots.push_back(i);
                else if (auto found = byKey.find(e.parent); found != byKey.end()) entries[found->second].children.push_back(i), ++linked;
                else return;
                // try_emplace keeps the entry already stored under a key, so the first of two
                // duplicates stays the one that children attach to.
                byKey.try_emplace(e.id, i);
                byKey.try_emplace(e.idEn, i);
            };
            for (auto i : first) insert(i);
            for (auto i : later) insert(i);
            benchmark::DoNotOptimize(roots);
        }
    }
    benchmark::DoNotOptimize(linked);
    state.SetComplexityN(state.range(0));
}

}  // namespace

// Both benchmarks take the same sizes, so their times and their fitted n log n coefficients can be
// set side by side.
BENCHMARK(BM_CatalogStartUpFromCache)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ReferenceSimdjsonSortHashMap)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
