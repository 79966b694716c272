#pragma once
// The current language of a scene, on "SCRIPTS/TranslationPackage": the stored "Dil"
// when the component wakes. Translation packages are not loaded yet.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/storage/StoredSettings.h"

class Localization : public platform::Component {
    PLATFORM_COMPONENT(Localization)
public:
    std::string DefaultLanguage;
    void Awake() override {
        if (DefaultLanguage.empty()) DefaultLanguage = platform::StoredSettings::Instance().GetString("Dil");
    }
};
