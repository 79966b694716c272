#include "scenes/OfferScene.h"

#include "scenes/SceneBuilding.h"

namespace scenes {

void BuildOfferScene(platform::Scene&) {
    using namespace ui;
    platform::GameObject::Create("SCRIPTS");
    platform::GameObject* canvas = MakeCanvas("InGameUI", 0);
    platform::GameObject* panel = MakeFill(canvas, "OfferPanel");
    MakeLabel(panel, "OfferTitle", {560, 900, 800, 80}, "TEKLİF", 40);
}

}  // namespace scenes
