// The catalog side panel: closing it and showing the product catalog.
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "surfaces/ColorPaletteScript.h"

using platform::GameObject;
using platform::Ref;

namespace {

void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void ClosePalette() {
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* palette = scripts->GetComponent<ColorPaletteScript>()) palette->isPanelOpen = false;
}

}  // namespace

void GUIScript::CloseRightPanel() {
    if (TextureOpen) TextureOpen = false;
    else SwitchButtons();
    ClosePalette();
    if (rightPanelGO)
        if (auto* animator = rightPanelGO->GetComponent<platform::Animator>()) animator->SetBool("Open", false);
    Show(maskPanelGO, true);
    Show(objectsPanelGO, true);
    Show(otherObjectsPanelGO, true);
    Show(texturesPanelGO, true);
    Show(scenesPanelGO, true);
    if (!Assets::MorvelaConfiguration::ARMode) {
        Show(CatalogButtons, false);
        Show(RightPanelButtons, true);
    }
}

void GUIScript::SwitchButtons() {
    if (platform::Engine::Current().ActiveScene().name() == "Qel_Morvela") return;
    if (!TextureButton) return;
    auto* trigger = TextureButton->GetComponent<platform::EventTrigger>();
    platform::Transform* icon = TextureButton->transform()->childCount() > 0 ? TextureButton->transform()->GetChild(0)
                                                                               : nullptr;
    auto* iconImage = icon ? icon->gameObject()->GetComponent<platform::Image>() : nullptr;
    if (TextureOpen) {
        // The switch now opens the products: it borrows the product button's triggers.
        auto* objectTrigger = ObjectButton ? ObjectButton->GetComponent<platform::EventTrigger>() : nullptr;
        if (trigger && objectTrigger) trigger->triggers = objectTrigger->triggers;
        if (iconImage) iconImage->sprite = ObjectSprite;
        if (icon) icon->SetLocalScale({0.75f, 0.75f, 0.75f});
        TextureOpen = false;
    } else {
        if (trigger) trigger->triggers = TempButton;
        if (iconImage) iconImage->sprite = TextureSprite;
        if (icon) icon->SetLocalScale({1, 1, 1});
        TextureOpen = true;
    }
}

void GUIScript::SetRightPanelToObjects() {
    TextureOpen = false;
    ClosePalette();
    Show(tilingSliderPanelGO, false);
    Show(objectsPanelGO, true);
    Show(otherObjectsPanelGO, false);
    Show(texturesPanelGO, false);
    Show(scenesPanelGO, false);
    Show(colorPalettePanelGO, false);
}
