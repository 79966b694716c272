#include "app/Translation.h"

void Translation::Start() {
    gameUI = platform::GameObject::Find("InGameUI");
    if (!gameUI) gameUI = platform::GameObject::Find("RepoCanvas");
    if (!gameUI) return;
    if (TargetLanguage == "TR") LanguageValues = Turkish;
    else if (TargetLanguage == "EN") LanguageValues = English;
    else if (TargetLanguage == "RU") LanguageValues = Russian;
    else if (TargetLanguage == "DE") LanguageValues = German;
}

std::string Translation::FindTranslationAndReturn(std::string_view keyword) const {
    for (std::size_t i = 0; i < UniqueHeaders.size(); ++i)
        if (UniqueHeaders[i] == keyword) return i < LanguageValues.size() ? LanguageValues[i] : std::string();
    return {};
}

Translation* Translation::Find() {
    platform::GameObject* package = platform::GameObject::Find("TranslationPackage");
    if (!package) return nullptr;
    for (Translation* t : package->GetComponentsInChildren<Translation>(true))
        if (t->gameObject() != package) return t;
    return nullptr;
}
