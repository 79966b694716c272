/*
 * Serves a catalog from files a test writes into the server's content folder, runs the store on it
 * in a fresh engine, and tells which catalog files were asked for. Tests write their lists and
 * previews first and then call StartStore, which steps until the downloads are finished; calling
 * it again plays a restart on the same data folder. SetUp and TearDown exchange the process-wide
 * configuration, settings and catalog state around each test. Stepping and opening scenes need an
 * engine from StartEngine or StartStore.
 */
#include "tests/support/CatalogFixture.h"

#include "platform/ui/UiDriver.h"

#include <fstream>

#include "app/PackageTypes.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/culture/Culture.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/web/WebRequest.h"
#include "projects/Repository.h"
#include "scenes/LoginScene.h"
#include "scenes/DesignScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/EngineStepping.h"

namespace testsupport {

void CatalogFixture::SetUp() {
    DevServerFixture::SetUp();
    dataDir_ = temp_.Path() / "data";
    std::filesystem::create_directories(dataDir_);
    platform::DataFolder::SetPath(dataDir_);
    platform::StoredSettings::ConfigureInstance(dataDir_);
    platform::Culture::SetCurrent("");
    app::RegisterPackageComponentTypes();
    savedConfig_ = app::AppConfiguration::Current();
    app::AppConfiguration config = app::AppConfiguration::Defaults();
    std::string error;
    ASSERT_TRUE(config.ApplyOption("--backend", Server().BaseUrl(), &error)) << error;
    ASSERT_TRUE(config.ApplyOption("--content", Server().BaseUrl() + "/content", &error)) << error;
    app::AppConfiguration::Install(config);
    Assets::MorvelaConfiguration::Reset();
    Assets::ModuleConfiguration::OFFER_Scene = false;
}

void CatalogFixture::TearDown() {
    // The driver was built on a reference to the engine, so it goes first.
    ui_.reset();
    engine_.reset();
    Assets::ModuleConfiguration::OFFER_Scene = false;
    app::AppConfiguration::Install(savedConfig_);
    Assets::MorvelaConfiguration::Reset();
    platform::StoredSettings::ReplaceInstance(nullptr);
    DevServerFixture::TearDown();
}

// Missing folders are made on the way, and a file already there is replaced, so a test can change
// a list between two starts. Binary mode keeps line endings exactly as given.
void CatalogFixture::WriteCatalog(const std::string& relative, std::string_view text) {
    auto file = contentDir_ / "pre/Quarlin/furnitureapp_2018" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Previews lie beside the catalog folder, not in it: id "12" becomes onizleme/12.jpg.
void CatalogFixture::WritePreview(const std::string& id, std::string_view bytes) {
    auto file = contentDir_ / "pre/Quarlin/onizleme" / (id + ".jpg");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The old engine is destroyed before the new one is made, so object pointers from before the call
// must not be used after it.
void CatalogFixture::StartEngine() {
    ui_.reset();
    engine_.reset();
    // What the device holds, read back as a new process would.
    platform::StoredSettings::ConfigureInstance(dataDir_);
    engine_ = std::make_unique<platform::Engine>();
    scenes::RegisterScenes(engine_->Scenes());
    ui_ = std::make_unique<platform::UiDriver>(*engine_);
}

Repository* CatalogFixture::StartStore() {
    StartEngine();
    // The login scene makes the store and the canvas with the catalog's card templates.
    engine_->Scenes().LoadScene(scenes::kLoginScene);
    Step(2);
    Repository* store = Repository::Find();
    EXPECT_TRUE(store);
    // The expectation above does not stop the function, and the wait below dereferences the
    // pointer. A time-out there is a test failure too, but the store is still returned.
    if (!store) return nullptr;
    EXPECT_TRUE(WaitFor([&] { return store->State().KatalogDownloadIsFinished; }));
    return store;
}

void CatalogFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        StepFrame(*engine_);
    }
}

bool CatalogFixture::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    return StepUntil(*engine_, pred, timeoutMs);
}

void CatalogFixture::OpenDesignScene() {
    engine_->Scenes().LoadScene(scenes::kDesignScene);
    Step(3);
    if (platform::GameObject* question = platform::UiDriver::Resolve("InGameUI/RoomCreatePanel")) question->SetActive(false);
}

// Needs a living store, since the result of Find is used without a check; call it after StartStore
// has returned one.
RepositoryState& CatalogFixture::Store() { return Repository::Find()->State(); }

// seenRequests_ is an index into the server's whole list: with 5 seen and 8 listed, entries 5 to 7
// are read and the next call begins at 8. The server's list must therefore not be cleared between
// calls. Calling this and dropping the result skips what came so far.
std::vector<std::string> CatalogFixture::TakeContentRequests(std::vector<std::string>* queries) {
    auto all = Server().Requests();
    std::vector<std::string> out;
    for (std::size_t i = seenRequests_; i < all.size(); ++i) {
        const std::string& path = all[i].path;
        // The login scene's translations are fetched beside the catalog; not its requests.
        if (path.ends_with("/translation.txt") || path.find("/ceviri") != std::string::npos) continue;
        // The longer prefix has to come first, as catalog paths match both:
        // "furnitureapp_2018/a.txt" is to come out as "a.txt". A preview matches only the second
        // and keeps its "onizleme/" part. The break keeps a path from being added twice.
        for (const char* prefix : {"/content/pre/Quarlin/furnitureapp_2018/", "/content/pre/Quarlin/"})
            if (path.rfind(prefix, 0) == 0) {
                out.push_back(path.substr(std::string(prefix).size()));
                // Appended in step with out, so equal positions belong together if the caller
                // passes an empty vector.
                if (queries) queries->push_back(all[i].query);
                break;
            }
    }
    seenRequests_ = all.size();
    return out;
}

}  // namespace testsupport
