#pragma once
// The current language of a scene, on the scene object "TranslationPackage" (in the
// designer "SCRIPTS/TranslationPackage"): the stored "Dil" once the component starts.
// With the language module on it also reads the translation list of the content server
// and places the translation tables of its packages under TranslationPackage, and it
// gives downloaded catalog entries the texts of the current language.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

class Localization : public platform::Component {
    PLATFORM_COMPONENT(Localization)
public:
    std::string DefaultLanguage;
    // Where the tables go; it carries the Localization whose language they receive.
    platform::Ref<platform::GameObject> TranslationPackage;
    std::int32_t version = 0;

    void SaveLanguage(const platform::Text& text);
    void SaveLanguage(const std::string& language);

    // A category or sub-category card (one with an English or German name holder) takes
    // its name in the current language; a product entry the non-empty texts of its
    // companion of the current language ("EN" ObjectPropertiesEN, "DE" ObjectPropertiesDE).
    void LocalizeObject(platform::GameObject* entry);
    // A texture entry takes those of TexturePropertiesEN, DE or RU.
    void LocalizeTexture(platform::GameObject* entry);

    platform::Routine<> AnalyseTranslationFile();
    platform::Routine<> DownloadAssetBundleTranslation(std::string fileName, std::int32_t version);

    struct ListEntry {
        std::string name;
        std::int32_t version = 0;
    };
    // The entries of a translation list, in order; an entry without "-" or without a
    // whole-number version is left out and reported in *rejected.
    static std::vector<ListEntry> ReadTranslationList(std::string_view text, std::vector<std::string>* rejected);
    // The address of the translation list.
    static std::string TranslationListAddress();

    void Start() override;
};
