#pragma once
// Category and sub-category cards of the catalog side panel, their per-language holders,
// and the click that replaces a list by the next level of its tree.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventTrigger.h"

class CategoryProperties : public platform::Component {
    PLATFORM_COMPONENT(CategoryProperties)
public:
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
    std::optional<std::string> KategorininIsmi;
    std::shared_ptr<platform::Texture> KategorininResmi;
};
class CategoryPropertiesDE : public platform::Component {
    PLATFORM_COMPONENT(CategoryPropertiesDE)
public:
    std::optional<std::string> KategorininIsmi;
    std::shared_ptr<platform::Texture> KategorininResmi;
};
class CategoryPropertiesRU : public platform::Component {
    PLATFORM_COMPONENT(CategoryPropertiesRU)
public:
    std::optional<std::string> KategorininIsmi;
    std::shared_ptr<platform::Texture> KategorininResmi;
};

class SubCategoryProperties : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryProperties)
public:
    std::optional<std::string> AltKategorininIsmi;
    std::optional<std::string> AltKategorininIsmiEN;
    std::shared_ptr<platform::Texture> AltKategorininResmi;
    std::optional<std::string> hangiKategoriyeAit;
    bool altKategorisiVarMi = false;
    std::optional<std::string> PreviewURL;
    bool DownloadPreview = false;
    bool isActiveMine = false;
};
class SubCategoryPropertiesEN : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryPropertiesEN)
public:
    std::optional<std::string> AltKategorininIsmi;
};
class SubCategoryPropertiesDE : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryPropertiesDE)
public:
    std::optional<std::string> AltKategorininIsmi;
};
class SubCategoryPropertiesRU : public platform::Component {
    PLATFORM_COMPONENT(SubCategoryPropertiesRU)
public:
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
