/*
 * Checks how a catalog list in JSON turns into a tree of nodes, and when the store downloads such
 * a list or reads it back from the device. The plain tests hand text straight to JsonAnalyzer
 * through Analyse and compare keys, order and orphans. The fixture tests put files on the test
 * content server with WriteCatalog, run StartStore, and then look at the requests, the trees, the
 * cached files and the stored flags. TakeContentRequests empties the record as it returns it, so a
 * call whose result is dropped keeps an earlier start out of the next comparison.
 */
#include <gtest/gtest.h>

#include "catalog/CatalogLists.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "projects/Repository.h"
#include "tests/support/CatalogFixture.h"

using catalog::JsonAnalyzer;
using catalog::ListKind;
using catalog::TreeTarget;

namespace {

// Lists the direct children only, in the tree's own iteration order, so comparing the result
// checks sorting as well as membership.
std::vector<std::string> Keys(const MorvelaTreeNode& n) {
    std::vector<std::string> out;
    for (const auto& [key, child] : n) out.push_back(key);
    return out;
}

// Result of one reading. The tree is held by pointer, so it stays at the same address when the
// struct is returned.
struct Analysed {
    std::shared_ptr<MorvelaTreeNode> tree = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
    std::vector<platform::Ref<platform::GameObject>> orphans;
    bool ok = false;
    std::string error;
};

// The target holds bare pointers into the result and lives only for this call, which is enough
// because JsonAnalyzer has finished with it when it returns.
Analysed Analyse(std::string_view json, ListKind kind) {
    Analysed a;
    TreeTarget t;
    t.tree = a.tree.get();
    t.orphans = &a.orphans;
    a.ok = JsonAnalyzer(json, kind, t, &a.error);
    return a;
}

}  // namespace

TEST(CatalogAnalysisTest, KeysMatchWithoutCaseAndMissingValuesStayEmpty) {
    // Key case is mixed on purpose ("id", "Id", "TYPE", "type"). The nested "Unknown" value stands
    // before "Order", so Order reads as 3 only if the whole nested value is skipped correctly.
    auto a = Analyse(R"([{"id": "C", "TYPE": "category", "name": null, "previewurl": "p"},
                         {"Id": "I", "type": "item", "Parent": "C", "GroupedObject": true, "Textures": "K1;K2,K3",
                          "Unknown": {"deep": [1, 2]}, "Order": 3}])",
                     ListKind::Object);
    ASSERT_TRUE(a.ok) << a.error;
    auto c = a.tree->GetChild("C");
    ASSERT_TRUE(c->NodeObject);
    EXPECT_EQ(c->NodeObject->PreviewURL, "p");
    // A JSON null counts as a missing value, not as an empty text.
    EXPECT_FALSE(c->NodeObject->Name.has_value());
    auto item = c->GetChild("I");
    ASSERT_TRUE(item->NodeObject);
    EXPECT_TRUE(item->NodeObject->GroupedObject);
    // GroupedObject and GroupedObjects differ by one letter; setting the first must not fill the
    // second.
    EXPECT_FALSE(item->NodeObject->GroupedObjects.has_value());
    EXPECT_EQ(item->NodeObject->Order, 3);
    // Both the semicolon and the comma separate codes, so "K1;K2,K3" gives three.
    EXPECT_EQ(Assets::HOQIntegration::DataModel::SplitTextureCodes(*item->NodeObject->Textures),
              (std::vector<std::string>{"K1", "K2", "K3"}));
}

TEST(CatalogAnalysisTest, EntriesGoWhereTheirKindAndParentSay) {
    // The list order matters here. SUB0 names CAT before CAT has been read, so it finds no parent,
    // and X finds no SUB0. SUB and E name their parents by ID_EN (CAT_EN, SUB_EN), which works as
    // well as ID. T has a kind that belongs to textures and N has no kind at all, so neither shows
    // up under CAT.
    auto objects = Analyse(R"([
        {"ID": "SUB0", "Type": "subcategory", "parent": "CAT"},
        {"ID": "X", "Type": "item", "parent": "SUB0"},
        {"ID": "CAT", "ID_EN": "CAT_EN", "Type": "category"},
        {"ID": "SUB", "ID_EN": "SUB_EN", "Type": "subcategory", "parent": "CAT_EN"},
        {"ID": "T", "Type": "textureItem", "parent": "CAT"},
        {"ID": "N", "parent": "CAT"},
        {"ID": "B1", "Name": "B", "Order": 5, "Type": "item", "parent": "CAT"},
        {"ID": "A1", "Name": "A", "Order": 1, "Type": "item", "parent": "CAT"},
        {"ID": "A5", "Name": "A", "Order": 5, "Type": "item", "parent": "CAT"},
        {"ID": "E", "Type": "item", "parent": "SUB_EN"},
        {"ID": "LOST", "Type": "item", "parent": "NOWHERE"}])",
                           ListKind::Object);
    ASSERT_TRUE(objects.ok) << objects.error;
    // A sub-category listed before its category is left out, its items with it.
    EXPECT_EQ(Keys(*objects.tree), (std::vector<std::string>{"CAT"}));
    // Among the items, A5 and B1 share Order 5 and Name decides (A before B); A1 has the same Name
    // as A5 but Order 1, so it comes last.
    auto cat = objects.tree->GetChild("CAT");
    // Sub-categories first in list order, then items by Order descending and Name.
    EXPECT_EQ(Keys(*cat), (std::vector<std::string>{"SUB", "A5", "B1", "A1"}));
    EXPECT_EQ(Keys(*cat->GetChild("SUB")), (std::vector<std::string>{"E"}));
    // Only items whose parent is not found count as orphans. SUB0, T and N are left out of the
    // tree too, yet they do not appear here.
    EXPECT_EQ(objects.orphans.size(), 2u);  // X and LOST

    // Other objects go in ID order whatever their Order.
    auto other = Analyse(R"([{"ID": "C", "Type": "category"},
        {"ID": "b", "Order": 9, "Type": "item", "parent": "C"},
        {"ID": "a", "Order": 1, "Type": "item", "parent": "C"}])",
                         ListKind::OtherObject);
    // By the rule for ListKind::Object, b with Order 9 would come before a with Order 1.
    EXPECT_EQ(Keys(*other.tree->GetChild("C")), (std::vector<std::string>{"a", "b"}));

    // Textures by Name, a missing name first; "item" belongs to no texture tree.
    auto textures = Analyse(R"([{"ID": "C", "Type": "category"},
        {"ID": "t2", "Name": "Zeytin", "Type": "textureItem", "parent": "C"},
        {"ID": "t1", "Name": "Ahu", "Type": "textureItem", "parent": "C"},
        {"ID": "t0", "Type": "textureItem", "parent": "C"},
        {"ID": "o", "Name": "A", "Type": "item", "parent": "C"}])",
                            ListKind::Texture);
    // Had the entry "o" been accepted, its Name "A" would have placed it between t0 and t1.
    EXPECT_EQ(Keys(*textures.tree->GetChild("C")), (std::vector<std::string>{"t0", "t1", "t2"}));
}

TEST(CatalogAnalysisTest, AListThatDoesNotReadBuildsNothing) {
    // The texts fail in different ways: no content, an object instead of an array, entries that
    // are not objects, a Version that is not a number, and an array cut short. The last two begin
    // with a good category, so a count of 0 shows that nothing read before the fault reaches the
    // tree.
    for (const char* text : {"", "{}", "[1, 2]", R"([{"ID": "C", "Type": "category"}, {"ID": "X", "Version": "high"}])",
                             R"([{"ID": "C", "Type": "category"},)"}) {
        auto a = Analyse(text, ListKind::Object);
        EXPECT_FALSE(a.ok) << text;
        EXPECT_FALSE(a.error.empty()) << text;
        EXPECT_EQ(a.tree->Count(), 0u) << text;
    }
}

namespace {

// Each of the three lists holds one category with one item, so every tree that loads has a Count
// of 1.
const char* kTextures = R"([{"ID": "KUMAS", "Type": "category"},
    {"ID": "T1", "Name": "Keten", "Type": "textureItem", "parent": "KUMAS", "ObjectURL": "keten"}])";
const char* kObjects = R"([{"ID": "OTURMA", "Type": "category"},
    {"ID": "K1", "Name": "Koltuk", "Type": "item", "parent": "OTURMA", "ObjectURL": "koltuk", "Version": 2}])";
const char* kOther = R"([{"ID": "DUVAR", "Type": "category"},
    {"ID": "TB", "Name": "Tablo", "Type": "item", "parent": "DUVAR"}])";

// Starts every test with version 7 and three good lists on the server; a test then changes single
// files to set up its case.
class CatalogStartUpTest : public testsupport::CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        WriteCatalog("standartpaketler/version.txt", "7");
        WriteCatalog("standartpaketler/dokular.txt", kTextures);
        WriteCatalog("standartpaketler/nesneler.txt", kObjects);
        WriteCatalog("standartpaketler/diger.txt", kOther);
    }
    static platform::StoredSettings& Settings() { return platform::StoredSettings::Instance(); }
    // Gives no value when the file is absent, which lets a test tell "not cached" from "cached but
    // empty".
    std::optional<std::string> Cached(const char* name) const {
        return platform::DataFolder::ReadText(DataDir() / name);
    }
    // Count covers the top level only: a category with an item under it counts as 1, not 2.
    void ExpectTrees(std::size_t textures, std::size_t objects, std::size_t other) {
        EXPECT_EQ(Store().MorvelaTextureLibraryTree->Count(), textures);
        EXPECT_EQ(Store().MorvelaObjectLibraryTree->Count(), objects);
        EXPECT_EQ(Store().MorvelaOtherObjectLibraryTree->Count(), other);
    }
};

}  // namespace

TEST_F(CatalogStartUpTest, FirstStartDownloadsAndCachesLaterStartsReadTheDevice) {
    StartStore();
    std::vector<std::string> queries;
    auto requests = TakeContentRequests(&queries);
    // Sorting starts after the first request. The version file must therefore come first, while
    // the three lists may be asked for in any order.
    std::sort(requests.begin() + 1, requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"standartpaketler/version.txt", "standartpaketler/diger.txt",
                                                  "standartpaketler/dokular.txt", "standartpaketler/nesneler.txt"}));
    // Every catalog request carries the anti-cache number 1 to 999.
    for (const auto& q : queries) {
        // rfind with position 0 is a starts-with test: the query must begin with "p=".
        ASSERT_EQ(q.rfind("p=", 0), 0u) << q;
        int n = std::stoi(q.substr(2));
        EXPECT_TRUE(n >= 1 && n <= 999) << q;
        // Printing the number again catches what stoi lets through: "7x" and "007" both parse as
        // 7, but neither equals "7".
        EXPECT_EQ(q.substr(2), std::to_string(n)) << q;
    }
    ExpectTrees(1, 1, 1);
    EXPECT_EQ(Cached("dokular.txt"), kTextures);
    EXPECT_EQ(Cached("nesneler.txt"), kObjects);
    // This list is cached under another name than it has on the server: diger.txt becomes
    // digernesneler.txt.
    EXPECT_EQ(Cached("digernesneler.txt"), kOther);
    for (const char* flag : {"TextureCatalogDownloaded", "ObjectCatalogDownloaded", "OtherObjectCatalogDownloaded"})
        EXPECT_EQ(Settings().GetInt(flag), 1) << flag;
    EXPECT_EQ(Settings().GetString("LibraryVersion"), "7");

    // The same version: only the version file is asked for; the trees come whole from
    // the device within the start-up.
    WriteCatalog("standartpaketler/nesneler.txt", "[]");
    StartStore();
    EXPECT_EQ(TakeContentRequests(), (std::vector<std::string>{"standartpaketler/version.txt"}));
    // The server's object list is empty by now, so an object count of 1 can only come from the
    // cached file.
    ExpectTrees(1, 1, 1);
    EXPECT_EQ(Store().MorvelaObjectLibraryTree->GetChild("OTURMA")->GetChild("K1")->NodeObject->Version, 2);

    // A new version: every list again.
    WriteCatalog("standartpaketler/version.txt", "8");
    StartStore();
    EXPECT_EQ(TakeContentRequests().size(), 4u);
    // With version 8 the server's "[]" is read at last. An empty array is a valid list, and the
    // object tree ends up with no entries.
    ExpectTrees(1, 0, 1);
    EXPECT_EQ(Settings().GetString("LibraryVersion"), "8");
}

// Version 9 differs from the stored 7, so all three lists are out of date, but the offer screen
// fetches just the objects. The flags of the other two stay at 0, and that is what makes the next
// start fetch them although the version has not changed again.
TEST_F(CatalogStartUpTest, TheOfferScreenLoadsOnlyTheObjects) {
    StartStore();
    TakeContentRequests();
    WriteCatalog("standartpaketler/version.txt", "9");
    // A static switch that outlives the store, so it has to be set before StartStore and put back
    // before the last start.
    Assets::ModuleConfiguration::OFFER_Scene = true;
    StartStore();
    auto requests = TakeContentRequests();
    EXPECT_EQ(requests, (std::vector<std::string>{"standartpaketler/version.txt", "standartpaketler/nesneler.txt"}));
    // The first start cached all three lists, yet the two left out here are not filled from those
    // copies either.
    ExpectTrees(0, 1, 0);
    EXPECT_EQ(Settings().GetInt("TextureCatalogDownloaded"), 0);
    EXPECT_EQ(Settings().GetInt("OtherObjectCatalogDownloaded"), 0);
    // Outside the offer screen the other two come at the next start.
    Assets::ModuleConfiguration::OFFER_Scene = false;
    StartStore();
    requests = TakeContentRequests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"standartpaketler/diger.txt", "standartpaketler/dokular.txt",
                                                  "standartpaketler/version.txt"}));
    ExpectTrees(1, 1, 1);
}

TEST_F(CatalogStartUpTest, ADamagedOrFailingListIsNotKeptAndTheCatalogStillFinishes) {
    // The array breaks off after a complete category, so the text arrives without an HTTP error
    // and fails only when it is read.
    WriteCatalog("standartpaketler/nesneler.txt", R"([{"ID": "OTURMA", "Type": "category"},)");
    std::filesystem::remove(contentDir_ / "pre/Quarlin/furnitureapp_2018/standartpaketler/diger.txt");
    platform::LogCapture log;
    StartStore();  // waits for the finished flag
    // The good category in front of the break does not appear in the object tree.
    ExpectTrees(1, 0, 0);
    // Each failure is logged with its address and its reason.
    EXPECT_TRUE(log.Contains(CatalogBase() + "standartpaketler/diger.txt?p=")) << log.Joined();
    EXPECT_TRUE(log.Contains("404 Not Found")) << log.Joined();
    EXPECT_TRUE(log.Contains(CatalogBase() + "standartpaketler/nesneler.txt?p=")) << log.Joined();
    EXPECT_TRUE(log.Contains("malformed JSON")) << log.Joined();
    // A list is kept only once it has been read successfully, otherwise the damaged text would be
    // loaded again at later starts.
    EXPECT_FALSE(Cached("nesneler.txt").has_value());
    EXPECT_FALSE(Cached("digernesneler.txt").has_value());
    EXPECT_EQ(Settings().GetInt("ObjectCatalogDownloaded"), 0);
    EXPECT_EQ(Settings().GetInt("OtherObjectCatalogDownloaded"), 0);
    // Each list has its own flag, so two failures do not make the texture list download again.
    EXPECT_EQ(Settings().GetInt("TextureCatalogDownloaded"), 1);

    // Repaired on the server: the next start fetches only the two that did not arrive.
    WriteCatalog("standartpaketler/nesneler.txt", kObjects);
    WriteCatalog("standartpaketler/diger.txt", kOther);
    // Drops the requests of the failed start, so that the comparison below covers the repaired
    // start alone.
    TakeContentRequests();
    StartStore();
    auto requests = TakeContentRequests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"standartpaketler/diger.txt", "standartpaketler/nesneler.txt",
                                                  "standartpaketler/version.txt"}));
    ExpectTrees(1, 1, 1);
}

// A failed version request must not count as a version change. The 503 carries the body "busy",
// and the stored version has to stay "7" rather than take that text.
TEST_F(CatalogStartUpTest, AnUnreachableVersionFileLeavesTheFlagsAsTheyAre) {
    StartStore();
    TakeContentRequests();
    Server().ScriptFault("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/version.txt", {.status = 503, .body = "busy"});
    // The server now holds an empty object list, so one object after the start proves that the
    // cached copy was used.
    WriteCatalog("standartpaketler/nesneler.txt", "[]");
    StartStore();
    EXPECT_EQ(TakeContentRequests(), (std::vector<std::string>{"standartpaketler/version.txt"}));
    ExpectTrees(1, 1, 1);  // from the device
    EXPECT_EQ(Settings().GetString("LibraryVersion"), "7");

    // A flagged cache file that has gone is fetched again rather than left empty.
    std::filesystem::remove(DataDir() / "dokular.txt");
    // The texture flag is still 1 here, but its file is gone. A list is read from the device only
    // when both are there, so this one is requested again.
    StartStore();
    EXPECT_EQ(TakeContentRequests(),
              (std::vector<std::string>{"standartpaketler/version.txt", "standartpaketler/dokular.txt"}));
    ExpectTrees(1, 1, 1);
}

TEST_F(CatalogStartUpTest, TheCatalogLoadsOncePerStore) {
    StartStore();
    TakeContentRequests();
    // The store outlives scene loads; going back to the login scene starts nothing again.
    Engine().Scenes().LoadScene("Non_AR_Morvela");
    // A few frames give a second catalog load the chance to send its requests, if there were one.
    Step(3);
    Engine().Scenes().LoadScene("ZAVLoginScene");
    Step(3);
    // Scene loads may ask for other content, so only addresses under the catalog folder are ruled
    // out.
    for (const auto& r : TakeContentRequests()) EXPECT_EQ(r.find("standartpaketler/"), std::string::npos) << r;
    ExpectTrees(1, 1, 1);
}

namespace {

// Writes a tree as text, one line per node, indented by depth, so two trees can be compared as
// strings. A missing name is written as "-" to set it apart from an empty one. Item I2 of the long
// list below gives the line " I2 Ürün "2", [kenar] 2".
std::string Outline(const MorvelaTreeNode& node, int depth = 0) {
    std::string out;
    for (const auto& [key, child] : node) {
        out += std::string(static_cast<std::size_t>(depth), ' ') + key;
        if (child->NodeObject) out += " " + child->NodeObject->Name.value_or("-") + " " + std::to_string(child->NodeObject->Order);
        if (child->Node) out += " " + child->Node->Name.value_or("-");
        out += "\n" + Outline(*child, depth + 1);
    }
    return out;
}

// Stores the routine's result when it ends. Until then *out stays empty, which is how the caller
// sees that it is still running; *out must outlive the routine.
platform::Routine<> Keep(platform::Routine<bool> routine, std::optional<bool>* out) { *out = co_await std::move(routine); }

// A catalog list of a few megabytes: categories, sub-categories and items in a mixed order,
// with long texts the records do not keep.
std::string LongObjectList() {
    std::string text = "[";
    const std::string notes(600, 'n');
    // Each category is followed at once by its sub-category, because a sub-category listed before
    // its category would be left out.
    for (int c = 0; c < 20; ++c) {
        text += std::string(c ? "," : "") + R"({"ID":"C)" + std::to_string(c) + R"(","Type":"category","Name":"Kategori )" +
                std::to_string(c) + R"("})";
        text += R"(,{"ID":"S)" + std::to_string(c) + R"(","Type":"subcategory","parent":"C)" + std::to_string(c) + R"("})";
    }
    // Runs until the text reaches 3 MiB, which takes over four thousand items.
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i) {
        // Every third item goes to a sub-category: I21 lands in S1, I22 in C2. The name holds
        // escaped quotes, a comma, brackets and multi-byte letters, which must not be mistaken for
        // the list's structure. Names repeat every 97 items, so I2 and I1942 are both in C2 with
        // Order 2 and the same Name, and the comparison covers how such ties are ordered.
        text += R"(,{"ID":"I)" + std::to_string(i) + R"(","Type":"item","parent":")" + (i % 3 ? "C" : "S") +
                std::to_string(i % 20) + R"(","Name":"Ürün \")" + std::to_string(i % 97) + R"(\", [kenar]","Order":)" +
                std::to_string(i % 4) + R"(,"ObjectURL":"urun_)" + std::to_string(i) + R"(","Notes":")" + notes + R"("})";
    }
    return text + "]";
}

}  // namespace

// Read a slice per frame, a long list builds the tree a reading at once builds, over
// several frames; a list that does not read builds nothing and says why.
TEST(CatalogAnalysisTest, ALongListReadOverFramesBuildsTheTreeOfAReadingAtOnce) {
    platform::Engine engine;
    // The three texts are a good long list, a short one whose second ID is a number, and a long
    // one with a comma after its closing bracket. In the last, the fault shows only after
    // everything else has been read, so building the tree while reading would leave it filled.
    for (const std::string& text : {LongObjectList(), std::string(R"([{"ID":"C","Type":"category"},{"ID":1}])"),
                                    LongObjectList() + ","}) {
        auto once = Analyse(text, ListKind::Object);
        Analysed over;
        auto error = std::make_shared<std::string>();
        std::optional<bool> ok;
        TreeTarget target;
        target.tree = over.tree.get();
        target.orphans = &over.orphans;
        // The target is handed over by a callback that captures it by reference, so target and
        // over must stay alive until the routine ends.
        engine.StartRoutine(Keep(catalog::JsonAnalyzerOverFrames(text, ListKind::Object, [&] { return std::optional(target); },
                                                                 error),
                                 &ok));
        int frames = 0;
        // The cap on frames turns a routine that never ends into a failed assertion instead of a
        // hanging test.
        for (; !ok && frames < 10000; ++frames) engine.Step(1.f / 60);
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(*ok, once.ok) << *error << " | " << once.error;
        EXPECT_EQ(Outline(*over.tree), Outline(*once.tree));
        EXPECT_EQ(over.orphans.size(), once.orphans.size());
        if (!once.ok) {
            EXPECT_FALSE(error->empty());
        }
        // Only the long texts have to spread over frames; the short one may finish within a single
        // step.
        if (text.size() > (std::size_t{1} << 20)) {
            EXPECT_GE(frames, 2);
        }
    }
}

TEST_F(CatalogStartUpTest, ALongListFromTheServerOrTheDeviceBuildsTheTreeOfAReadingAtOnce) {
    const std::string text = LongObjectList();
    WriteCatalog("standartpaketler/nesneler.txt", text);
    auto once = Analyse(text, ListKind::Object);
    ASSERT_TRUE(once.ok) << once.error;
    // Both rounds call the same StartStore. The first downloads the list and sets its flag; the
    // second finds the flag set and the version unchanged, so it reads the cached file.
    for (const char* from : {"the server", "the device"}) {
        SCOPED_TRACE(from);
        StartStore();
        EXPECT_EQ(Outline(*Store().MorvelaObjectLibraryTree), Outline(*once.tree));
        EXPECT_EQ(Settings().GetInt("ObjectCatalogDownloaded"), 1);
    }
    // The cache holds the text exactly as served, including the notes that the tree does not keep.
    EXPECT_EQ(Cached("nesneler.txt"), text);
}
