/*
 * Writes the chosen language's values into the captions of a screen and answers single keyword
 * lookups. Start finds the screen root and copies one language list into LanguageValues;
 * StartTranslationManually then matches object names against UniqueHeaders, where entry i of one
 * list belongs to entry i of the other. A later change of TargetLanguage needs Start again, as the
 * copy is made there.
 */
#include "app/Translation.h"

#include <functional>

#include "platform/core/Log.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

const platform::json::RecordTable<Translation>& Translation::JsonFields() {
    static const auto table = platform::json::RecordTable<Translation>()
                                  .Add("UniqueHeaders", &Translation::UniqueHeaders)
                                  .Add("Turkish", &Translation::Turkish)
                                  .Add("English", &Translation::English)
                                  .Add("German", &Translation::German)
                                  .Add("Russian", &Translation::Russian)
                                  .Add("TargetLanguage", &Translation::TargetLanguage);
    return table;
}

void Translation::Start() {
    gameUI = platform::GameObject::Find("InGameUI");
    if (!gameUI) gameUI = platform::GameObject::Find("RepoCanvas");
    if (!gameUI) return;
    // An unknown language copies nothing; Usable then reports it and the captions stay.
    if (TargetLanguage == "TR") LanguageValues = Turkish;
    else if (TargetLanguage == "EN") LanguageValues = English;
    else if (TargetLanguage == "RU") LanguageValues = Russian;
    else if (TargetLanguage == "DE") LanguageValues = German;
    StartTranslationManually();
}

// Too few values refuse the whole table, because StartTranslationManually reads LanguageValues[i]
// without a check; surplus values are accepted. Three keywords with two values change no caption.
bool Translation::Usable() {
    std::string fault;
    if (TargetLanguage != "TR" && TargetLanguage != "EN" && TargetLanguage != "DE" && TargetLanguage != "RU")
        fault = "has no values for the language '" + TargetLanguage + "'";
    else if (LanguageValues.size() < UniqueHeaders.size())
        fault = "has " + std::to_string(LanguageValues.size()) + " values in '" + TargetLanguage + "' for " +
                std::to_string(UniqueHeaders.size()) + " keywords";
    if (fault.empty()) return true;
    if (!reported_) platform::Log::Warning("translation table '" + gameObject()->name() + "' " + fault + "; captions kept");
    reported_ = true;
    return false;
}

void Translation::StartTranslationManually() {
    // The root is tested first, so a table without a screen is not reported.
    if (!gameUI || !Usable()) return;
    // Every object of the screen root, hidden ones included, in hierarchy order.
    std::vector<platform::GameObject*> objects;
    std::function<void(platform::GameObject*)> collect = [&](platform::GameObject* g) {
        objects.push_back(g);
        for (int i = 0; i < g->transform()->childCount(); ++i) collect(g->transform()->GetChild(i)->gameObject());
    };
    collect(gameUI.get());
    for (std::size_t i = 0; i < UniqueHeaders.size(); ++i) {
        // When a keyword is listed twice, the later row overwrites the caption, whereas
        // FindTranslationAndReturn gives the first.
        const std::string& keyword = UniqueHeaders[i];
        for (platform::GameObject* g : objects) {
            if (g->name() == "LanguageInput")
                if (auto* input = g->GetComponent<platform::InputField>()) input->SetText(TargetLanguage);
            if (g->name() != keyword) continue;
            if (auto* text = g->GetComponent<platform::Text>()) {
                text->text = LanguageValues[i];
                continue;
            }
            // Without a text of its own, an object passes the value to the texts of its direct
            // children; deeper ones are not touched.
            for (int c = 0; c < g->transform()->childCount(); ++c)
                if (auto* text = g->transform()->GetChild(c)->gameObject()->GetComponent<platform::Text>())
                    text->text = LanguageValues[i];
        }
    }
}

std::string Translation::FindTranslationAndReturn(std::string_view keyword) const {
    for (std::size_t i = 0; i < UniqueHeaders.size(); ++i)
        if (UniqueHeaders[i] == keyword) return i < LanguageValues.size() ? LanguageValues[i] : std::string();
    return {};
}

Translation* Translation::Find() {
    platform::GameObject* package = platform::GameObject::Find("TranslationPackage");
    if (!package) return nullptr;
    // The search can return a table on the package object itself, which is skipped.
    for (Translation* t : package->GetComponentsInChildren<Translation>(true))
        if (t->gameObject() != package) return t;
    return nullptr;
}
