#pragma once
// Category and sub-category cards of the catalog side panel, their per-language holders,
// and the click that replaces a list by the next level of its tree.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/json/RecordTable.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventTrigger.h"

class CategoryProperties : public platform::Component {
    PLATFORM_COMPONENT(CategoryProperties)
public:
    static const platform::json::RecordTable<CategoryProperties>& JsonFields();
    std::optional<std::string> KategorininIsmi;
    std::shared_ptr<platform::Texture> KategorininResmi;
    std::optional<std::string> PreviewURL;
    std::optional<std::string> KategorininIsmiEN;
    bool altKategorisiVarMi = true;
    bool isActiveMine = false;
    bool DownloadPreview = false;

    void Start() override;
    void Update() override;
};

// Per-language names a card may carry; the localisation copies them onto the card.
class CategoryProperitesEN : public platform::Component {
    PLATFORM_COMPONENT(CategoryProperitesEN)
public:
    static const platform::json::RecordTable<CategoryProperitesEN>& JsonFields();
    std::optional<std::string> KategorininIsmi;
    std::shared_ptr<platform::Texture> KategorininResmi;
};
class CategoryPropertiesDE : public platform::Component {
    PLATFORM_COMPONENT(CategoryPropertiesDE)
public:
    static const platform::json::RecordTable<CategoryPropertiesDE>& JsonFields();
    std::optional<std::string> KategorininIsmi;
    std::shared_ptr<platform::Texture> KategorininResmi;
};
class CategoryPropertiesRU : public platform::Component {
    PLATFORM_COMPONENT(CategoryPropertiesRU)
public:
    static const platform::json::RecordTable<CategoryPropertiesRU>& JsonFields();
    std::optional<std::string> KategorininIsmi;
    std::shared_ptr<platform::Texture> KategorininResmi;
};

class SubCategoryProperties : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryProperties)
public:
    static const platform::json::RecordTable<SubCategoryProperties>& JsonFields();
    std::optional<std::string> AltKategorininIsmi;
    std::optional<std::string> AltKategorininIsmiEN;
    std::shared_ptr<platform::Texture> AltKategorininResmi;
    std::optional<std::string> hangiKategoriyeAit;
    bool altKategorisiVarMi = false;
    std::optional<std::string> PreviewURL;
    bool DownloadPreview = false;
    bool isActiveMine = false;

    void Start() override;
};
class SubCategoryPropertiesEN : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryPropertiesEN)
public:
    static const platform::json::RecordTable<SubCategoryPropertiesEN>& JsonFields();
    std::optional<std::string> AltKategorininIsmi;
};
class SubCategoryPropertiesDE : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryPropertiesDE)
public:
    static const platform::json::RecordTable<SubCategoryPropertiesDE>& JsonFields();
    std::optional<std::string> AltKategorininIsmi;
};
class SubCategoryPropertiesRU : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryPropertiesRU)
public:
    static const platform::json::RecordTable<SubCategoryPropertiesRU>& JsonFields();
    std::optional<std::string> AltKategorininIsmi;
};

// The click of an object or other-object category card (tag holding "Other": the
// other-object list) and of a texture category card: the card's level replaces its list.
class ObjectCategoryScript : public platform::Component {
    PLATFORM_COMPONENT(ObjectCategoryScript)
public:
    platform::Ref<platform::EventTrigger> trigger;
    platform::Ref<platform::EventTrigger> triggerArrow;
    std::int32_t ObjectCount = 0;
    std::int32_t MaximumObjectCount = 15;

    void Start() override;
    void OpenSubCategories();
    void OpenTextureItems() {}
};

class TextureCategoryScript : public platform::Component {
    PLATFORM_COMPONENT(TextureCategoryScript)
public:
    platform::Ref<platform::EventTrigger> trigger;
    platform::Ref<platform::EventTrigger> triggerArrow;
    std::int32_t ObjectCount = 0;
    std::int32_t MaximumObjectCount = 15;

    void Start() override;
    void OpenSubCategories();
    void OpenTextureItems() {}
};

// Data only; nothing reads it.
class SubCategoryHierarchy : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryHierarchy)
public:
    static const platform::json::RecordTable<SubCategoryHierarchy>& JsonFields();
    std::int32_t SubCategoryOrder = 0;
    std::int32_t Order = 0;
};

// The click of a package sub-category card: it switches the panel's prepared package
// cards instead of building a level. Its count of what belongs to it is shown once,
// after the package catalog is laid out.
class ObjectSubCategoryScript : public platform::Component {
    PLATFORM_COMPONENT(ObjectSubCategoryScript)
public:
    static const platform::json::RecordTable<ObjectSubCategoryScript>& JsonFields();
    bool categoryCount = true;

    void Start() override;
    void Update() override;
    void OpenSubCategories();
    void OpenTextureItems();
};

class TextureSubCategoryScript : public platform::Component {
    PLATFORM_COMPONENT(TextureSubCategoryScript)
public:
    static const platform::json::RecordTable<TextureSubCategoryScript>& JsonFields();
    bool categoryCount = true;

    void Start() override;
    void Update() override;
    void OpenSubCategories();
    void OpenTextureItems();
};

namespace catalog {

// The orange of a card whose package is on the device.
inline constexpr platform::Color32 kCachedColour{247, 146, 29, 255};

// "Kategori"/"Ürün" (Turkish, also for an empty or missing language) or
// "Category"/"Product": by whether the first child of the level has children.
std::string LevelLabel(const std::optional<std::string>& language, bool firstChildHasChildren);

// The card's name in the language from its holder (Localization's category handling).
void LocalizeCategory(platform::GameObject* card, const std::string& language);
void LocalizeSubCategory(platform::GameObject* card, const std::string& language);

}  // namespace catalog
