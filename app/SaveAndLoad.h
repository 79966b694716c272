#pragma once
// The stored language choice ("Dil") as the localisation saves and loads it.
#include <optional>
#include <string>

class SaveAndLoad {
public:
    struct LanguageData {
        LanguageData() = default;
        explicit LanguageData(std::string language) : Language(std::move(language)) {}
        std::string Language;
    };

    // Absent until Load finds a stored language.
    std::optional<LanguageData> savedLanguage;

    // Stores "Dil" and writes the settings file.
    void Save(const std::string& language);
    // Takes the stored "Dil" when it is not empty; otherwise savedLanguage stays as it is.
    void Load();
};
