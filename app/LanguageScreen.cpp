/*
 * Treats an empty "Dil" setting as no choice made: Start then shows the panel, and ChooseLanguage
 * saves the code before leaving, so the next Start finds it and goes straight to the login scene.
 */
#include "app/LanguageScreen.h"

#include "platform/core/Engine.h"
#include "platform/storage/StoredSettings.h"

namespace {
constexpr const char* kLoginScene = "ZAVLoginScene";
}

void LanguageScreen::Start() {
    bool stored = !platform::StoredSettings::Instance().GetString("Dil").empty();
    if (LanguagePanel) LanguagePanel->SetActive(!stored);
    if (stored) platform::Engine::Current().Scenes().LoadScene(kLoginScene);
}

void LanguageScreen::ChooseLanguage(const std::string& code) {
    auto& settings = platform::StoredSettings::Instance();
    settings.SetString("Dil", code);
    settings.Save();
    platform::Engine::Current().Scenes().LoadScene(kLoginScene);
}
