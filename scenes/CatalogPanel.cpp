/*
 * Builds the catalog side of the design screen and wires its buttons to a CatalogActivationSystem
 * that it adds to the controller object. Card templates start in CategoryTemplate, which makes the
 * card and its "Text" and hands both to DressCatalogTemplate for the rest. BuildCatalogPanel reads
 * the list panels, the right panel, the loading panel and the two switch buttons from the
 * GUIScript, so those fields must be filled before it runs. What it makes is stored back in the
 * fields of the new component, and the category templates in the GUIScript as well.
 */
#include "scenes/CatalogPanel.h"

#include "surfaces/TextureProperties.h"

#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/GUIScript.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "products/CatalogProduct.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

namespace {

using platform::Color32;
using platform::GameObject;
using platform::Ref;

}  // namespace

void DressCatalogTemplate(GameObject* card, int kind) {
    // Odd kinds are categories and kinds from 4 up are textures: 3 is a category but no texture, 4
    // a texture but no category, 5 both.
    const bool category = kind % 2 == 1;
    const bool texture = kind >= 4;
    platform::Vector2 size = platform::GetRectTransform(card)->sizeDelta();
    // The picture is a square 4 units inside the card's top, bottom and left edges. A card 96 high
    // gives side = 88, and the texts then start at x = 88 + 12 = 100.
    const float side = size.y - 8;
    GameObject* picture = build::TemplateChildRect(card, "Texture", {0, 0.5f}, {0, 0.5f}, {4, 0}, {side, side});
    picture->AddComponent<platform::RawImage>()->texture = build::SolidTexture({210, 210, 215, 255});
    // A card without a "Text" child is accepted: it just gets no name layout, and a category card
    // still gets its count labels.
    if (platform::Transform* t = card->transform()->Find("Text")) {
        // The name beside the picture.
        auto* rect = platform::GetRectTransform(t->gameObject());
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetPivot({0, 0.5f});
        // With stretched anchors the size delta is added to the card's size. On a card 400 wide,
        // -(88 + 12) leaves a width of 300, and the position moves the left edge to 100, so the
        // name ends at the card's right edge. A category's name also sits 10 higher to leave room
        // for the count line.
        rect->SetSizeDelta({-(side + 12), 0});
        rect->SetAnchoredPosition({side + 12, category ? 10.f : 0.f});
        t->gameObject()->GetComponent<platform::Text>()->alignment = platform::TextAnchor::MiddleLeft;
        if (texture && !category) {
            // A texture card names its texture twice: the catalog name above, the name in
            // the screen's language below, which turns orange once the package is cached.
            rect->SetSizeDelta({-(side + 12), -size.y / 2});
            // Replaces the size and position set above: on a card 96 high the name is now 48 high
            // with its centre 24 above the middle, which is the upper half. The caption
            // "textureName" gets the lower half, centred 24 below the middle and 44 high.
            rect->SetAnchoredPosition({side + 12, size.y / 4});
            GameObject* caption = build::TemplateChildRect(card, "textureName", {0, 0.5f}, {0, 0.5f},
                                                           {side + 12, -size.y / 4}, {size.x - side - 16, size.y / 2 - 4});
            auto* text = caption->AddComponent<platform::Text>();
            text->fontSize = 18;
            text->alignment = platform::TextAnchor::MiddleLeft;
            // The text lets pointer events through, so a press on the caption still lands on the
            // card.
            text->raycastTarget = false;
        }
    }
    // Kinds 0, 2 and 4 are finished here; what follows is for category cards.
    if (!category) return;
    auto label = [&](const char* name, platform::Vector2 position, platform::Vector2 extent) {
        GameObject* g = build::TemplateChildRect(card, name, {0, 0.5f}, {0, 0.5f}, position, extent);
        auto* text = g->AddComponent<platform::Text>();
        text->fontSize = 18;
        text->alignment = platform::TextAnchor::MiddleLeft;
        text->raycastTarget = false;
    };
    // On a 400 x 96 card the number runs from x = 100 to 150 and its word from 154 to 314, both in
    // the lower half of the card.
    label("txtNumberOfItem", {side + 12, -size.y / 4}, {50, size.y / 2 - 4});
    label("lblNumberOfItem", {side + 66, -size.y / 4}, {160, size.y / 2 - 4});
    card->AddComponent<CategoryProperties>()->altKategorisiVarMi = true;
    card->AddComponent<CategoryProperitesEN>();
    // Kinds 1 and 3 share ObjectCategoryScript, and the tag set below is what tells a card of kind
    // 3 from one of kind 1.
    if (texture) card->AddComponent<TextureCategoryScript>();
    else card->AddComponent<ObjectCategoryScript>();
    if (kind == 3) card->SetTag("OtherCategory");
}

namespace {

// A category card of the panel's top level.
std::shared_ptr<GameObject> CategoryTemplate(const std::string& name, int kind) {
    // The size is the same 400 x 96 that ListColumn passes for the entries of its list, so a
    // change here has to be made there too.
    auto card = build::TemplateRect(name, {0, 1}, {0, 1}, {0, 0}, {400, 96});
    card->AddComponent<platform::Image>()->color = Color32(255, 255, 255, 255).ToColor();
    // This child has to exist before DressCatalogTemplate runs, which finds it by the name "Text".
    // The size given here is then replaced by the layout beside the picture, but the font size and
    // the raycast setting stay.
    GameObject* text = build::TemplateChildRect(card.get(), "Text", {0, 0.5f}, {0, 0.5f}, {0, 0}, {290, 44});
    auto* caption = text->AddComponent<platform::Text>();
    caption->fontSize = 26;
    caption->raycastTarget = false;
    DressCatalogTemplate(card.get(), kind);
    return card;
}

// Makes the caption line at the top of a list panel and the scrolling list below it, and returns
// the list's content object. The caption can later be reached by the name passed in.
GameObject* ListColumn(GameObject* panel, const std::string& captionName) {
    platform::Text* caption = ui::MakeLabel(panel, captionName, {20, 780, 250, 50}, "", 28);
    caption->alignment = platform::TextAnchor::MiddleLeft;
    return ui::MakeListContent(panel, "Content", {20, 0, 400, 730}, {400, 96});
}

}  // namespace

void BuildCatalogPanel(GameObject* scripts, GUIScript* gui, GameObject* ui) {
    // The component must be added before the rest, because every listener below is bound to it.
    auto* panel = scripts->AddComponent<CatalogActivationSystem>();
    panel->ObjectsPanel = gui->objectsPanelGO.get();
    panel->OtherObjectsPanel = gui->otherObjectsPanelGO.get();
    panel->TexturesPanel = gui->texturesPanelGO.get();
    panel->objectContentGO = ListColumn(gui->objectsPanelGO.get(), "ObjectNavigationText");
    panel->otherObjectContentGO = ListColumn(gui->otherObjectsPanelGO.get(), "OtherObjectNavigationText");
    panel->textureContentGO = ListColumn(gui->texturesPanelGO.get(), "TextureNavigationText");
    // ListColumn returns the list and not the caption, so the caption is found again by name. The
    // result is used without a test, so this name must match the one passed to ListColumn above.
    panel->texturesNavigationText =
        gui->texturesPanelGO->transform()->Find("TextureNavigationText")->gameObject()->GetComponent<platform::Text>();
    panel->FirstLoadingPanel = gui->LoadingPanel.get();
    // A product card downloads and places its product; the card carries the entry's record.
    CatalogActivationSystem::OnItemCardPressed = [](GameObject* card, MorvelaTreeNode* node) {
        // A node with a NodeObject goes the product way. Otherwise the card is tested for
        // TextureProperties, and its download starts only while it has neither a material nor an
        // in-game texture, so a further press on a loaded card does nothing here. A null card is
        // tolerated in this second branch.
        if (node && node->NodeObject) products::PressProductCard(card);
        // A fabric card loads its package at the first press, as a dragged card does.
        else if (auto* fabric = card ? card->GetComponent<TextureProperties>() : nullptr)
            if (!fabric->material && !fabric->InGameTexture) fabric->DownloadTexture();
    };

    // The three odd kinds, one for each list panel. The GUIScript and the catalog component are
    // given the same templates, so a change to one template shows in both.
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
    // The listeners capture this handle and test it before they call, instead of keeping a plain
    // pointer to the component.
    Ref<CatalogActivationSystem> self(panel);
    ui::MakeButton(download, "CancelDownloadButton", {200, 20, 200, 70}, "İptal")->onClick.AddListener([self] {
        if (self) self->CancelDownloadAllItems();
    });
    panel->DownloadPanel = download;
    platform::Button* all = ui::MakeButton(gui->rightPanelGO.get(), "DownloadAllButton", {280, 785, 140, 44}, "Tümünü İndir");
    all->onClick.AddListener([self] {
        if (self) self->DownloadAllItems();
    });

    // The catalog package dialog: the standard catalog or a catalog number, the size
    // question, the progress and its end.
    GameObject* blocker = ui::MakeFill(ui, "TurnOffControlsPanel");
    // A dark veil at 35 percent over the whole screen. The dialogs are its children, so a dialog
    // is visible only while both the veil and the dialog itself are active.
    blocker->GetComponent<platform::Image>()->color = platform::Color(0, 0, 0, 0.35f);
    blocker->SetActive(false);
    panel->turnOffControlsPanelGO = blocker;
    // The dialogs share one rectangle, centred on a 1920 x 1080 screen (610 + 700 + 610 and 340 +
    // 400 + 340), and start hidden. Two active at once would cover each other.
    auto dialog = [&](const std::string& name) {
        GameObject* g = ui::MakeRect(blocker, name, {610, 340, 700, 400}, true);
        g->SetActive(false);
        return g;
    };
    // A hidden message line. Its place is the same in every dialog, so the messages of the first
    // dialog lie on top of one another if more than one is active.
    auto message = [&](GameObject* parent, const std::string& name, const std::string& text) {
        GameObject* g = ui::MakeLabel(parent, name, {20, 110, 660, 60}, text, 24)->gameObject();
        g->SetActive(false);
        return g;
    };
    GameObject* first = dialog("FirstStartPanel");
    ui::MakeLabel(first, "Title", {20, 300, 660, 80}, "Katalog Seçimi", 30);
    ui::MakeButton(first, "StandardCatalogButton", {40, 200, 300, 80}, "Standart Katalog")->onClick.AddListener([self] {
        if (self) self->StandartModeClick();
    });
    ui::MakeButton(first, "NumberedCatalogButton", {360, 200, 300, 80}, "Katalog Numarası")->onClick.AddListener([self] {
        if (self) self->CatalogModeClick();
    });
    ui::MakeButton(first, "CloseButton", {250, 20, 200, 70}, "Kapat")->onClick.AddListener([self] {
        if (self) self->CloseFirstPanel();
    });
    panel->firstStartPanel = first;
    panel->checkInternetText = message(first, "CheckInternetText", "İnternet bağlantınızı kontrol edin");
    panel->varolanKatalogSilinecekText = message(first, "ExistingCatalogText", "Kullanılan katalog silinecek");
    panel->SunucuHatasiText = message(first, "ServerErrorText", "Sunucu hatası");
    panel->SunucuHatasiText->transform()->SetAsLastSibling();

    GameObject* entry = dialog("CatalogEntryPanel");
    panel->catalogNumberInput = ui::MakeInput(entry, "CatalogNumberInput", {150, 220, 400, 70}, "Katalog numarası");
    ui::MakeButton(entry, "ConfirmButton", {380, 20, 280, 70}, "Tamam")->onClick.AddListener([self] {
        if (self) self->CatalogNumberInputClick();
    });
    ui::MakeButton(entry, "BackButton", {40, 20, 280, 70}, "Geri")->onClick.AddListener([self] {
        if (self) self->BackToFirstPanel();
    });
    panel->catalogEntryPanel = entry;
    panel->chectCatalogText = message(entry, "CheckCatalogText", "Katalog numarası hatalı");

    GameObject* sure = dialog("AreYouSureToDownloadPanel");
    panel->updateinfotext = ui::MakeLabel(sure, "UpdateInfoText", {20, 280, 660, 80}, "Katalog İndirilecek. Emin Misiniz ?", 26);
    panel->downloadSizeText = ui::MakeLabel(sure, "DownloadSizeText", {20, 190, 660, 70}, "", 30);
    ui::MakeButton(sure, "YesButton", {380, 20, 280, 70}, "Evet")->onClick.AddListener([self] {
        // The answer travels as a number: 1 for yes, 0 for no.
        if (self) self->DownloadIzin(1);
    });
    ui::MakeButton(sure, "NoButton", {40, 20, 280, 70}, "Hayır")->onClick.AddListener([self] {
        if (self) self->DownloadIzin(0);
    });
    panel->AreYouSureToDownloadPanel = sure;

    GameObject* progress = dialog("ProgressPanel");
    panel->currentPackageText = ui::MakeLabel(progress, "CurrentPackageText", {20, 280, 320, 70}, "", 28);
    panel->totalPackageText = ui::MakeLabel(progress, "TotalPackageText", {360, 280, 320, 70}, "", 28);
    GameObject* bar = ui::MakeRect(progress, "PercentageSlider", {50, 170, 600, 40}, true);
    auto* slider = bar->AddComponent<platform::Slider>();
    // The range makes the slider's value a percentage, so 50 stands at the middle.
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    slider->interactable = false;  // it shows the progress; a finger does not move it
    panel->percentageSlider = slider;
    panel->percentageText = ui::MakeLabel(progress, "PercentageText", {20, 80, 660, 70}, "", 28);
    panel->progressPanel = progress;

    GameObject* completed = dialog("ProgressCompletedPanel");
    ui::MakeLabel(completed, "CompletedText", {20, 200, 660, 100}, "Katalog indirildi", 30);
    ui::MakeButton(completed, "OkButton", {250, 20, 200, 70}, "Tamam")->onClick.AddListener([self] {
        if (self) self->CloseProgressCompletedPanel();
    });
    panel->progressCompletedPanel = completed;

    panel->katalogIsmiText = ui::MakeLabel(gui->rightPanelGO.get(), "CatalogNameText", {20, 740, 250, 36}, "", 20);
    ui::MakeButton(gui->rightPanelGO.get(), "CatalogPackagesButton", {280, 736, 140, 44}, "Katalog")->onClick.AddListener(
        [self] {
            if (self) self->OpenFirstPanel();
        });

    // The switches beside the panel open it on its products or its textures.
    Ref<GUIScript> screen(gui);
    // The panel is opened and set to its products first, whichever switch was pressed. For
    // textures the product list is then swapped for the texture list, so this swap must stay last
    // or the reset to products would undo it.
    auto open = [screen](bool textures) {
        if (!screen || !screen->rightPanelGO) return;
        screen->OpenRightPanel();
        screen->SetRightPanelToObjects();
        if (textures) {
            screen->objectsPanelGO->SetActive(false);
            screen->texturesPanelGO->SetActive(true);
        }
    };
    // A listener of the button, so the switch's trigger lists stay the controller's.
    if (auto* button = gui->ObjectButton ? gui->ObjectButton->GetComponent<platform::Button>() : nullptr)
        button->onClick.AddListener([open] { open(false); });
    if (auto* button = gui->TextureButton ? gui->TextureButton->GetComponent<platform::Button>() : nullptr)
        button->onClick.AddListener([open] { open(true); });
}

}  // namespace scenes
