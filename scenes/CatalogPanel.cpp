#include "scenes/CatalogPanel.h"

#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "editor/GUIScript.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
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

}  // namespace

void DressCatalogTemplate(GameObject* card, int kind) {
    const bool category = kind % 2 == 1;
    const bool texture = kind >= 4;
    platform::Vector2 size = platform::GetRectTransform(card)->sizeDelta();
    const float side = size.y - 8;
    GameObject* picture = build::TemplateChildRect(card, "Texture", {0, 0.5f}, {0, 0.5f}, {4, 0}, {side, side});
    picture->AddComponent<platform::RawImage>()->texture = build::SolidTexture({210, 210, 215, 255});
    if (platform::Transform* t = card->transform()->Find("Text")) {
        // The name beside the picture.
        auto* rect = platform::GetRectTransform(t->gameObject());
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetPivot({0, 0.5f});
        rect->SetSizeDelta({-(side + 12), 0});
        rect->SetAnchoredPosition({side + 12, category ? 10.f : 0.f});
        t->gameObject()->GetComponent<platform::Text>()->alignment = platform::TextAnchor::MiddleLeft;
    }
    if (!category) return;
    auto label = [&](const char* name, platform::Vector2 position, platform::Vector2 extent) {
        GameObject* g = build::TemplateChildRect(card, name, {0, 0.5f}, {0, 0.5f}, position, extent);
        auto* text = g->AddComponent<platform::Text>();
        text->fontSize = 18;
        text->alignment = platform::TextAnchor::MiddleLeft;
        text->raycastTarget = false;
    };
    label("txtNumberOfItem", {side + 12, -size.y / 4}, {50, size.y / 2 - 4});
    label("lblNumberOfItem", {side + 66, -size.y / 4}, {160, size.y / 2 - 4});
    card->AddComponent<CategoryProperties>()->altKategorisiVarMi = true;
    card->AddComponent<CategoryProperitesEN>();
    if (texture) card->AddComponent<TextureCategoryScript>();
    else card->AddComponent<ObjectCategoryScript>();
    if (kind == 3) card->SetTag("OtherCategory");
}

namespace {

// A category card of the panel's top level.
std::shared_ptr<GameObject> CategoryTemplate(const std::string& name, int kind) {
    auto card = build::TemplateRect(name, {0, 1}, {0, 1}, {0, 0}, {400, 96});
    card->AddComponent<platform::Image>()->color = Color32(255, 255, 255, 255).ToColor();
    GameObject* text = build::TemplateChildRect(card.get(), "Text", {0, 0.5f}, {0, 0.5f}, {0, 0}, {290, 44});
    auto* caption = text->AddComponent<platform::Text>();
    caption->fontSize = 26;
    caption->raycastTarget = false;
    DressCatalogTemplate(card.get(), kind);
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

    gui->ObjectCategoryPrefab = CategoryTemplate("ObjectCategoryCard", 1);
    gui->OtherObjectCategoryPrefab = CategoryTemplate("OtherObjectCategoryCard", 3);
    gui->TextureCategoryPrefab = CategoryTemplate("TextureCategoryCard", 5);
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
    // A listener of the button, so the switch's trigger lists stay the controller's.
    if (auto* button = gui->ObjectButton ? gui->ObjectButton->GetComponent<platform::Button>() : nullptr)
        button->onClick.AddListener([open] { open(false); });
}

}  // namespace scenes
