/*
 * Builds the stand-alone offer screen: a "SCRIPTS" root with the localization package under it, a
 * canvas that AddOfferPanels fills, and a close button back to the login screen.
 */
#include "scenes/OfferScene.h"

#include "app/Localization.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "scenes/OfferPanels.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

void BuildOfferScene(platform::Scene&) {
    using namespace ui;
    platform::GameObject* scripts = platform::GameObject::Create("SCRIPTS");
    platform::GameObject* translation = platform::GameObject::Create("TranslationPackage");
    translation->transform()->SetParent(scripts->transform(), false);
    translation->AddComponent<Localization>();
    platform::GameObject* canvas = MakeCanvas("InGameUI", 0);
    AddOfferPanels(canvas, scripts, true);
    // Closed as the designer is: back to the login screen, the offer switch off.
    MakeButton(canvas, "CloseButton", {1810, 1005, 100, 70}, "Kapat")->onClick.AddListener([] {
        platform::Engine::Current().Scenes().LoadScene("ZAVLoginScene");
        // The switch is static and outlives the scene, so it has to be cleared by hand when
        // leaving.
        Assets::ModuleConfiguration::OFFER_Scene = false;
    });
}

}  // namespace scenes
