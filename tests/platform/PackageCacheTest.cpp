/*
 * Runs the asset cache against a local server and checks when a package is downloaded, when it
 * comes from the device and when it counts as loaded. The fixture points the data folder into a
 * temporary directory and publishes the lamp package; the tests then start fetches and step the
 * engine until they finish. Evidence comes from the server's request list, which shows whether a
 * download took place, and from the files below the cache folder. The cache is reached through one
 * shared instance, so a loaded package has to be unloaded before its address can be loaded afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/AssetCache.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"
#include "tests/support/EngineStepping.h"

using namespace platform;

namespace {

const std::filesystem::path kSources = std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/platform/data/packages";

std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& v) { return {v.data(), v.size()}; }

// Places a package the way a design load does: wait for the fetch, copy the main object.
class Placer : public Component {
    PLATFORM_COMPONENT(Placer)
public:
    std::string error;
    // Set last, so whoever sees it true can read the error and the copy.
    bool done = false;
    // Turns false once the copy is destroyed, which the last test relies on.
    Ref<GameObject> placed;
    // The address is taken by value because the routine outlives the call: a reference could
    // dangle after the first co_await.
    static Routine<> Place(Placer* self, std::string url) {
        co_await AssetCache::Get().WaitUntilReady();
        auto fetch = AssetCache::Get().Fetch(url, 1);
        co_await fetch;
        self->error = fetch->Error();
        // A failed fetch has no package. The copy is then skipped, but done is still set, so a
        // waiting test ends and can look at the error.
        if (auto pkg = fetch->Package()) self->placed = pkg->Instantiate(*pkg->mainObject());
        self->done = true;
    }
};

class PackageCacheTest : public testsupport::DevServerFixture {
protected:
    // The base goes first, since the server and its content folder are used below. The old data
    // path is saved before it is replaced.
    void SetUp() override {
        DevServerFixture::SetUp();
        previousData_ = DataFolder::Path();
        DataFolder::SetPath(temp_.Path() / "data");
        lamp_ = BuildPackage(kSources / "lamp");
        Publish("paketler/lamp.mpk", lamp_);
        url_ = Server().ContentUrl() + "paketler/lamp.mpk";
    }
    // The data path is static state that would outlast the fixture, so it is put back here.
    void TearDown() override {
        DataFolder::SetPath(previousData_);
        DevServerFixture::TearDown();
    }

    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before a test asks the server for it.
    void Publish(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        auto path = contentDir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Counts requests, whatever their outcome. The slash in the match keeps a name that merely
    // ends alike, say "biglamp.mpk", from being counted as "lamp.mpk".
    int Downloads(const std::string& file = "lamp.mpk") {
        int n = 0;
        for (const auto& r : Server().Requests())
            if (r.path.ends_with("/" + file)) ++n;
        return n;
    }
    // Downloads advance only while the engine is stepped. Running out of time is recorded as a
    // failure, yet the fetch is still returned, so callers check its error before using the
    // package.
    std::shared_ptr<PackageFetch> FetchAndWait(const std::string& url, int version) {
        auto fetch = AssetCache::Get().Fetch(url, version);
        EXPECT_TRUE(testsupport::StepUntil(engine_, [&] { return fetch->IsDone(); }));
        return fetch;
    }
    // Every file below the cache folder, temporary ones included.
    static std::vector<std::filesystem::path> CacheFiles() {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        // The directory iterator throws on a missing folder, so a cache that was never written
        // counts as empty.
        if (!std::filesystem::exists(AssetCache::CacheFolder(), ec)) return out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(AssetCache::CacheFolder()))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }

    Engine engine_;
    std::filesystem::path previousData_;
    std::vector<std::uint8_t> lamp_;
    std::string url_;
};

}  // namespace

// Takes one address through a miss, a hit, a second version and a cleared cache; the download
// count goes 1, 1, 2, 3.
TEST_F(PackageCacheTest, DownloadsOncePerVersionUntilTheCacheIsCleared) {
    auto& cache = AssetCache::Get();
    auto first = cache.Fetch(url_, 1);
    EXPECT_FALSE(first->IsDone());
    ASSERT_TRUE(testsupport::StepUntil(engine_, [&] { return first->IsDone(); }));
    ASSERT_EQ(first->Error(), "");
    EXPECT_FALSE(first->FromCache());
    EXPECT_FLOAT_EQ(first->Progress(), 1.f);
    ASSERT_NE(first->Package(), nullptr);
    EXPECT_EQ(first->Package()->mainObject()->name(), "Lamp");
    EXPECT_EQ(first->Package()->objects().size(), 2u);
    EXPECT_EQ(Downloads(), 1);
    EXPECT_TRUE(cache.IsCached(url_, 1));
    // Comparing the whole list also proves that no temporary file stayed behind.
    EXPECT_EQ(CacheFiles(), (std::vector<std::filesystem::path>{AssetCache::CachedFile(url_, 1)}));
    // Without this the next fetch would report the address as already loaded.
    first->Package()->Unload(false);

    // The same version comes from the device at once, without a request.
    auto again = cache.Fetch(url_, 1);
    EXPECT_TRUE(again->IsDone());
    EXPECT_TRUE(again->FromCache());
    ASSERT_EQ(again->Error(), "");
    EXPECT_EQ(again->Package()->mainObject()->name(), "Lamp");
    again->Package()->Unload(false);
    EXPECT_EQ(Downloads(), 1);

    // Another version is downloaded and kept beside the first.
    auto second = FetchAndWait(url_, 2);
    ASSERT_EQ(second->Error(), "");
    EXPECT_FALSE(second->FromCache());
    second->Package()->Unload(false);
    EXPECT_EQ(Downloads(), 2);
    EXPECT_TRUE(cache.IsCached(url_, 1));
    EXPECT_TRUE(cache.IsCached(url_, 2));

    EXPECT_TRUE(cache.ClearCache());
    EXPECT_FALSE(cache.IsCached(url_, 1));
    EXPECT_TRUE(CacheFiles().empty());
    // Version 2 was on the device before the clearing, so a third download shows that its copy is
    // really gone.
    auto afterClear = FetchAndWait(url_, 2);
    ASSERT_EQ(afterClear->Error(), "");
    EXPECT_EQ(Downloads(), 3);
}

// What counts as loaded goes by address alone: versions 1 and 7 of one address share the package
// that was loaded first.
TEST_F(PackageCacheTest, ALoadedAddressReportsAlreadyAndHandsOverTheLoadedPackage) {
    auto& cache = AssetCache::Get();
    auto first = FetchAndWait(url_, 1);
    ASSERT_EQ(first->Error(), "");
    auto loaded = first->Package();
    EXPECT_EQ(cache.FindLoaded(url_), loaded);

    auto cached = cache.Fetch(url_, 1);  // on the device: answered at once
    EXPECT_TRUE(cached->IsDone());
    EXPECT_NE(cached->Error().find("already"), std::string::npos) << cached->Error();
    EXPECT_EQ(cached->Package(), loaded);

    auto newer = FetchAndWait(url_, 7);  // downloaded and cached, yet not loaded twice
    EXPECT_NE(newer->Error().find("already"), std::string::npos) << newer->Error();
    EXPECT_EQ(newer->Package(), loaded);
    EXPECT_TRUE(cache.IsCached(url_, 7));

    std::string error;
    EXPECT_EQ(cache.Load(Span(lamp_), url_, &error), nullptr);
    EXPECT_NE(error.find("already"), std::string::npos) << error;

    loaded->Unload(false);
    EXPECT_EQ(cache.FindLoaded(url_), nullptr);
    // Version 7 was stored above although its fetch reported an error, so this one is answered
    // without stepping the engine.
    auto afterUnload = cache.Fetch(url_, 7);
    EXPECT_EQ(afterUnload->Error(), "");
    EXPECT_NE(afterUnload->Package(), loaded);
}

TEST_F(PackageCacheTest, AnAbortedOrDroppedDownloadLeavesNothingInTheCache) {
    Server().SetContentThrottle(400);  // the lamp takes seconds to arrive
    auto fetch = AssetCache::Get().Fetch(url_, 1);
    // Waiting for some progress makes sure the abort hits a transfer under way, not one that has
    // yet to start.
    ASSERT_TRUE(testsupport::StepUntil(engine_, [&] { return fetch->Progress() > 0; }));
    EXPECT_FALSE(fetch->IsDone());
    fetch->Abort();
    EXPECT_TRUE(fetch->IsDone());
    EXPECT_EQ(fetch->Error(), "Request aborted");
    EXPECT_EQ(fetch->Package(), nullptr);

    auto dropped = AssetCache::Get().Fetch(url_, 2);
    ASSERT_TRUE(testsupport::StepUntil(engine_, [&] { return dropped->Progress() > 0; }));
    // Gives up the test's only handle in mid-transfer; the request then has to end without anyone
    // calling Abort.
    dropped.reset();
    ASSERT_TRUE(testsupport::StepUntil(engine_, [] { return WebRequests::ActiveCount() == 0; }));
    // A few more frames, so that a late write would show up in the checks below.
    engine_.StepFrames(3, 1.f / 60);
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_FALSE(AssetCache::Get().IsCached(url_, 1));
    EXPECT_EQ(AssetCache::Get().FindLoaded(url_), nullptr);
}

TEST_F(PackageCacheTest, FailedDownloadsAreErrorsAndAreNotCached) {
    // The first 100 bytes of a valid package: the transfer itself succeeds, and only reading the
    // content fails.
    Publish("paketler/broken.mpk", std::vector<std::uint8_t>(lamp_.begin(), lamp_.begin() + 100));
    const struct {
        std::string file;
        std::string expected;
    } cases[] = {
        {"missing.mpk", "404"},
        {"broken.mpk", "is damaged"},
    };
    for (const auto& c : cases) {
        std::string url = Server().ContentUrl() + "paketler/" + c.file;
        auto fetch = FetchAndWait(url, 1);
        EXPECT_NE(fetch->Error().find(c.expected), std::string::npos) << fetch->Error();
        EXPECT_EQ(fetch->Package(), nullptr);
        EXPECT_FALSE(AssetCache::Get().IsCached(url, 1));
    }
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(PackageCacheTest, ADamagedCopyOnTheDeviceIsFetchedAgain) {
    // Planted exactly where the cache looks for version 1, so the fetch finds it before it turns
    // to the server.
    auto path = AssetCache::CachedFile(url_, 1);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "half a package";
    // Has to exist before the fetch, as the message is logged while the fetch runs.
    LogCapture log;
    auto fetch = FetchAndWait(url_, 1);
    EXPECT_TRUE(log.Contains("the stored copy is dropped and fetched again")) << log.Joined();
    ASSERT_EQ(fetch->Error(), "");
    EXPECT_FALSE(fetch->FromCache());
    EXPECT_EQ(Downloads(), 1);
    EXPECT_EQ(DataFolder::ReadBytes(path), lamp_);
}

TEST_F(PackageCacheTest, RoutinesAwaitFetchesAndUnloadKeepsOrDestroysTheCopies) {
    auto* placer = GameObject::Create("placer")->AddComponent<Placer>();
    placer->StartRoutine(Placer::Place(placer, url_));
    ASSERT_TRUE(testsupport::StepUntil(engine_, [&] { return placer->done; }));
    ASSERT_EQ(placer->error, "");
    ASSERT_TRUE(placer->placed);
    EXPECT_EQ(placer->placed->name(), "Lamp(Clone)");

    // Unloading while keeping the objects: the copy stays, and so does a template that
    // something still holds.
    auto pkg = AssetCache::Get().FindLoaded(url_);
    // A shared pointer keeps the second template alive, while the Ref below only watches the main
    // one.
    std::shared_ptr<GameObject> held = pkg->objects()[1];
    Ref<GameObject> main(pkg->mainObject());
    pkg->Unload(false);
    EXPECT_FALSE(pkg->isLoaded());
    engine_.Step(1.f / 60);
    EXPECT_TRUE(placer->placed);
    EXPECT_TRUE(main);  // kept until the sweep
    // The lamp has two templates: the main one is swept and the held one stays, hence 1.
    EXPECT_EQ(AssetCache::Get().UnloadUnusedAssets(), 1u);
    EXPECT_FALSE(main);
    EXPECT_EQ(held->name(), "Lamp ARItem");
    AssetCache::CollectGarbage();

    // Unloading with every loaded object destroys the copies made from it.
    placer->done = false;
    placer->StartRoutine(Placer::Place(placer, url_));
    ASSERT_TRUE(testsupport::StepUntil(engine_, [&] { return placer->done; }));
    EXPECT_TRUE(placer->placed);
    AssetCache::Get().FindLoaded(url_)->Unload(true);
    EXPECT_TRUE(placer->placed);  // destroyed at the end of the frame
    engine_.Step(1.f / 60);
    EXPECT_FALSE(placer->placed);
    EXPECT_EQ(AssetCache::Get().FindLoaded(url_), nullptr);
}
