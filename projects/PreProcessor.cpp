#include "projects/PreProcessor.h"

#include "app/LoadingAndError.h"
#include "backend/records/RoomRecords.h"
#include "app/LoginScript.h"
#include "catalog/MorvelaConfiguration.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"

namespace {

// A name that contains "http" is a whole address.
std::string PackageAddress(const std::string& location, const std::string& name) {
    if (name.find("http") != std::string::npos) return name;
    return location + name + Assets::MorvelaConfiguration::PackageSuffix;
}

}  // namespace

void PreProcessor::Download(std::optional<std::string> address, DownloadType type) {
    if (type == DownloadType::Object)
        StartRoutine(DownloadAndCache(std::move(address)));
    else
        StartRoutine(DownloadAndCacheTexture(std::move(address)));
}

platform::Routine<> PreProcessor::DownloadAndCache(std::optional<std::string> name) {
    if (!name || name->empty()) co_return;
    co_await Cache(PackageAddress(Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION(), *name));
}

platform::Routine<> PreProcessor::DownloadAndCacheTexture(std::optional<std::string> code) {
    if (!code || code->empty()) co_return;
    // A saved code names its package through the store's texture tree, as the load reads it.
    std::string package = *code;
    std::int32_t version = 1;
    if (MorvelaTreeNode* entry = GUIScript::FindSavedTexture(*code)) {
        package = *entry->Node->ObjectURL;
        version = entry->Node->Version;
    }
    co_await Cache(PackageAddress(Assets::MorvelaConfiguration::ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION(), package), version);
}

platform::Routine<> PreProcessor::Cache(std::string address, std::int32_t version) {
    ++DownloadStackSize;
    auto& cache = platform::AssetCache::Get();
    auto fetch = cache.Fetch(std::move(address), version);
    co_await fetch;
    // Only the cached file is wanted: nothing of the package stays loaded. A failure is
    // left to the designer, which asks for the same package when it needs it.
    if (fetch->Error().empty() && fetch->Package()) {
        fetch->Package()->Unload(false);
        cache.UnloadUnusedAssets();
        platform::AssetCache::CollectGarbage();
    }
    fetch.reset();
    --DownloadStackSize;
}

void PreProcessor::DownloadAllRoomData(std::shared_ptr<ZAV::Data::CustomerRoomDTO> room) {
    StartRoutine(DownloadRoom(std::move(room)));
}

platform::Routine<> PreProcessor::DownloadRoom(std::shared_ptr<ZAV::Data::CustomerRoomDTO> room) {
    if (!room) co_return;
    platform::Ref<PreProcessor> self(this);
    const auto designs = room->RoomDesigns.value_or(std::vector<ZAV::Data::RoomDesignDTO>());
    const auto walls = room->CustomerRoomWalls.value_or(std::vector<ZAV::Data::RoomWallDTO>());
    for (const auto& design : designs) {
        if (design.CustomerRoomProducts)
            for (const auto& line : *design.CustomerRoomProducts) {
                co_await DownloadAndCache(line.ProductUrl);
                if (!self) co_return;
                co_await DownloadAndCacheTexture(line.TextureCode);
                if (!self) co_return;
            }
        if (design.FloorTextureCode) {
            co_await DownloadAndCacheTexture(design.FloorTextureCode);
            if (!self) co_return;
        }
        for (const auto& wall : walls) {
            co_await DownloadAndCacheTexture(wall.TextureCode);
            if (!self) co_return;
        }
    }
    platform::Engine::Current().Scenes().LoadScene("Non_AR_Morvela");
}

void PreProcessor::LoadLevelAsync(const std::string& sceneName) { StartRoutine(LoadLevel(sceneName)); }

platform::Routine<> PreProcessor::LoadLevel(std::string sceneName) {
    platform::Ref<platform::GameObject> overlay;
    if (platform::GameObject* panel = platform::GameObject::Find("LoginPanel"))
        if (auto* login = panel->GetComponent<LoginScript>()) overlay = login->LoadingAndError;

    auto operation = platform::Engine::Current().Scenes().LoadSceneAsync(sceneName);
    loading = true;
    // Every frame of the load: whatever hid the overlay meanwhile, it comes back.
    while (!operation->IsDone()) {
        if (overlay && !overlay->activeSelf()) {
            overlay->SetActive(true);
            if (auto* component = overlay->GetComponent<LoadingAndError>()) component->LoadingPanelActive();
        }
        co_await platform::WaitForNextFrame{};
    }
    // The overlay belongs to the scene the load replaced; it is usually gone by now.
    if (overlay) overlay->SetActive(false);
    loading = false;
}
