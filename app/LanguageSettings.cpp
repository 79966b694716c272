/*
 * Runs the language choice, the splash delay and the settings screen's language label. On the
 * language screen, Start ticks the card of the default language, the cards' own CardSelector flags
 * hold the choice, and ContinueButtonSelected reads them back and stores the code under "Dil". An
 * empty "Dil" means no choice has been made, and both Awake and Start branch on that. The splash
 * and settings components share no state with the language screen.
 */
#include "app/LanguageSettings.h"

#include "app/CardSelector.h"
#include "app/Localization.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace {

constexpr const char* kLoginScene = "ZAVLoginScene";

std::string StoredLanguage() { return platform::StoredSettings::Instance().GetString("Dil"); }

Localization* SceneLocalization() {
    platform::GameObject* package = platform::GameObject::Find("TranslationPackage");
    return package ? package->GetComponent<Localization>() : nullptr;
}

}  // namespace

void LanguageSettings::Awake() {
    platform::Screen::SetAutorotateToPortrait(true);
    // Upside-down portrait is the one orientation left out; the allowed set is complete before
    // automatic rotation is switched on.
    platform::Screen::SetAutorotateToPortraitUpsideDown(false);
    platform::Screen::SetAutorotateToLandscapeLeft(true);
    platform::Screen::SetAutorotateToLandscapeRight(true);
    platform::Screen::SetOrientation(platform::ScreenOrientation::AutoRotation);
    const std::string language = StoredLanguage();
    if (language.empty()) {
        if (Loading) Loading->SetActive(false);
    } else if (LoadingText) {
        // Any other stored code, such as "DE", leaves the text that LoadingText already has.
        if (language == "TR") LoadingText->text = "Yükleniyor";
        else if (language == "EN") LoadingText->text = "Loading";
    }
}

void LanguageSettings::Start() {
    localization_ = SceneLocalization();
    if (StoredLanguage().empty()) {
        if (Loading) Loading->SetActive(false);
    } else {
        platform::Engine::Current().Scenes().LoadScene(kLoginScene);
    }
    std::string current = localization_ ? localization_->DefaultLanguage : std::string();
    // Without a localisation in the scene, or with an empty default in it, the Turkish card is the
    // one preselected.
    if (current.empty()) current = "TR";
    for (const auto& button : LanguageButtons) {
        if (!button) continue;
        auto* card = button->GetComponent<CardSelector>();
        if (!card) continue;
        if (card->Checked)
            if (auto* image = card->Checked->GetComponent<platform::Image>()) image->sprite = card->UnSelected;
        // Cleared before the call below because SelectCard toggles: on a card still marked
        // selected it would untick it and skip its texts.
        card->IsCardSelected = false;
        // The match is a case-sensitive search within the object's name: with current "EN", a
        // button named "ButtonEN" is ticked and "ButtonDE" is not.
        if (button->name().find(current) != std::string::npos) card->SelectCard();
    }
}

void LanguageSettings::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape) && ApplicationExitPanel)
        ApplicationExitPanel->SetActive(true);
    // Only plain Portrait counts as portrait; every other value gets the landscape pictures and
    // scaler setting. This is polled each frame, so a turn of the device needs no event.
    const bool portrait = platform::Screen::orientation() == platform::ScreenOrientation::Portrait;
    if (auto* background = GetComponent<platform::Image>())
        background->sprite = portrait ? backgroundPortrait : backgroundLandscape;
    if (Loading)
        if (auto* picture = Loading->GetComponent<platform::Image>())
            picture->sprite = portrait ? loadingPortrait : loadingLandscape;
    if (auto* scaler = GetComponent<platform::CanvasScaler>()) scaler->matchWidthOrHeight = portrait ? 1.f : 0.f;
}

void LanguageSettings::ContinueButtonSelected() {
    std::string chosen;
    for (const auto& button : LanguageButtons) {
        if (!button) continue;
        // Cards do not untick one another here, so with several ticked the last one in
        // LanguageButtons decides.
        if (auto* card = button->GetComponent<CardSelector>(); card && card->IsCardSelected) chosen = card->Language;
    }
    if (chosen.empty()) {
        platform::Log::Info("Dil seçmeden ilerleyemezsiniz.");
        return;
    }
    auto& settings = platform::StoredSettings::Instance();
    settings.SetString("Dil", chosen);
    settings.Save();
    platform::Engine::Current().Scenes().LoadScene(kLoginScene);
}

void LanguageSettings::ResetLanguage() {
    // Only the flags change here; each card's own Update then redraws its tick.
    for (const auto& button : LanguageButtons)
        if (button)
            if (auto* card = button->GetComponent<CardSelector>()) card->IsCardSelected = false;
}

void LanguageSettings::ApplicationQuit() { platform::Engine::Current().Quit(); }

void LanguageSettings::CloseApplicationExitPanel() {
    if (ApplicationExitPanel) ApplicationExitPanel->SetActive(false);
}

void SplashScreenScript::Start() { startTime = platform::Time::time(); }

void SplashScreenScript::Update() {
    // loading_ makes the scene load a single request, even if further frames run before the new
    // scene takes over. At exactly 2 seconds it still waits.
    if (loading_ || platform::Time::time() - startTime <= 2.f) return;
    loading_ = true;
    platform::Engine::Current().Scenes().LoadScene("Non_AR_Morvela");
}

void MorvelaSettings::QuitSettings() { platform::Engine::Current().Scenes().LoadScene("MorvelaLogin"); }

void MorvelaSettings::Update() {
    if (!platform::GameObject::Find("LanguagePanel")) return;
    Localization* localization = SceneLocalization();
    if (!localization || !CurrentLanguage) return;
    // Copied each frame while an object "LanguagePanel" is found, so the label follows a change of
    // language without being told.
    CurrentLanguage->text = localization->DefaultLanguage;
}
