#pragma once
// The design screen's catalog side panel on "SCRIPTS": the three lists (textures,
// objects, other objects) started as columns of category cards from the store's trees,
// their rebuilds, the 15-row window while scrolling, the stored catalog choice at the
// screen's start, and the download of every entry's package.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/MorvelaTreeNode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

class CatalogActivationSystem : public platform::Component {
    PLATFORM_COMPONENT(CatalogActivationSystem)
public:
    std::shared_ptr<MorvelaTreeNode> MorvelaTextureLibraryTree, MorvelaObjectLibraryTree,
        MorvelaOtherObjectLibraryTree;
    platform::Ref<platform::GameObject> textureContentGO, objectContentGO, otherObjectContentGO;
    platform::Ref<platform::GameObject> TexturesPanel, ObjectsPanel, OtherObjectsPanel;
    platform::Ref<platform::Text> texturesNavigationText;
    float LastPosition = 0;
    std::int32_t IndexOfTopObject = 0, IndexOfBottomObject = 0;
    std::int32_t LastIndexOfTopObject = 0, LastIndexOfBottomObject = 0;
    platform::Ref<platform::GameObject> FirstLoadingPanel;
    bool KatalogDownloadIsFinished = false;
    bool update = false;
    platform::Ref<platform::GameObject> roomcreateButton;
    // Category card templates (the item templates come with the tree nodes).
    std::shared_ptr<platform::GameObject> ObjectCategoryPrefab, OtherObjectCategoryPrefab, TextureCategoryPrefab;

    platform::Ref<platform::GameObject> DownloadPanel;
    platform::Ref<platform::Text> DownloadMessage;

    // Where a press on an item card goes (card, its tree node); placing a product or
    // applying a texture hangs itself here.
    static inline std::function<void(platform::GameObject* card, MorvelaTreeNode* node)> OnItemCardPressed;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void InstantiateCategories();
    void InstantiateObjectCatalog();
    void InstantiateOtherObjectCatalog();
    void InstantiateTextureCatalog();
    void ActivateObject(platform::GameObject* Content);

    void DownloadAllItems();
    void CancelDownloadAllItems();
    // Items fetched with an error in the last finished download-all run.
    int LastDownloadFailures() const { return lastFailures_; }

    // The panel of the current scene, or null.
    static CatalogActivationSystem* Find();

private:
    enum class List { Texture, Object, OtherObject };
    void CategoryCard(List list, const MorvelaTreeNode& node, const std::string* language, bool hasLanguage);
    void Rebuild(List list);
    platform::Routine<> DownloadAllCoroutine(std::vector<MorvelaTreeNode*> Items);
    platform::Routine<bool> DownloadItem(std::string url, std::int32_t Version);

    bool CancelDownloadAll = false;
    int lastFailures_ = 0;
};
