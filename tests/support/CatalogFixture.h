#pragma once
// The store's catalog against the devserver's content: a data folder of its own, the
// devserver as the content server, and an engine with the store object "Repository"
// whose start-up reads the catalog. A restart is a new process on the same device: a
// new engine, the settings read back from the data folder.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/AppConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/DevServerFixture.h"

class Repository;
struct RepositoryState;

namespace testsupport {

class CatalogFixture : public DevServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Content below the catalog base address ("standartpaketler/nesneler.txt").
    void WriteCatalog(const std::string& relative, std::string_view text);
    // A preview picture as the server holds it, "<id>.jpg".
    void WritePreview(const std::string& id, std::string_view bytes);

    // A new engine (the old one gone) on the login scene, which makes the store; returns
    // once every list the start-up loads has finished, or after the time-out with a
    // test failure.
    Repository* StartStore();
    // Engine only, with the scenes registered; no store.
    void StartEngine();
    void Step(int frames = 1);
    // The design scene started, its new-room question set aside (these tests look at the
    // side panel, not at the room).
    void OpenDesignScene();
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 20000);
    RepositoryState& Store();

    // Content requests since the last call (paths below the catalog or preview folders,
    // without the server's prefix), and their queries.
    std::vector<std::string> TakeContentRequests(std::vector<std::string>* queries = nullptr);

    platform::Engine& Engine() { return *engine_; }
    platform::UiDriver& Ui() { return *ui_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    std::string CatalogBase() { return Server().BaseUrl() + "/content/pre/Quarlin/furnitureapp_2018/"; }

private:
    std::filesystem::path dataDir_;
    app::AppConfiguration savedConfig_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::UiDriver> ui_;
    std::size_t seenRequests_ = 0;
};

}  // namespace testsupport
