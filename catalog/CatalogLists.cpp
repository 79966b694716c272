/*
 * Loads a store's catalog lists and turns each into a tree of categories, sub-categories and
 * items. DownloadCategories makes the trees, compares the stored version with the server's and
 * starts one routine per list, fed by the cache file or the server. Such a routine reads its JSON
 * a slice a frame into RecordBlocks, sorts the items and puts them in the tree through Insert;
 * JsonAnalyzer does this in one go. The routines share a StartUp, whose count falls to zero when
 * the last list has finished. Groupings go in before items, since an entry finds only a parent
 * already in the tree.
 */
#include "catalog/CatalogLists.h"

#include <algorithm>

#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/json/ListSlices.h"
#include "platform/json/RecordJson.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/web/WebRequest.h"
#include "projects/Repository.h"
#include "projects/WebServiceWrapper.h"

namespace catalog {

using Assets::HOQIntegration::DataModel::Node;
using Assets::HOQIntegration::DataModel::NodeObject;

const std::vector<CatalogList>& CatalogLists() {
    // Built once and kept until the program ends, so the references and pointers that ListOf and
    // DownloadCategories take into it stay valid.
    static const std::vector<CatalogList> lists{
        {ListKind::Texture, "standartpaketler/dokular.txt", "dokular.txt", "TextureCatalogDownloaded", "Texture"},
        {ListKind::Object, "standartpaketler/nesneler.txt", "nesneler.txt", "ObjectCatalogDownloaded", "Object"},
        {ListKind::OtherObject, "standartpaketler/diger.txt", "digernesneler.txt", "OtherObjectCatalogDownloaded",
         "OtherObject"},
    };
    return lists;
}

namespace {

// The match is exact, and a missing type is no grouping. Such a record is therefore sorted among
// the items; Insert then drops it, while ReadOrdered still hands it out.
bool IsGrouping(const std::optional<std::string>& type) {
    return type && (*type == "category" || *type == "subcategory");
}

// Places one record by its type. A record with no type, or with one that is none of the three
// known here, is dropped without a log line. The tree in the target must not be null: the callers
// test it first. Textures log their own ID when the parent is missing, objects log the parent's.
template <class Record>
void Insert(const std::shared_ptr<Record>& e, const char* itemType, bool logParentOfMissing, const TreeTarget& t) {
    const auto& type = e->Type;
    if (!type) return;
    auto missing = [&] {
        platform::Log::Info("catalog entry without its parent: " +
                            (logParentOfMissing ? e->parent.value_or("") : e->ID.value_or("")));
    };
    if (*type == "category") {
        t.tree->Add(std::make_shared<MorvelaTreeNode>(e->ID, t.category, e));
    } else if (*type == "subcategory") {
        // The parent must be in the tree by now. A sub-category listed ahead of its category is
        // left out, even if the category follows later in the list.
        if (MorvelaTreeNode* p = MorvelaTreeNode::findNode(t.tree, e->parent))
            p->Add(std::make_shared<MorvelaTreeNode>(e->ID, t.category, e));
        else
            missing();
    } else if (*type == itemType) {
        if (MorvelaTreeNode* p = MorvelaTreeNode::findNode(t.tree, e->parent)) {
            p->Add(std::make_shared<MorvelaTreeNode>(e->ID, t.item, e));
        } else {
            // It is the item template that joins the orphans, not the record, so two items without
            // parents add the same template twice.
            if (t.orphans) t.orphans->push_back(t.item);
            missing();
        }
    }
}

// The view points into the given string and copies nothing, so the string has to stay alive and
// unchanged as long as the view is used.
std::optional<std::string_view> View(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Stable order of the records by a text in the culture's order (a missing text first),
// through sort keys made once per record.
template <class Record, class Key>
void SortByText(std::vector<std::shared_ptr<Record>>& records, Key key) {
    std::vector<std::optional<std::string_view>> keys;
    keys.reserve(records.size());
    // The key function must return a reference to the record's own text. If it returned a copy,
    // the view would point into a temporary that is gone by the end of this statement.
    for (const auto& r : records) keys.push_back(View(key(*r)));
    std::vector<std::shared_ptr<Record>> sorted;
    sorted.reserve(records.size());
    // Only the handles move here. The records and their texts stay in place, so the remaining keys
    // still point at live strings. StableOrder gives positions in the old vector, which is why the
    // result is built in a second one.
    for (std::size_t i : platform::Culture::Current().StableOrder(keys)) sorted.push_back(std::move(records[i]));
    records = std::move(sorted);
}

// The records of one list. They stay where they were read, in blocks that never move, so
// a long list is not copied as it grows; each node's handle shares the whole list.
template <class Record>
struct RecordBlocks {
    static constexpr std::size_t kBlock = 64;
    std::vector<std::vector<Record>> blocks;

    // Opens a new block when there is none or the last one is full: 150 records give blocks of 64,
    // 64 and 22. The reserve is what keeps addresses fixed, as a block never grows past it, and
    // when the outer vector grows the inner ones are moved along with their buffers.
    Record& Next() {
        if (blocks.empty() || blocks.back().size() == kBlock) blocks.emplace_back().reserve(kBlock);
        return blocks.back().emplace_back();
    }
};

// Appends the list's records to the given blocks. Bad text leaves by exception, possibly with some
// records already appended, so callers read into fresh blocks and drop them on failure.
template <class Record>
void ReadList(std::string_view json, RecordBlocks<Record>& out) {
    using platform::json::Cursor;
    platform::json::ReadFromText(json, [&](Cursor& list, platform::json::ReadContext& ctx) {
        if (list.IsNull()) return;  // as an empty list
        platform::json::ArrayCursor entries(list, ctx);
        Cursor entry;
        for (std::size_t i = 0; entries.Next(entry); ++i) {
            // The position is on the context while the entry is read and comes off after it, so
            // the context holds one index per entry being read.
            ctx.PushIndex(i);
            platform::json::JsonType<Record>::ReadFresh(entry, out.Next(), ctx);
            ctx.Pop();
        }
    });
}

// By rank, highest first, then by name in the culture's order, stably: names are collated
// only within a rank, and the keys sit side by side rather than in the records.
void SortByRankThenName(std::vector<std::shared_ptr<NodeObject>>& records) {
    // The index ties a key to its record. The sort moves these small keys about and the handles
    // are moved just once, at the end.
    struct Key {
        std::int32_t order;
        std::optional<std::string_view> name;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) keys.push_back({records[i]->Order, View(records[i]->Name), i});
    const auto& culture = platform::Culture::Current();
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        // Rank decides first, and the larger one wins: B with 5, A with 3 and C with 5 come out as
        // B, C, A. The culture's comparison is not reached for entries of different rank.
        if (a.order != b.order) return a.order > b.order;
        return culture.CompareOptional(a.name, b.name) < 0;
    });
    std::vector<std::shared_ptr<NodeObject>> sorted;
    sorted.reserve(records.size());
    for (const Key& k : keys) sorted.push_back(std::move(records[k.index]));
    records = std::move(sorted);
}

// Texts' lengths as the lists' tools count them, in UTF-16 units.
std::size_t Utf16Length(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::size_t n = 0;
    for (unsigned char c : *text) {
        // Continuation bytes of UTF-8 (10xxxxxx) count nothing, so each character is counted at
        // its lead byte. A lead byte from 0xF0 up starts a four-byte character, which takes a
        // surrogate pair in UTF-16, hence 2. The three bytes of "aş" give 1 + 1 = 2.
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// Appends to the output without clearing it first, and touches it only after the whole text has
// read, so a refused text leaves it as it was. The sort sees just the records that are not
// groupings.
template <class Record, class Sort>
bool ReadOrdered(std::string_view json, std::vector<std::shared_ptr<Record>>& out, Sort sort, std::string* error) {
    auto records = std::make_shared<RecordBlocks<Record>>();
    try {
        ReadList(json, *records);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    std::vector<std::shared_ptr<Record>> later;
    for (auto& block : records->blocks)
        for (Record& r : block) {
            // This handle points at one record but shares ownership of all the blocks. Any handle
            // left alive keeps the whole list in memory, and no record is copied.
            std::shared_ptr<Record> shared(records, &r);
            if (IsGrouping(shared->Type)) out.push_back(std::move(shared));
            else later.push_back(std::move(shared));
        }
    sort(later);
    for (auto& r : later) out.push_back(std::move(r));
    return true;
}

// Goes through the records once, inserting groupings as they come and setting the rest aside, then
// sorts and inserts the rest. An item listed before its category still finds it, because by then
// all groupings have had their turn.
template <class Record, class Sort>
void InsertRecords(const std::shared_ptr<RecordBlocks<Record>>& records, const char* itemType, bool logParent,
                   const TreeTarget& target, Sort sort) {
    std::vector<std::shared_ptr<Record>> later;
    for (auto& block : records->blocks)
        for (Record& r : block) {
            std::shared_ptr<Record> shared(records, &r);
            if (IsGrouping(shared->Type)) Insert(shared, itemType, logParent, target);
            else later.push_back(std::move(shared));
        }
    sort(later);
    for (const auto& r : later) Insert(r, itemType, logParent, target);
}

// The record type picks between the two InsertList overloads when Analyse is compiled. Textures
// have a single order, so the kind is not needed here.
void InsertList(const std::shared_ptr<RecordBlocks<Node>>& records, ListKind, const TreeTarget& target) {
    InsertRecords<Node>(records, "textureItem", false, target, [](std::vector<std::shared_ptr<Node>>& r) {
        SortByText(r, [](const Node& n) -> const auto& { return n.Name; });
    });
}

void InsertList(const std::shared_ptr<RecordBlocks<NodeObject>>& records, ListKind kind, const TreeTarget& target) {
    using Objects = std::vector<std::shared_ptr<NodeObject>>;
    if (kind == ListKind::Object) {
        InsertRecords<NodeObject>(records, "item", true, target, [](Objects& r) { SortByRankThenName(r); });
    } else {
        InsertRecords<NodeObject>(records, "item", true, target, [](Objects& r) {
            SortByText(r, [](const NodeObject& n) -> const auto& { return n.ID; });
        });
    }
}

// Reads everything before the first insertion. A text that fails halfway therefore leaves the tree
// untouched.
template <class Record>
bool Analyse(std::string_view json, ListKind kind, const TreeTarget& target, std::string* error) {
    auto records = std::make_shared<RecordBlocks<Record>>();
    try {
        ReadList(json, *records);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    InsertList(records, kind, target);
    return true;
}

// The records of a list read a slice at a time into their blocks.
template <class Record>
struct BlockSink {
    // Not owned. AnalyseOverFrames holds the blocks in its own frame while the slices are read,
    // which keeps this pointer valid across the waits.
    RecordBlocks<Record>* records;
    void Read(platform::json::Cursor& c, platform::json::ReadContext& ctx) {
        platform::json::JsonType<Record>::ReadFresh(c, records->Next(), ctx);
    }
    void Clear() { records->blocks.clear(); }
};

// A frame's share of the insertion: comparisons of the sort, or entries put in the tree.
constexpr std::size_t kSortStepsPerFrame = std::size_t{1} << 16;
// 4096 entries a frame: a list of 10000 goes in as 4096, 4096 and 1808, with two waits between.
constexpr std::size_t kInsertsPerFrame = std::size_t{1} << 12;

// What an entry is sorted by: the objects by rank, highest first, then name; the others by
// one text (rank 0). A missing text comes first; equal keys keep the list's order.
struct SortKey {
    // The name is a view into the record and the index is the entry's place in the unsorted
    // vector, so both the records and that vector must outlive the keys unchanged.
    std::int32_t order = 0;
    std::optional<std::string_view> name;
    std::size_t index = 0;
};

// The record type is settled at compile time, as the two types are keyed by different members;
// only for objects does the kind matter at run time. With rank 0 everywhere, the comparison falls
// through to the text.
template <class Record>
SortKey KeyOf(const Record& r, ListKind kind, std::size_t index) {
    if constexpr (std::is_same_v<Record, NodeObject>) {
        if (kind == ListKind::Object) return {r.Order, View(r.Name), index};
        return {0, View(r.ID), index};
    } else {
        return {0, View(r.Name), index};
    }
}

// The same order as the sorts above, a bounded number of comparisons a frame: runs sorted
// alone, then merged pairwise, a merge paused and resumed where it stood.
platform::Routine<> StableSortOverFrames(std::vector<SortKey>* keys) {
    const auto& culture = platform::Culture::Current();
    auto less = [&culture](const SortKey& a, const SortKey& b) {
        if (a.order != b.order) return a.order > b.order;
        return culture.CompareOptional(a.name, b.name) < 0;
    };
    constexpr std::size_t kRun = 2048;
    const std::size_t n = keys->size();
    std::size_t budget = kSortStepsPerFrame;
    // Takes steps from the frame's budget and says whether to wait now, refilling the budget when
    // it does. It counts work rather than time, so a frame may overrun by the last piece.
    auto spend = [&](std::size_t steps) {
        const bool over = budget <= steps;
        budget = over ? kSortStepsPerFrame : budget - steps;
        return over;
    };
    for (std::size_t lo = 0; lo < n; lo += kRun) {
        const std::size_t hi = std::min(n, lo + kRun);
        std::stable_sort(keys->begin() + static_cast<std::ptrdiff_t>(lo), keys->begin() + static_cast<std::ptrdiff_t>(hi), less);
        // Sorting 2048 entries takes about 2048 * 11 comparisons, 11 being the base-two logarithm
        // of 2048. That is 22528 steps, so the budget of 65536 runs out on the third run and the
        // wait follows it.
        if (spend((hi - lo) * 11)) co_await platform::WaitForNextFrame{};
    }
    std::vector<SortKey> merged(n);
    // Each round doubles the length of the sorted runs. With 5000 keys the runs start at 0, 2048
    // and 4096; the first round merges the first two and copies the third, the second merges 0 to
    // 4096 with 4096 to 5000, and at width 8192 the loop ends.
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            std::size_t i = lo, j = mid, out = lo;
            while (i < mid || j < hi) {
                // The left run's entry first unless the right one is smaller: stable.
                if (j >= hi || (i < mid && !less((*keys)[j], (*keys)[i]))) merged[out++] = (*keys)[i++];
                else merged[out++] = (*keys)[j++];
                if (spend(1)) co_await platform::WaitForNextFrame{};
            }
        }
        // The merged round becomes the input of the next one, and the old vector serves as its
        // output space. With 2048 keys or fewer no round runs and the first sort is the result.
        keys->swap(merged);
    }
}

// The entries put in the tree a share a frame: the categories and sub-categories in list
// order, then the rest in their order. False when the tree is gone meanwhile.
template <class Record>
platform::Routine<bool> InsertListOverFrames(std::shared_ptr<RecordBlocks<Record>> records, ListKind kind,
                                             std::function<std::optional<TreeTarget>()> targetFor) {
    const char* itemType = kind == ListKind::Texture ? "textureItem" : "item";
    const bool logParent = kind != ListKind::Texture;
    std::vector<std::shared_ptr<Record>> groupings, later;
    for (auto& block : records->blocks)
        for (Record& r : block) {
            std::shared_ptr<Record> shared(records, &r);
            (IsGrouping(shared->Type) ? groupings : later).push_back(std::move(shared));
        }
    // The keys hold views into the records that the handles above keep alive. All of these live in
    // the routine's frame, so they last through the waits.
    std::vector<SortKey> keys;
    keys.reserve(later.size());
    for (std::size_t i = 0; i < later.size(); ++i) keys.push_back(KeyOf(*later[i], kind, i));
    co_await StableSortOverFrames(&keys);
    std::size_t done = 0;
    const std::size_t total = groupings.size() + keys.size();
    while (done < total) {
        // Asked for again after every wait, since the target holds plain pointers into the store
        // that may not survive a frame. Entries inserted in earlier frames stay where they are if
        // the answer is now empty.
        std::optional<TreeTarget> target = targetFor();
        if (!target || !target->tree) co_return false;
        for (std::size_t end = std::min(total, done + kInsertsPerFrame); done < end; ++done) {
            // One counter runs over both vectors: with 3 groupings, step 5 takes keys[2] and
            // through its index the record it stands for.
            const auto& r = done < groupings.size() ? groupings[done] : later[keys[done - groupings.size()].index];
            Insert(r, itemType, logParent, *target);
        }
        if (done < total) co_await platform::WaitForNextFrame{};
    }
    co_return true;
}

// Takes its arguments by value, as they must live on in the routine's frame through the waits.
// Nothing is inserted until the whole text has been accepted.
template <class Record>
platform::Routine<bool> AnalyseOverFrames(std::string json, ListKind kind, std::function<std::optional<TreeTarget>()> targetFor,
                                          std::shared_ptr<std::string> error) {
    auto records = std::make_shared<RecordBlocks<Record>>();
    platform::json::ListSlicesOutcome outcome =
        co_await platform::json::ReadListSlices(std::move(json), std::string(), BlockSink<Record>{records.get()});
    std::string problem = outcome.error;
    try {
        if (!outcome.sliced) ReadList(outcome.rest, *records);  // no array: read at once, as JsonAnalyzer does
        else if (problem.empty()) (void)platform::json::Parse(outcome.rest);  // blanks only around the list
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Slice errors and errors thrown by the final reading meet here in one string. The shared
    // error text may be null, in which case the reason is dropped.
    if (!problem.empty()) {
        if (error) *error = problem;
        co_return false;
    }
    co_return co_await InsertListOverFrames(std::move(records), kind, std::move(targetFor));
}

}  // namespace

// Objects and other objects both go to the objects member and share one order by ID, unlike in the
// trees, where objects go by rank.
bool ReadInPanelOrder(std::string_view json, ListKind kind, OrderedRecords& out, std::string* error) {
    if (kind == ListKind::Texture)
        return ReadOrdered<Node>(json, out.textures,
                                 [](std::vector<std::shared_ptr<Node>>& r) {
                                     const auto& culture = platform::Culture::Current();
                                     std::stable_sort(r.begin(), r.end(), [&](const auto& a, const auto& b) {
                                         // Length before text puts "a9" ahead of "a10", as 2 units
                                         // are fewer than 3. A missing ID has length 0.
                                         const std::size_t la = Utf16Length(a->ID), lb = Utf16Length(b->ID);
                                         if (la != lb) return la < lb;
                                         return culture.CompareOptional(View(a->ID), View(b->ID)) < 0;
                                     });
                                 },
                                 error);
    return ReadOrdered<NodeObject>(json, out.objects,
                                   [](std::vector<std::shared_ptr<NodeObject>>& r) {
                                       SortByText(r, [](const NodeObject& n) -> const auto& { return n.ID; });
                                   },
                                   error);
}

// A target without a tree is ignored silently. The caller sets the order: a parent has to be
// inserted before its children.
void InsertRecord(const std::shared_ptr<Node>& record, const TreeTarget& target) {
    if (target.tree) Insert(record, "textureItem", false, target);
}

void InsertRecord(const std::shared_ptr<NodeObject>& record, const TreeTarget& target) {
    if (target.tree) Insert(record, "item", true, target);
}

// A kind that is not in the table gets the first list, the textures, so the result always refers
// to an entry of the table.
const CatalogList& ListOf(ListKind kind) {
    for (const CatalogList& list : CatalogLists())
        if (list.kind == kind) return list;
    return CatalogLists().front();
}

// Without a tree the result is false and the error text is left unset, because nothing was read.
bool JsonAnalyzer(std::string_view json, ListKind kind, const TreeTarget& target, std::string* error) {
    if (!target.tree) return false;
    if (kind == ListKind::Texture) return Analyse<Node>(json, kind, target, error);
    return Analyse<NodeObject>(json, kind, target, error);
}

// Not a routine itself: it picks the record type and moves the arguments on into the routine it
// returns.
platform::Routine<bool> JsonAnalyzerOverFrames(std::string json, ListKind kind,
                                               std::function<std::optional<TreeTarget>()> targetFor,
                                               std::shared_ptr<std::string> error) {
    if (kind == ListKind::Texture)
        return AnalyseOverFrames<Node>(std::move(json), kind, std::move(targetFor), std::move(error));
    return AnalyseOverFrames<NodeObject>(std::move(json), kind, std::move(targetFor), std::move(error));
}

namespace {

// Shared by the routines of one start. Each list must call Finished exactly once, on success or
// failure; a missed call would leave the flag unset, and an extra one would set it early.
struct StartUp {
    platform::Ref<Repository> store;
    int pending = 0;

    void Finished() {
        if (--pending == 0 && store) store->State().KatalogDownloadIsFinished = true;
    }
};

}  // namespace

// The result points into the store's state, so it is good only while the store lives and its trees
// are not replaced. Without a canvas or its wrapper the templates stay at their defaults, but the
// tree is still given.
TreeTarget StoreTarget(Repository& store, ListKind kind) {
    RepositoryState& s = store.State();
    TreeTarget t;
    t.orphans = &s.MorvelaLibraryTreeOrphan;
    WebServiceWrapper* wrapper = nullptr;
    if (platform::GameObject* canvas = store.RepoCanvas()) wrapper = canvas->GetComponent<WebServiceWrapper>();
    switch (kind) {
        case ListKind::Texture:
            t.tree = s.MorvelaTextureLibraryTree.get();
            if (wrapper) t.category = wrapper->TextureCategoryPrefab, t.item = wrapper->TexturePrefab;
            break;
        case ListKind::Object:
            t.tree = s.MorvelaObjectLibraryTree.get();
            if (wrapper) t.category = wrapper->ObjectCategoryPrefab, t.item = wrapper->ObjectPrefab;
            break;
        case ListKind::OtherObject:
            t.tree = s.MorvelaOtherObjectLibraryTree.get();
            if (wrapper) t.category = wrapper->OtherObjectCategoryPrefab, t.item = wrapper->OtherObjectPrefab;
            break;
    }
    return t;
}

namespace {

// The store's tree of the kind, looked up once the list has read: the store may be gone.
std::function<std::optional<TreeTarget>()> Target(platform::Ref<Repository> store, ListKind kind) {
    return [store, kind]() -> std::optional<TreeTarget> {
        if (!store) return std::nullopt;
        return StoreTarget(*store, kind);
    };
}

// The list and address are taken by value because the routine runs on after the loop that started
// it has ended.
platform::Routine<> DownloadList(std::shared_ptr<StartUp> run, CatalogList list, std::string url) {
    auto request = platform::WebRequest::Get(url);
    co_await request;
    if (!request->Error().empty()) {
        platform::Log::Warning("catalog list " + url + " not loaded: " + request->Error());
        if (run->store) run->store->State().CatalogListsNotLoaded.emplace_back(list.kindName);
        run->Finished();
        co_return;
    }
    std::string text = request->Text();
    // The text has been taken out, so the request is let go before the long analysis rather than
    // held through it.
    request.reset();
    auto error = std::make_shared<std::string>();
    // The text is passed as a copy, since it is still needed below for the cache file.
    if (co_await JsonAnalyzerOverFrames(text, list.kind, Target(run->store, list.kind), error)) {
        // Only a list that reads is kept, so a damaged one is fetched again next time.
        auto& settings = platform::StoredSettings::Instance();
        if (platform::DataFolder::WriteText(platform::DataFolder::Path() / list.cacheFile, text)) {
            // The flag follows a successful write, so 1 means that the file was written. If the
            // write fails, the flag stays as it was and the trees filled from the text remain in
            // use.
            settings.SetInt(list.flag, 1);
            settings.Save();
        }
    } else {
        platform::Log::Warning("catalog list " + url + " not read: " + *error);
        if (run->store) run->store->State().CatalogListsNotLoaded.emplace_back(list.kindName);
    }
    run->Finished();
}

// A flagged cache file read over frames; one that is gone or damaged is fetched again.
platform::Routine<> ReadCachedList(std::shared_ptr<StartUp> run, CatalogList list, std::string address) {
    auto cached = platform::DataFolder::ReadText(platform::DataFolder::Path() / list.cacheFile);
    // This reason stands when there is no file to read; a failed analysis replaces it with its
    // own.
    auto error = std::make_shared<std::string>("the cache file is missing");
    if (cached && co_await JsonAnalyzerOverFrames(std::move(*cached), list.kind, Target(run->store, list.kind), error)) {
        run->Finished();
        co_return;
    }
    platform::Log::Warning(std::string("catalog cache ") + list.cacheFile + " not read: " + *error);
    // A text that does not read has inserted nothing, so the downloaded list can fill the same
    // tree without doubling entries. DownloadList also makes the call to Finished, which is why
    // there is none here.
    co_await DownloadList(run, list, Assets::MorvelaConfiguration::URLAntiCacheRandomizer(address));
}

}  // namespace

// The reference is used only before the first wait. After that the store is reached through the
// Ref, which tells whether it still exists.
platform::Routine<> DownloadCategories(Repository& storeRef) {
    platform::Ref<Repository> store(&storeRef);
    {
        RepositoryState& s = storeRef.State();
        s.MorvelaTextureLibraryTree = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
        s.MorvelaObjectLibraryTree = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
        s.MorvelaOtherObjectLibraryTree = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
        s.MorvelaLibraryTreeOrphan.clear();
        s.CatalogListsNotLoaded.clear();
    }
    const std::string base = Assets::MorvelaConfiguration::GetBaseURL();
    auto& settings = platform::StoredSettings::Instance();

    auto version = platform::WebRequest::Get(Assets::MorvelaConfiguration::URLAntiCacheRandomizer(base + kVersionAddress));
    co_await version;
    if (!store) co_return;
    if (version->Error().empty()) {
        std::string text = version->Text();
        // A new or first version clears every list's flag, so each list loaded below comes from
        // the server. If the check itself failed, the flags stay and cached lists are used.
        if (!settings.HasKey("LibraryVersion") || settings.GetString("LibraryVersion") != text) {
            settings.SetString("LibraryVersion", text);
            for (const CatalogList& list : CatalogLists()) settings.SetInt(list.flag, 0);
            settings.Save();
        }
    } else {
        platform::Log::Warning("catalog version not checked: " + version->Error());
    }

    auto run = std::make_shared<StartUp>();
    run->store = store;
    std::vector<const CatalogList*> toLoad;
    // With OFFER_Scene set, only the object list is loaded; otherwise all of them are.
    for (const CatalogList& list : CatalogLists())
        if (list.kind == ListKind::Object || !Assets::ModuleConfiguration::OFFER_Scene) toLoad.push_back(&list);
    // The extra one is this routine's own share, given back by the last line. Three lists start
    // the count at 4, so it cannot reach zero while lists are still being started, even if an
    // early one has already finished.
    run->pending = static_cast<int>(toLoad.size()) + 1;
    for (const CatalogList* list : toLoad) {
        if (settings.GetInt(list->flag) == 1)
            store->StartRoutine(ReadCachedList(run, *list, base + list->address));
        else
            store->StartRoutine(
                DownloadList(run, *list, Assets::MorvelaConfiguration::URLAntiCacheRandomizer(base + list->address)));
    }
    run->Finished();
}

}  // namespace catalog
