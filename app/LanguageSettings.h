#pragma once
// Scene 0, the language screen: with a language stored under "Dil" it passes straight on
// to the login scene; otherwise the user ticks a language card and continues, which
// stores the choice. Also the splash screen and the settings screen of this road.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"

class Localization;

class LanguageSettings : public platform::Component {
    PLATFORM_COMPONENT(LanguageSettings)
public:
    // The language cards; each carries a CardSelector whose Language is its code.
    std::vector<platform::Ref<platform::GameObject>> LanguageButtons;
    std::shared_ptr<platform::Sprite> backgroundPortrait, backgroundLandscape;
    std::shared_ptr<platform::Sprite> loadingPortrait, loadingLandscape;
    // Shown while the login scene opens.
    platform::Ref<platform::GameObject> Loading;
    platform::Ref<platform::Text> LoadingText;
    platform::Ref<platform::GameObject> ApplicationExitPanel;

    void ContinueButtonSelected();
    void ResetLanguage();
    void ApplicationQuit();
    void CloseApplicationExitPanel();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::Ref<Localization> localization_;
};

// Opens the designer once more than two seconds have passed since it started.
class SplashScreenScript : public platform::Component {
    PLATFORM_COMPONENT(SplashScreenScript)
public:
    float startTime = 0;
    void Start() override;
    void Update() override;

private:
    bool loading_ = false;
};

// Shows the current language of the scene's localisation.
class MorvelaSettings : public platform::Component {
    PLATFORM_COMPONENT(MorvelaSettings)
public:
    platform::Ref<platform::Text> CurrentLanguage;
    void QuitSettings();
    void Update() override;
};
