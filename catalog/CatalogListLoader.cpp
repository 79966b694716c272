// The side panel's own list loader. The store loads the catalog lists once, at login; a
// list it could not get (no connection then) would leave its side-panel list empty for
// the whole session, so the design screen fetches such a list itself, fills the trees it
// shares with the store and makes the category cards as the entries come in.
#include <algorithm>
#include <cmath>
#include <limits>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/CatalogLists.h"
#include "catalog/CategoryCards.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"
#include "projects/Repository.h"
#include "projects/WebServiceWrapper.h"

using platform::GameObject;
using Assets::HOQIntegration::DataModel::Node;
using Assets::HOQIntegration::DataModel::NodeObject;

namespace {

catalog::ListKind KindOf(int list) {
    return list == 0 ? catalog::ListKind::Texture : list == 1 ? catalog::ListKind::Object : catalog::ListKind::OtherObject;
}

}  // namespace

void CatalogActivationSystem::DownloadMissingCatalogs() {
    if (Repository::Find()) StartRoutine(WaitForStoreThenDownload());
}

platform::Routine<> CatalogActivationSystem::WaitForStoreThenDownload() {
    platform::Ref<Repository> store(Repository::Find());
    // A list the store is still fetching is not fetched twice.
    platform::WaitUntil loaded{[store] { return !store || store->State().KatalogDownloadIsFinished; }};
    co_await std::move(loaded);
    if (!store) co_return;
    const std::string base = Assets::MorvelaConfiguration::GetBaseURL();
    for (int list = 0; list < 3; ++list) {
        const catalog::CatalogList& entry = catalog::ListOf(KindOf(list));
        if (entry.kind != catalog::ListKind::Object && Assets::ModuleConfiguration::OFFER_Scene) continue;
        auto& missing = store->State().CatalogListsNotLoaded;
        if (std::find(missing.begin(), missing.end(), entry.kindName) == missing.end()) continue;
        const MorvelaTreeNode* tree = list == 0   ? MorvelaTextureLibraryTree.get()
                                      : list == 1 ? MorvelaObjectLibraryTree.get()
                                                  : MorvelaOtherObjectLibraryTree.get();
        if (!tree) continue;
        const std::string url = Assets::MorvelaConfiguration::URLAntiCacheRandomizer(base + entry.address);
        const std::string path = (platform::DataFolder::Path() / entry.cacheFile).string();
        if (list == 0) StartRoutine(DownloadTextureCatalog(url, path));
        else if (list == 1) StartRoutine(DownloadObjectCatalog(url, path));
        else StartRoutine(DownloadOtherObjectCatalog(url, path));
    }
}

platform::Routine<> CatalogActivationSystem::DownloadTextureCatalog(std::string url, std::string path) {
    return DownloadCatalog(List::Texture, std::move(url), std::move(path));
}
platform::Routine<> CatalogActivationSystem::DownloadObjectCatalog(std::string url, std::string path) {
    return DownloadCatalog(List::Object, std::move(url), std::move(path));
}
platform::Routine<> CatalogActivationSystem::DownloadOtherObjectCatalog(std::string url, std::string path) {
    return DownloadCatalog(List::OtherObject, std::move(url), std::move(path));
}

platform::Routine<> CatalogActivationSystem::DownloadCatalog(List list, std::string url, std::string path) {
    auto request = platform::WebRequest::Get(url);
    co_await request;
    if (!request->Error().empty()) {
        platform::Log::Warning("catalog list " + url + " not loaded by the side panel: " + request->Error());
        co_return;
    }
    const catalog::CatalogList& entry = catalog::ListOf(KindOf(static_cast<int>(list)));
    std::string text = request->Text();
    // The analysis reads the whole list before its first wait.
    StartRoutine(JsonAnalyzer(text, entry.kindName));
    if (!lastListRead_) {
        // Not kept, so the next start fetches it again.
        platform::Log::Warning("catalog list " + url + " not read by the side panel");
        co_return;
    }
    if (platform::DataFolder::WriteText(path, text)) {
        auto& settings = platform::StoredSettings::Instance();
        settings.SetInt(entry.flag, 1);
        settings.Save();
    }
}

platform::Routine<> CatalogActivationSystem::JsonAnalyzer(std::string Json, std::string Type) {
    lastListRead_ = false;
    if (Type != "Texture" && Type != "Object" && Type != "OtherObject") co_return;
    const List list = Type == "Texture" ? List::Texture : Type == "Object" ? List::Object : List::OtherObject;
    auto records = std::make_shared<catalog::OrderedRecords>();
    std::string error;
    if (!catalog::ReadInPanelOrder(Json, catalog::ListOf(KindOf(static_cast<int>(list))).kind, *records, &error)) {
        platform::Log::Warning("catalog list of kind " + Type + " not read: " + error);
        co_return;
    }
    lastListRead_ = true;
    co_await AnalyseRecords(records, list);
}

platform::Routine<> CatalogActivationSystem::AnalyseRecords(std::shared_ptr<catalog::OrderedRecords> records, List list) {
    platform::Ref<CatalogActivationSystem> self(this);
    // Every record's analyser runs at once; each waits its step before the next frame.
    std::vector<platform::RoutineHandle> running;
    if (list == List::Texture)
        for (const auto& r : records->textures) running.push_back(StartRoutine(TextureCategoryAnalyserJSON(r)));
    else
        for (const auto& r : records->objects)
            running.push_back(StartRoutine(list == List::Object ? ObjectCategoryAnalyserJSON(r)
                                                                : OtherObjectCategoryAnalyserJSON(r)));
    platform::WaitUntil analysed{[running] {
        for (const auto& h : running)
            if (h.IsRunning()) return false;
        return true;
    }};
    co_await std::move(analysed);
    if (!self) co_return;
    if (!GameObject::Find("Repository") && FirstLoadingPanel) FirstLoadingPanel->SetActive(false);
    // The cards made beyond the rows on screen are switched off, as scrolling would.
    GameObject* content = ContentOf(list);
    GameObject* panel = list == List::Texture  ? TexturesPanel.get()
                        : list == List::Object ? ObjectsPanel.get()
                                               : OtherObjectsPanel.get();
    if (content && panel && panel->activeInHierarchy()) {
        LastPosition = std::numeric_limits<float>::quiet_NaN();  // the window is made afresh
        ActivateObject(content);
        DeactivateObjects(content);
    }
    KatalogDownloadIsFinished = true;
    co_await platform::WaitForNextFrame{};
}

namespace {

catalog::TreeTarget LoaderTarget(MorvelaTreeNode* tree, catalog::ListKind kind) {
    catalog::TreeTarget t;
    if (Repository* store = Repository::Find()) t = catalog::StoreTarget(*store, kind);
    // The panel's trees, which are the store's when there is one.
    t.tree = tree;
    if (!t.category || !t.item)
        if (GameObject* scripts = GameObject::Find("SCRIPTS"))
            if (auto* gui = scripts->GetComponent<GUIScript>()) {
                const bool texture = kind == catalog::ListKind::Texture, object = kind == catalog::ListKind::Object;
                const auto& category = texture ? gui->TextureCategoryPrefab
                                       : object ? gui->ObjectCategoryPrefab
                                                : gui->OtherObjectCategoryPrefab;
                const auto& item = texture ? gui->TexturePrefab : object ? gui->ObjectPrefab : gui->OtherObjectPrefab;
                if (!t.category && category) t.category = category.get();
                if (!t.item && item) t.item = item.get();
            }
    return t;
}

// The store's tree has the list's entries now: no later screen fetches it again. Marked
// as the entries go in, so a screen closed before that leaves the list to the next one.
void Loaded(catalog::ListKind kind) {
    if (Repository* store = Repository::Find())
        std::erase(store->State().CatalogListsNotLoaded, std::string(catalog::ListOf(kind).kindName));
}

}  // namespace

void CatalogActivationSystem::LoaderCard(List list, const std::optional<std::string>& id,
                                         const std::optional<std::string>& preview) {
    GameObject* card = NewCategoryCard(list);
    if (!card) return;
    if (auto* props = card->GetComponent<CategoryProperties>()) {
        props->PreviewURL = preview;
        props->DownloadPreview = true;
        // Texture cards too: a card without its key opens no level.
        props->KategorininIsmi = id;
    }
    if (platform::Transform* t = card->transform()->Find("Text"))
        if (auto* text = t->gameObject()->GetComponent<platform::Text>()) text->text = id.value_or("");
}

platform::Routine<> CatalogActivationSystem::TextureCategoryAnalyserJSON(std::shared_ptr<Node> obj) {
    co_await platform::WaitForFixedUpdate{};
    if (!obj) co_return;
    catalog::InsertRecord(obj, LoaderTarget(MorvelaTextureLibraryTree.get(), catalog::ListKind::Texture));
    Loaded(catalog::ListKind::Texture);
    if (obj->Type == "category") LoaderCard(List::Texture, obj->ID, obj->PreviewURL);
    co_await platform::WaitForNextFrame{};
}

platform::Routine<> CatalogActivationSystem::ObjectCategoryAnalyserJSON(std::shared_ptr<NodeObject> obj) {
    if (!obj) co_return;
    catalog::InsertRecord(obj, LoaderTarget(MorvelaObjectLibraryTree.get(), catalog::ListKind::Object));
    Loaded(catalog::ListKind::Object);
    if (obj->Type == "category") LoaderCard(List::Object, obj->ID, obj->PreviewURL);
    co_await platform::WaitForNextFrame{};
}

platform::Routine<> CatalogActivationSystem::OtherObjectCategoryAnalyserJSON(std::shared_ptr<NodeObject> obj) {
    if (!obj) co_return;
    catalog::InsertRecord(obj, LoaderTarget(MorvelaOtherObjectLibraryTree.get(), catalog::ListKind::OtherObject));
    Loaded(catalog::ListKind::OtherObject);
    if (obj->Type == "category") LoaderCard(List::OtherObject, obj->ID, obj->PreviewURL);
    co_await platform::WaitForNextFrame{};
}

void CatalogActivationSystem::DeactivateObjects(GameObject* Content) {
    if (!Content) return;
    // The window's first row is on screen: only the rows before it and from its bottom on go.
    const int count = Content->transform()->childCount();
    for (int i = 0; i < count; ++i)
        if (i < IndexOfTopObject || i >= IndexOfBottomObject)
            Content->transform()->GetChild(i)->gameObject()->SetActive(false);
}
