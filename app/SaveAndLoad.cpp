/*
 * Passes the language choice through the shared settings; Save leaves savedLanguage alone, so a
 * new choice shows there only after Load.
 */
#include "app/SaveAndLoad.h"

#include "platform/storage/StoredSettings.h"

void SaveAndLoad::Save(const std::string& language) {
    auto& settings = platform::StoredSettings::Instance();
    settings.SetString("Dil", language);
    settings.Save();
}

void SaveAndLoad::Load() {
    std::string stored = platform::StoredSettings::Instance().GetString("Dil");
    if (!stored.empty()) savedLanguage = LanguageData(std::move(stored));
}
