#include "scenes/OfferScene.h"

#include "app/Localization.h"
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
}

}  // namespace scenes
