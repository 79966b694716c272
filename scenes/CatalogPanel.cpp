#include "scenes/CatalogPanel.h"

#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "editor/GUIScript.h"
#include "platform/ui/Animator.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

namespace {

using platform::Color32;
using platform::GameObject;
using platform::Ref;

// A category card: its preview in "Texture" (which takes the click), the name in
// "Text", the count and its word beside it.
std::shared_ptr<GameObject> CategoryTemplate(const std::string& name, bool texture, const std::string& tag) {
    auto card = build::TemplateRect(name, {0, 1}, {0, 1}, {0, 0}, {400, 96});
    card->SetTag(tag);
    card->AddComponent<platform::Image>()->color = Color32(255, 255, 255, 255).ToColor();
    // The caption is the card's first text, so "Text" comes first.
    GameObject* text = build::TemplateChildRect(card.get(), "Text", {0, 0.5f}, {0, 0.5f}, {104, 12}, {290, 44});
    auto* caption = text->AddComponent<platform::Text>();
    caption->fontSize = 26;
    caption->alignment = platform::TextAnchor::MiddleLeft;
    caption->raycastTarget = false;
    GameObject* picture = build::TemplateChildRect(card.get(), "Texture", {0, 0.5f}, {0, 0.5f}, {8, 0}, {88, 88});
    auto* raw = picture->AddComponent<platform::RawImage>();
    raw->texture = build::SolidTexture({210, 210, 215, 255});
    GameObject* count = build::TemplateChildRect(card.get(), "txtNumberOfItem", {0, 0.5f}, {0, 0.5f}, {104, -24}, {60, 34});
    auto* countText = count->AddComponent<platform::Text>();
    countText->fontSize = 20;
    countText->raycastTarget = false;
    GameObject* label = build::TemplateChildRect(card.get(), "lblNumberOfItem", {0, 0.5f}, {0, 0.5f}, {168, -24}, {160, 34});
    auto* labelText = label->AddComponent<platform::Text>();
    labelText->fontSize = 20;
    labelText->alignment = platform::TextAnchor::MiddleLeft;
    labelText->raycastTarget = false;
    card->AddComponent<CategoryProperties>()->altKategorisiVarMi = true;
    card->AddComponent<CategoryProperitesEN>();
    if (texture) card->AddComponent<TextureCategoryScript>();
    else card->AddComponent<ObjectCategoryScript>();
    return card;
}

GameObject* ListColumn(GameObject* panel, const std::string& captionName) {
    platform::Text* caption = ui::MakeLabel(panel, captionName, {20, 780, 250, 50}, "", 28);
    caption->alignment = platform::TextAnchor::MiddleLeft;
    return ui::MakeListContent(panel, "Content", {20, 0, 400, 770}, {400, 96});
}

}  // namespace

void BuildCatalogPanel(GameObject* scripts, GUIScript* gui, GameObject* ui) {
    auto* panel = scripts->AddComponent<CatalogActivationSystem>();
    panel->ObjectsPanel = gui->objectsPanelGO.get();
    panel->OtherObjectsPanel = gui->otherObjectsPanelGO.get();
    panel->TexturesPanel = gui->texturesPanelGO.get();
    panel->objectContentGO = ListColumn(gui->objectsPanelGO.get(), "ObjectNavigationText");
    panel->otherObjectContentGO = ListColumn(gui->otherObjectsPanelGO.get(), "OtherObjectNavigationText");
    panel->textureContentGO = ListColumn(gui->texturesPanelGO.get(), "TextureNavigationText");
    panel->texturesNavigationText =
        gui->texturesPanelGO->transform()->Find("TextureNavigationText")->gameObject()->GetComponent<platform::Text>();
    panel->FirstLoadingPanel = gui->LoadingPanel.get();

    gui->ObjectCategoryPrefab = CategoryTemplate("ObjectCategoryCard", false, "Untagged");
    gui->OtherObjectCategoryPrefab = CategoryTemplate("OtherObjectCategoryCard", false, "OtherCategory");
    gui->TextureCategoryPrefab = CategoryTemplate("TextureCategoryCard", true, "Untagged");
    panel->ObjectCategoryPrefab = gui->ObjectCategoryPrefab;
    panel->OtherObjectCategoryPrefab = gui->OtherObjectCategoryPrefab;
    panel->TextureCategoryPrefab = gui->TextureCategoryPrefab;

    // The download-all panel with its running message and cancel button.
    GameObject* download = ui::MakeRect(ui, "DownloadPanel", {660, 390, 600, 300}, true);
    download->SetActive(false);
    panel->DownloadMessage = ui::MakeLabel(download, "DownloadMessage", {20, 100, 560, 180}, "", 28);
    Ref<CatalogActivationSystem> self(panel);
    ui::MakeButton(download, "CancelDownloadButton", {200, 20, 200, 70}, "İptal")->onClick.AddListener([self] {
        if (self) self->CancelDownloadAllItems();
    });
    panel->DownloadPanel = download;
    platform::Button* all = ui::MakeButton(gui->rightPanelGO.get(), "DownloadAllButton", {280, 785, 140, 44}, "Tümünü İndir");
    all->onClick.AddListener([self] {
        if (self) self->DownloadAllItems();
    });

    // The switches beside the panel open it on its products or its textures.
    Ref<GUIScript> screen(gui);
    auto open = [screen](bool textures) {
        if (!screen || !screen->rightPanelGO) return;
        screen->rightPanelGO->SetActive(true);
        if (auto* animator = screen->rightPanelGO->GetComponent<platform::Animator>()) animator->SetBool("Open", true);
        screen->SetRightPanelToObjects();
        if (textures) {
            screen->objectsPanelGO->SetActive(false);
            screen->texturesPanelGO->SetActive(true);
        }
    };
    if (auto* trigger = gui->ObjectButton ? gui->ObjectButton->GetComponent<platform::EventTrigger>() : nullptr)
        trigger->AddEntry(platform::EventTriggerType::PointerClick, [open](platform::BaseEventData&) { open(false); });
}

}  // namespace scenes
