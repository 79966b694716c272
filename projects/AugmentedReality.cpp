/*
 * Brings augmented-reality content into the scene. When AugmentedRealityExtension starts, it reads
 * the package list from the content server and starts one download routine per entry; the routines
 * run side by side, and the copies they make go under BindingObject. AugmentedVideoObject works
 * from the other end: at its own start it looks the extension up by scene path and has it fetch
 * the address in VideoURL, after which a copy of videoTemplate is hung on the object.
 * ARModeGUIHandler stands apart and switches two panels.
 */
#include "projects/AugmentedReality.h"

#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/web/WebRequest.h"
#include "projects/HomeScreen.h"

namespace {

// Keeps empty pieces, so the result has at least one element: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty string.
std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = text.find(at, from);
        parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) return parts;
        from = to + 1;
    }
}

}  // namespace

// "chair-3,lamp-x,desk-2-old" gives chair 3 and desk 2. An empty text is one piece without "-", so
// it gives an empty list.
std::vector<std::pair<std::string, std::int32_t>> AugmentedRealityExtension::ParseList(const std::string& text) {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    for (const std::string& entry : Split(text, ',')) {
        const auto parts = Split(entry, '-');
        if (parts.size() < 2) break;
        if (auto version = home::ParseWholeNumber(parts[1])) entries.emplace_back(parts[0], *version);
    }
    return entries;
}

void AugmentedRealityExtension::Start() { StartRoutine(AnalyseARFile()); }

platform::Routine<> AugmentedRealityExtension::AnalyseARFile() {
    auto request = platform::WebRequest::Get(Assets::MorvelaConfiguration::DOWNLOAD_LOCATION() + "AR.txt");
    co_await request;
    if (!request->Error().empty()) co_return;
    for (const auto& [name, version] : ParseList(request->Text()))
        StartRoutine(DownloadAssetBundleARPackage(name, std::to_string(version)));
}

platform::Routine<> AugmentedRealityExtension::DownloadAssetBundleARPackage(std::string name, std::string version) {
    auto number = home::ParseWholeNumber(version);
    if (!number) co_return;
    // Raised after the version check and lowered right after the wait, ahead of the error check,
    // so a failed download does not leave the count raised.
    ++runningPackages;
    const std::string address = Assets::MorvelaConfiguration::DOWNLOAD_LOCATION() + "standartpaketler/" + name +
                                Assets::MorvelaConfiguration::PackageSuffix;
    auto fetch = platform::AssetCache::Get().Fetch(address, *number);
    co_await fetch;
    --runningPackages;
    if (!fetch->Error().empty() || !fetch->Package()) {
        platform::Log::Warning("WWW download had an error:" + fetch->Error());
        co_return;
    }
    std::shared_ptr<platform::AssetPackage> package = fetch->Package();
    const auto& objects = package->objects();
    for (const auto& asset : objects) {
        platform::Log::Info(asset->name());
        // The asset found here lends its position and rotation, while the copy is made from the
        // package's first asset. Three matching assets therefore give three copies of the same
        // model.
        if (asset->name().find("ARItem") == std::string::npos || objects.empty()) continue;
        platform::GameObject* copy = package->Instantiate(*objects.front(), asset->transform()->position(),
                                                          asset->transform()->rotation());
        home::StripClone(copy);
        if (BindingObject) copy->transform()->SetParent(BindingObject->transform(), true);
    }
    package->Unload(false);
    fetch.reset();
    platform::AssetCache::Get().UnloadUnusedAssets();
}

platform::Routine<> AugmentedRealityExtension::DownloadRelatedMovie(std::string URL,
                                                                    platform::Ref<platform::GameObject> ARVideoItem) {
    if (URL.find("://") == std::string::npos) URL = Assets::MorvelaConfiguration::DOWNLOAD_LOCATION() + URL;
    auto request = platform::WebRequest::Get(URL);
    co_await request;
    if (!request->Error().empty()) {
        platform::Log::Warning("Hata Alındı");
        co_return;
    }
    // Tested after the wait: the item may have been destroyed while the request ran.
    if (!videoTemplate || !ARVideoItem) co_return;
    platform::GameObject* video = platform::Instantiate(*videoTemplate);
    video->transform()->SetEulerAngles({90, 0, 0});
    video->transform()->SetParent(ARVideoItem->transform(), true);
}

void AugmentedRealityExtension::PlayMovie() {
    if (ActiveARItem) (void)ActiveARItem->GetComponent<platform::Renderer>();
}

void AugmentedVideoObject::Start() {
    platform::GameObject* g = platform::GameObject::Find("SCRIPTS/AugmentedRealityPackage");
    auto* extension = g ? g->GetComponent<AugmentedRealityExtension>() : nullptr;
    if (!extension) return;
    // The routine is started on this component, not on the extension, although it reads the
    // extension's videoTemplate.
    StartRoutine(extension->DownloadRelatedMovie(VideoURL, platform::Ref<platform::GameObject>(gameObject())));
}

const platform::json::RecordTable<AugmentedVideoObject>& AugmentedVideoObject::JsonFields() {
    static const auto table = platform::json::RecordTable<AugmentedVideoObject>().Add("VideoURL", &AugmentedVideoObject::VideoURL);
    return table;
}

void ARModeGUIHandler::OpenPanelHowToUse() {
    if (PanelHowToUse) PanelHowToUse->SetActive(true);
}
void ARModeGUIHandler::ClosePanelHowToUse() {
    if (PanelHowToUse) PanelHowToUse->SetActive(false);
}
void ARModeGUIHandler::OpenMarkerDownload() {
    if (PanelMarkerDownload) PanelMarkerDownload->SetActive(true);
}
void ARModeGUIHandler::CloseMarkerDownload() {
    if (PanelMarkerDownload) PanelMarkerDownload->SetActive(false);
}
