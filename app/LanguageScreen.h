#pragma once
// Scene 0 as far as the login needs it: with a language stored it passes straight on
// to the login scene; otherwise its language buttons store the choice under "Dil" and
// then open the login scene.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class LanguageScreen : public platform::Component {
    PLATFORM_COMPONENT(LanguageScreen)
public:
    // The panel with the language buttons, shown only while no language is stored.
    platform::Ref<platform::GameObject> LanguagePanel;

    // A language button: "TR", "EN", "DE" or "RU".
    void ChooseLanguage(const std::string& code);

    void Start() override;
};
