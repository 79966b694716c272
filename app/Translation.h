#pragma once
// The translation table of a translation package: keywords with one value list per
// language. Other screens look single keywords up in it; a table that was never placed
// (no translation package yet) is simply not found.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class Translation : public platform::Component {
    PLATFORM_COMPONENT(Translation)
public:
    std::vector<std::string> UniqueHeaders;
    std::vector<std::string> Turkish;
    std::vector<std::string> English;
    std::vector<std::string> German;
    std::vector<std::string> Russian;
    // "TR", "EN", "DE" or "RU"; chooses LanguageValues when the table starts.
    std::string TargetLanguage;
    // "InGameUI", else "RepoCanvas", found when the table starts.
    platform::Ref<platform::GameObject> gameUI;
    std::vector<std::string> LanguageValues;

    // The value of the first keyword equal to the given one (exact comparison); "" when
    // the keyword is not in the table or has no value in the chosen language.
    std::string FindTranslationAndReturn(std::string_view keyword) const;

    // The first table among the children of "TranslationPackage", or null.
    static Translation* Find();

    void Start() override;
};
