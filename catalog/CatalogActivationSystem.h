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
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace catalog {
struct OrderedRecords;
// One entry of a package list: "name-version-size in MB".
struct PackageEntry {
    std::string name;
    std::int32_t version = 0;
    std::int32_t sizeMb = 0;
};
// The entries of a list text split at ","; an entry that is not name-version-size
// (whole numbers, blanks around them tolerated) is nullopt. An empty text names none.
std::vector<std::optional<PackageEntry>> ParsePackageList(std::string_view text);
// A catalog number is one or more digits and nothing else.
bool IsCatalogNumber(std::string_view text);
}  // namespace catalog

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

    // ---- The panel's own list loader: a list that the store's start-up could not get is
    // fetched again when the screen starts, analysed into the trees the panel shares with
    // the store (with the panel's sort keys), and its category cards made as it goes.
    void DownloadMissingCatalogs();
    platform::Routine<> DownloadTextureCatalog(std::string url, std::string path);
    platform::Routine<> DownloadObjectCatalog(std::string url, std::string path);
    platform::Routine<> DownloadOtherObjectCatalog(std::string url, std::string path);
    // Reads the list at once (before its first wait), then analyses it record by record.
    platform::Routine<> JsonAnalyzer(std::string Json, std::string Type);
    platform::Routine<> TextureCategoryAnalyserJSON(std::shared_ptr<Assets::HOQIntegration::DataModel::Node> obj);
    platform::Routine<> ObjectCategoryAnalyserJSON(std::shared_ptr<Assets::HOQIntegration::DataModel::NodeObject> obj);
    platform::Routine<> OtherObjectCategoryAnalyserJSON(
        std::shared_ptr<Assets::HOQIntegration::DataModel::NodeObject> obj);
    // Switches off the rows of Content outside the current window.
    void DeactivateObjects(platform::GameObject* Content);

    void DownloadAllItems();
    void CancelDownloadAllItems();
    // Items fetched with an error in the last finished download-all run.
    int LastDownloadFailures() const { return lastFailures_; }

    // ---- Catalog packages: the standard catalog or a numbered one, fetched as card
    // packages laid out into the lists.
    platform::Ref<platform::GameObject> firstStartPanel, catalogEntryPanel, AreYouSureToDownloadPanel, progressPanel,
        progressCompletedPanel, turnOffControlsPanelGO, checkInternetText, chectCatalogText, varolanKatalogSilinecekText,
        SunucuHatasiText, sceneContentGO;
    platform::Ref<platform::InputField> catalogNumberInput;
    platform::Ref<platform::Text> downloadSizeText, updateinfotext, currentPackageText, totalPackageText, percentageText,
        katalogIsmiText;
    platform::Ref<platform::Slider> percentageSlider;
    // The package cards of the texture and object lists by their tag, as laid out; the
    // package sub-category cards switch them.
    std::vector<platform::Ref<platform::GameObject>> categoryItemsObject, contentItemsObject, subCategoryItemsObject,
        categoryItemsTexture, contentItemsTexture, subCategoryItemsTexture;
    // The other-object list's package cards and the scene cards, kept alike.
    std::vector<platform::Ref<platform::GameObject>> categoryOtherItemsObject, contentOtherItemsObject,
        subCategoryOtherItemsObject, sceneItems;
    std::vector<std::string> toDownloadFiles;
    std::int32_t totalDownloadSize = 0;
    bool selectionModeIsStandartParam = false;
    bool catalogNumberIsTrue = false;
    // The number the last numbered check was run with.
    std::string checkedCatalogNumber;

    void OpenFirstPanel();
    void CloseFirstPanel();
    void BackToFirstPanel();
    void CloseProgressCompletedPanel();
    void StandartModeClick();
    void CatalogModeClick();
    void CatalogNumberInputClick();
    void DownloadIzin(std::int32_t izin);
    void Update() override;
    // Lays every card of one package into its list by tag.
    void AlignAllCatalogItems(const std::vector<std::shared_ptr<platform::GameObject>>& bundles);
    // The array a package card of that tag belongs to, null for the other tags.
    std::vector<platform::Ref<platform::GameObject>>* CardArray(std::string_view tag);
    void AlignAllCatalogCards();
    platform::Routine<> StandartModeCache();
    platform::Routine<> CatalogModeCache();
    // The size checks; the numbered one for catalog number N.
    platform::Routine<> CheckStandardSize();
    platform::Routine<> CheckCatalogSize(std::string N);

    // The panel of the current scene, or null.
    static CatalogActivationSystem* Find();

private:
    enum class List { Texture, Object, OtherObject };
    platform::Routine<> DownloadCatalog(List list, std::string url, std::string path);
    platform::Routine<> AnalyseRecords(std::shared_ptr<catalog::OrderedRecords> records, List list);
    platform::Routine<> WaitForStoreThenDownload();
    // The list's content under its panel, and a new, shown category card in it (null
    // without a template or content).
    platform::GameObject* ContentOf(List list) const;
    platform::GameObject* NewCategoryCard(List list);
    void LoaderCard(List list, const std::optional<std::string>& id, const std::optional<std::string>& preview);
    void CategoryCard(List list, const MorvelaTreeNode& node, const std::string* language, bool hasLanguage);
    void Rebuild(List list);
    platform::Routine<> DownloadAllCoroutine(std::vector<MorvelaTreeNode*> Items);
    platform::Routine<bool> DownloadItem(std::string url, std::int32_t Version);

    platform::Routine<> DownloadPackages(bool standard);
    // Fetches and lays out one package; false (error in error) when it did not come.
    platform::Routine<bool> FetchAndAlign(std::string url, std::int32_t version, std::string* error, bool showProgress);
    platform::Routine<> Restore(bool standard);

    bool CancelDownloadAll = false;
    // Whether the last list analysis began could read its text.
    bool lastListRead_ = false;
    int lastFailures_ = 0;
};
