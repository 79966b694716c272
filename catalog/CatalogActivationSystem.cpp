/*
 * Fills the side panel's three lists with category cards made from the catalog trees, keeps a
 * sliding window of rows switched on while a list scrolls, and downloads the package of every leaf
 * in turn. Awake takes the trees from the store and builds the cards; Start then lays out the
 * stored catalog choice and asks for the lists the store could not load. Each rebuild goes through
 * Rebuild, CategoryCard and NewCategoryCard. The list loader works on the same trees, cards and
 * window indexes, so a change to those fields affects it as well.
 */
#include "catalog/CatalogActivationSystem.h"

#include <cmath>

#include "catalog/CategoryCards.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ChildText.h"
#include "projects/Repository.h"

using platform::GameObject;

namespace {


// Looks at the first child only, which stands for its whole level when the label is chosen. The
// count is tested first because front() on an empty container is undefined.
bool FirstChildHasChildren(const MorvelaTreeNode& node) {
    return node.Count() > 0 && node.Children().front().second->Count() > 0;
}

}  // namespace

CatalogActivationSystem* CatalogActivationSystem::Find() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<CatalogActivationSystem>() : nullptr;
}

// The tree pointers must be taken before the cards are built, since Rebuild reads them and gives
// up on a null tree. They are shared with the store, so entries the list loader inserts later show
// up on both sides.
void CatalogActivationSystem::Awake() {
    if (Repository* store = Repository::Find()) {
        RepositoryState& s = store->State();
        MorvelaTextureLibraryTree = s.MorvelaTextureLibraryTree;
        MorvelaObjectLibraryTree = s.MorvelaObjectLibraryTree;
        MorvelaOtherObjectLibraryTree = s.MorvelaOtherObjectLibraryTree;
    }
    InstantiateCategories();
}

void CatalogActivationSystem::Start() {
    if (FirstLoadingPanel) FirstLoadingPanel->SetActive(false);
    // Only a first start chooses the standard catalog; a stored choice stays.
    auto& settings = platform::StoredSettings::Instance();
    // Written before the value is read below, so a first start reads back 1 and takes the standard
    // branch.
    if (!settings.HasKey("katalogAktiveEdildiMi")) settings.SetInt("katalogAktiveEdildiMi", 1);
    // A downloaded catalog's cards are laid out again at every start.
    const int active = settings.GetInt("katalogAktiveEdildiMi");
    // Any stored value other than 1 or 2 starts neither layout.
    if (active == 1) StartRoutine(StandartModeCache());
    else if (active == 2) StartRoutine(CatalogModeCache());
    // Returns at once: the routine it starts waits until the store has finished its own loading
    // before fetching anything.
    DownloadMissingCatalogs();
}

GameObject* CatalogActivationSystem::ContentOf(List list) const {
    return list == List::Texture  ? textureContentGO.get()
           : list == List::Object ? objectContentGO.get()
                                  : otherObjectContentGO.get();
}

// Gives null when the list has no template or no content object, and callers then skip the card,
// so a partly wired scene just shows fewer cards.
GameObject* CatalogActivationSystem::NewCategoryCard(List list) {
    const std::shared_ptr<GameObject>& prefab = list == List::Texture  ? TextureCategoryPrefab
                                                : list == List::Object ? ObjectCategoryPrefab
                                                                       : OtherObjectCategoryPrefab;
    GameObject* content = ContentOf(list);
    if (!prefab || !content) return nullptr;
    GameObject* card = platform::Instantiate(*prefab, content->transform(), false);
    card->SetActive(true);
    return card;
}

// language is dereferenced only when hasLanguage is true, so it must be non-null in that case. A
// node carrying neither a NodeObject nor a Node still gets a card, but its preview address and
// English name are left as the template has them.
void CatalogActivationSystem::CategoryCard(List list, const MorvelaTreeNode& node, const std::string* language,
                                           bool hasLanguage) {
    GameObject* card = NewCategoryCard(list);
    if (!card) return;
    const std::optional<std::string>* preview = nullptr;
    const std::optional<std::string>* english = nullptr;
    if (node.NodeObject) preview = &node.NodeObject->PreviewURL, english = &node.NodeObject->ID_EN;
    else if (node.Node) preview = &node.Node->PreviewURL, english = &node.Node->ID_EN;
    if (auto* props = card->GetComponent<CategoryProperties>()) {
        if (preview) props->PreviewURL = *preview;
        props->DownloadPreview = true;
        // The node's ID is the key by which the card opens its level, so it is set whatever the
        // language.
        props->KategorininIsmi = node.ID;
        // With "TR" stored the English name is not filled in; with another language, or with none
        // stored, it is.
        if ((!hasLanguage || *language != "TR") && english) props->KategorininIsmiEN = *english;
    }
    if (platform::Text* text = platform::OwnChildText(card, "Text")) text->text = node.ID.value_or("");
    if (platform::Text* count = platform::OwnChildText(card, "txtNumberOfItem")) count->text = std::to_string(node.Count());
    if (platform::Text* label = platform::OwnChildText(card, "lblNumberOfItem"))
        label->text = catalog::LevelLabel(hasLanguage ? std::optional<std::string>(*language) : std::nullopt,
                                          FirstChildHasChildren(node));
}

// Only appends cards and never removes old ones, so a repeated build has to clear the list's
// content first, as the three single-list methods do.
void CatalogActivationSystem::Rebuild(List list) {
    auto& settings = platform::StoredSettings::Instance();
    const bool hasLanguage = settings.HasKey("Dil");
    const std::string language = settings.GetString("Dil");
    const std::shared_ptr<MorvelaTreeNode>& tree = list == List::Texture  ? MorvelaTextureLibraryTree
                                                   : list == List::Object ? MorvelaObjectLibraryTree
                                                                          : MorvelaOtherObjectLibraryTree;
    if (!tree) return;
    for (const auto& child : tree->Children()) CategoryCard(list, *child.second, &language, hasLanguage);
    // An empty tree leaves the caption with the text it already had.
    if (tree->Count() == 0) return;
    // The caption shows the root's ID, the empty text for the store's trees.
    const char* captionName = list == List::Texture  ? "TextureNavigationText"
                              : list == List::Object ? "ObjectNavigationText"
                                                     : "OtherObjectNavigationText";
    GameObject* content = ContentOf(list);
    // The caption is looked for in three places, the first hit winning: the assigned text
    // (textures only), the content's siblings, then the whole scene by name.
    GameObject* caption = nullptr;
    if (list == List::Texture && texturesNavigationText) caption = texturesNavigationText->gameObject();
    // Beside the list's content, so a hidden list's caption is found too.
    if (!caption && content && content->transform()->parent())
        if (platform::Transform* t = content->transform()->parent()->Find(captionName)) caption = t->gameObject();
    if (!caption) caption = GameObject::Find(captionName);
    if (platform::Text* text = caption ? caption->GetComponent<platform::Text>() : nullptr)
        text->text = tree->ID.value_or("");
}

// In the offer scene only the object list is built; the list loader skips the other two under the
// same condition.
void CatalogActivationSystem::InstantiateCategories() {
    if (!Assets::ModuleConfiguration::OFFER_Scene) {
        Rebuild(List::OtherObject);
        Rebuild(List::Texture);
    }
    Rebuild(List::Object);
}

namespace {
void DestroyChildren(GameObject* content) {
    if (!content) return;
    for (int i = 0; i < content->transform()->childCount(); ++i)
        platform::Object::Destroy(content->transform()->GetChild(i)->gameObject());
}
}  // namespace

void CatalogActivationSystem::InstantiateObjectCatalog() {
    DestroyChildren(objectContentGO.get());
    Rebuild(List::Object);
}

void CatalogActivationSystem::InstantiateOtherObjectCatalog() {
    DestroyChildren(otherObjectContentGO.get());
    Rebuild(List::OtherObject);
}

void CatalogActivationSystem::InstantiateTextureCatalog() {
    DestroyChildren(textureContentGO.get());
    Rebuild(List::Texture);
}

// Only lists whose panel is switched on get their window moved.
void CatalogActivationSystem::FixedUpdate() {
    if (TexturesPanel && TexturesPanel->activeSelf() && textureContentGO) ActivateObject(textureContentGO.get());
    if (ObjectsPanel && ObjectsPanel->activeSelf() && objectContentGO) ActivateObject(objectContentGO.get());
    if (OtherObjectsPanel && OtherObjectsPanel->activeSelf() && otherObjectContentGO)
        ActivateObject(otherObjectContentGO.get());
}

void CatalogActivationSystem::ActivateObject(GameObject* Content) {
    if (!Content) return;
    auto* rect = platform::GetRectTransform(Content);
    if (!rect) return;
    if (Content->transform()->position().y == LastPosition) return;
    const float y = rect->anchoredPosition().y;
    LastPosition = y;
    // One row per 40 units of scroll: y = 120 gives row 3, and y = 100 gives 2.5, which rounds to
    // 2.
    int top = static_cast<int>(std::nearbyint(y / 40.f));  // halves to the even neighbour
    // Dragging past the start makes y negative, and a negative index must not reach GetChild.
    if (top < 0) top = 0;
    const int count = Content->transform()->childCount();
    // bottom is exclusive and capped by the row count: top 10 gives 25 in a long list, but 18 in a
    // list of 18 rows.
    const int bottom = top + 15 < count ? top + 15 : count;
    // Kept in members because DeactivateObjects reads this window afterwards; the list loader
    // therefore calls ActivateObject first.
    IndexOfTopObject = top;
    IndexOfBottomObject = bottom;
    for (int i = top; i < bottom; ++i) Content->transform()->GetChild(i)->gameObject()->SetActive(true);
    if (LastIndexOfBottomObject > bottom) {
        for (int i = LastIndexOfBottomObject; i > bottom; --i)
            if (i < count) Content->transform()->GetChild(i)->gameObject()->SetActive(false);
    } else if (LastIndexOfTopObject < top) {
        // Scrolling down from top 2 to top 5 switches off rows 2, 3 and 4. The count test guards
        // against a list that has become shorter since the last window was stored.
        for (int i = LastIndexOfTopObject; i < top; ++i)
            if (i < count) Content->transform()->GetChild(i)->gameObject()->SetActive(false);
    }
    LastIndexOfBottomObject = bottom;
    LastIndexOfTopObject = top;
}

// Collects the leaves as raw pointers, objects first, then textures, then other objects. The
// routine takes shared ownership of the trees before its first wait, which keeps these pointers
// valid.
void CatalogActivationSystem::DownloadAllItems() {
    std::vector<MorvelaTreeNode*> items;
    for (const auto* tree : {MorvelaObjectLibraryTree.get(), MorvelaTextureLibraryTree.get(),
                             MorvelaOtherObjectLibraryTree.get()})
        if (tree)
            for (MorvelaTreeNode* leaf : MorvelaTreeNode::getAllItems(tree)) items.push_back(leaf);
    StartRoutine(DownloadAllCoroutine(std::move(items)));
}

void CatalogActivationSystem::CancelDownloadAllItems() {
    // Nothing is interrupted here: the download loop looks at the flag after each item, so the
    // package in progress is finished first.
    CancelDownloadAll = true;
    if (DownloadMessage) DownloadMessage->text = "Cancelling Download";
}

// The parameters are taken by value because the routine outlives the call's temporaries across its
// wait. A failed fetch is logged and returned as false, leaving the caller to decide whether to go
// on.
platform::Routine<bool> CatalogActivationSystem::DownloadItem(std::string url, std::int32_t Version) {
    auto fetch = platform::AssetCache::Get().Fetch(url, Version);
    co_await fetch;
    if (!fetch->Error().empty()) {
        platform::Log::Warning("package " + url + " not fetched: " + fetch->Error());
        co_return false;
    }
    // The run only needs the package to have been fetched, so it is unloaded at once instead of
    // piling up in memory over the whole catalog.
    if (fetch->Package()) fetch->Package()->Unload(true);
    co_return true;
}

platform::Routine<> CatalogActivationSystem::DownloadAllCoroutine(std::vector<MorvelaTreeNode*> Items) {
    if (DownloadPanel) DownloadPanel->SetActive(true);
    // The leaves are kept alive by their trees, held here for the run.
    auto keep = std::vector{MorvelaObjectLibraryTree, MorvelaTextureLibraryTree, MorvelaOtherObjectLibraryTree};
    int n = 0;
    int failures = 0;
    const std::string total = std::to_string(Items.size());
    // Captures by reference, which holds across waits because the locals live in the routine's
    // frame. The total comes first: the third of 12 items shows "12 / 3".
    auto message = [&](const std::optional<std::string>& name) {
        if (DownloadMessage)
            DownloadMessage->text = total + " / " + std::to_string(n) + "\n" + name.value_or("") + "\nİndiriliyor";
    };
    const std::string suffix = Assets::MorvelaConfiguration::PackageSuffix;
    for (MorvelaTreeNode* node : Items) {
        ++n;
        // The kind of record decides the base address, object or texture. A leaf with neither
        // record is counted in n but fetches nothing.
        if (node->NodeObject) {
            message(node->NodeObject->Name);
            const std::string url = Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() +
                                    node->NodeObject->ObjectURL.value_or("") + suffix;
            // A failure is only counted, so one bad package does not end the run.
            if (!co_await DownloadItem(url, node->NodeObject->Version)) ++failures;
        } else if (node->Node) {
            message(node->Node->Name);
            const std::string url = Assets::MorvelaConfiguration::ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION() +
                                    node->Node->ObjectURL.value_or("") + suffix;
            if (!co_await DownloadItem(url, node->Node->Version)) ++failures;
        }
        if (CancelDownloadAll) break;
    }
    // A cancel during the last item also ends here, without the completion text. The flag is
    // cleared so that the next run does not stop after its first item.
    if (CancelDownloadAll) {
        CancelDownloadAll = false;
        lastFailures_ = failures;
        if (DownloadPanel) DownloadPanel->SetActive(false);
        co_return;
    }
    // A run with failures says how many, so a partly cached catalog is not taken for whole.
    if (DownloadMessage)
        DownloadMessage->text = failures == 0 ? std::string("İndirme tamamlandı")
                                              : "İndirme tamamlandı\n" + std::to_string(failures) + " indirilemedi";
    // Stored before the closing wait, so the count is already readable while the completion text
    // is on screen.
    lastFailures_ = failures;
    co_await platform::WaitForSeconds{1.f};
    // Drops a cancel pressed during the closing second, which would otherwise cut the next run
    // short.
    CancelDownloadAll = false;
    if (DownloadPanel) DownloadPanel->SetActive(false);
}
