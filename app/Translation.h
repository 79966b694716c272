#pragma once
// The translation table of a translation package: keywords with one value list per
// language. Placed under "TranslationPackage", it writes the values of its language into
// the texts of the screen root whose object names equal the keywords; other screens look
// single keywords up in it (Translation::Find()->FindTranslationAndReturn("tHall")).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/RecordTable.h"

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
    // Applies the table to gameUI again.
    void StartTranslationManually();

    // The first table among the children of "TranslationPackage", or null.
    static Translation* Find();

    void Start() override;

    // The package fields (the lists and the language); gameUI and LanguageValues are
    // found when the table starts.
    static const platform::json::RecordTable<Translation>& JsonFields();

private:
    // Whether the values can be applied; a table that cannot is reported once.
    bool Usable();
    bool reported_ = false;
};
