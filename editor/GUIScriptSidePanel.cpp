// The catalog side panel: opening and closing it, its sub-panels and tabs, the step back
// in a category tree, the tree searches, the kiosk's full-screen library and the small
// operations beside them.
#include "app/ListWidgets.h"
#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "catalog/MorvelaConfiguration.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ChildText.h"
#include "products/ObjectProperties.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Ref;

namespace {

void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// Clears only the palette's open flag; hiding the palette panel itself is left to the caller.
void ClosePalette() {
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* palette = scripts->GetComponent<ColorPaletteScript>()) palette->isPanelOpen = false;
}

}  // namespace

// Slides the panel out through its animator and leaves the panel object active. The object,
// texture and scene sub-panels are all switched on here; the SetRightPanelTo methods narrow them
// to one again.
void GUIScript::CloseRightPanel() {
    // SwitchButtons is reached only with TextureOpen off, so it takes its second branch: the
    // button gets its own triggers and the texture icon back.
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

// Turns one button into a switch between textures and products by exchanging its triggers and
// icon. It changes only the button and TextureOpen; the panels are shown by other methods.
void GUIScript::SwitchButtons() {
    if (platform::Engine::Current().ActiveScene().name() == "Qel_Morvela") return;
    if (!TextureButton) return;
    auto* trigger = TextureButton->GetComponent<platform::EventTrigger>();
    // The icon is expected as the button's first child. A button without children still gets its
    // triggers exchanged and the flag flipped.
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
        // TempButton holds the triggers for the texture role, which have to come back after the
        // product button's were borrowed.
        if (trigger) trigger->triggers = TempButton;
        if (iconImage) iconImage->sprite = TextureSprite;
        if (icon) icon->SetLocalScale({1, 1, 1});
        TextureOpen = true;
    }
}

// Shows the product list as the only sub-panel. The tiling slider belongs to textures and goes
// with them.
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

namespace {

using platform::Text;

platform::Animator* AnimatorOf(GameObject* g) { return g ? g->GetComponent<platform::Animator>() : nullptr; }

void SlideOut(GameObject* g) {
    if (platform::Animator* a = AnimatorOf(g)) a->SetBool("Open", false);
}


Text* FindText(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g ? g->GetComponent<Text>() : nullptr;
}

void DestroyCards(GameObject* content) {
    if (!content) return;
    // Counting upwards works because Destroy only marks an object and the child stays in place
    // until later. If children left at once, the index would skip every second card.
    for (int i = 0; i < content->transform()->childCount(); ++i)
        platform::Object::Destroy(content->transform()->GetChild(i)->gameObject());
}

void TintButton(const Ref<platform::Button>& b, platform::Color32 c) {
    if (!b) return;
    if (auto* image = b->GetComponent<platform::Image>()) image->color = c.ToColor();
}

// A field can be unset or set to an empty text; both count as having no value.
bool NotEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

// The download state is kept in the stored settings under the item's own key with the text
// "cached". Search passes the object URL for textures and the tree ID for the other lists.
bool Cached(const std::optional<std::string>& key) {
    return key && platform::StoredSettings::Instance().GetString(*key) == "cached";
}

}  // namespace

// On a kiosk the full-screen library takes the place of the side panel, so the method ends before
// the panel and its buttons are touched.
void GUIScript::OpenRightPanel() {
    Show(maskPanelGO, false);
    if (Assets::ModuleConfiguration::KIOSK_Mod) {
        OpenFullScreenLibrary();
        return;
    }
    if (rightPanelGO) {
        rightPanelGO->SetActive(true);
        if (platform::Animator* a = AnimatorOf(rightPanelGO.get())) {
            a->SetEnabled(true);
            // The animator's flag is set only if it is not set already, so opening an open panel
            // changes nothing there.
            if (!a->GetBool("Open")) a->SetBool("Open", true);
        }
    }
    if (!Assets::MorvelaConfiguration::ARMode) {
        Show(CatalogButtons, true);
        Show(RightPanelButtons, false);
    }
}

// Shows one of the five sub-panels and hides the others by comparing pointers. If null is passed,
// because the wanted panel is not wired, every wired one is hidden.
void GUIScript::ShowSubPanel(GameObject* shown) {
    for (auto* g : {&objectsPanelGO, &otherObjectsPanelGO, &texturesPanelGO, &scenesPanelGO, &colorPalettePanelGO})
        if (*g) (*g)->SetActive(g->get() == shown);
}

// The only tab that shows the tiling slider, and one that sets TextureOpen, which CloseRightPanel
// and SwitchButtons read later.
void GUIScript::SetRightPanelToTextures() {
    TextureOpen = true;
    ClosePalette();
    Show(tilingSliderPanelGO, true);
    ShowSubPanel(texturesPanelGO.get());
}

void GUIScript::SetRightPanelToOtherObjects() {
    TextureOpen = false;
    ClosePalette();
    Show(tilingSliderPanelGO, false);
    ShowSubPanel(otherObjectsPanelGO.get());
}

// Unlike the product and texture tabs, this one leaves TextureOpen as it was.
void GUIScript::SetRightPanelToScenes() {
    ClosePalette();
    Show(tilingSliderPanelGO, false);
    ShowSubPanel(scenesPanelGO.get());
}

// The same palette serves two uses. With Lighting on, ChangeLightColor is set, the picker buttons
// are hidden and the light colour image is shown; with it off, it is the other way round. The tabs
// that call ClosePalette clear the open flag set here.
void GUIScript::SetRightPanelToColorPalette(bool Lighting) {
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* palette = scripts->GetComponent<ColorPaletteScript>()) palette->isPanelOpen = true;
    Show(tilingSliderPanelGO, false);
    ShowSubPanel(colorPalettePanelGO.get());
    ChangeLightColor = Lighting;
    for (auto& b : ColorPickerButtons) Show(b, !Lighting);
    if (LightColorRawImg) LightColorRawImg->gameObject()->SetActive(Lighting);
}

// Alternates between the two product lists. From a tab other than the product list, such as
// textures, it leads back to the products.
void GUIScript::ChangeCategory() {
    if (objectsPanelGO && objectsPanelGO->activeSelf()) SetRightPanelToOtherObjects();
    else SetRightPanelToObjects();
}

// Highlights the tab of the visible panel, alpha 160 against 72 for the others. If no listed panel
// is visible, the old tints stay.
void GUIScript::SelectedButton() {
    const platform::Color32 on(124, 124, 124, 160), off(124, 124, 124, 72);
    const std::pair<GameObject*, Ref<platform::Button>*> tabs[] = {{objectsPanelGO.get(), &ObjectsCatButton},
                                                                   {texturesPanelGO.get(), &TextureCatButton},
                                                                   {otherObjectsPanelGO.get(), &OtherObjectsCatButton},
                                                                   {colorPalettePanelGO.get(), &ColorPaletteButton}};
    for (const auto& [panel, button] : tabs) {
        if (!panel || !panel->activeSelf()) continue;
        // Each visible panel tints the whole row anew, so with several visible the last in the
        // table wins. After CloseRightPanel has switched on products, textures and other products,
        // that is the other products' tab.
        for (const auto& [_, other] : tabs) TintButton(*other, other == button ? on : off);
    }
}

// Brings the texture and product lists back to their top level. A caption that cannot be found by
// name keeps the reference from an earlier call; if either has never been found, nothing is
// rebuilt.
void GUIScript::SetRightPanelToDefaults() {
    if (Text* t = FindText("TextureNavigationText")) texturesNavigationText = t;
    if (Text* t = FindText("ObjectNavigationText")) objectNavigationText = t;
    if (!texturesNavigationText || !objectNavigationText) return;
    CatalogActivationSystem* catalog = CatalogActivationSystem::Find();
    if (!catalog) return;
    // Our lists hold one level at a time: the top level is built again, which hides every
    // item and sub-category card and leaves no texture card active.
    catalog->InstantiateObjectCatalog();
    catalog->InstantiateTextureCatalog();
    for (const char* tag : {"TextureContentContainer", "ObjectContentContainer"})
        if (GameObject* g = GameObject::FindWithTag(tag))
            if (auto* layout = g->GetComponent<ResizeScrollRectContent>()) {
                // The counter must be cleared before ResizeIt, which is called so that the scroll
                // area no longer keeps the size of the list shown before.
                layout->activeItemCountInContent = 0;
                layout->ResizeIt();
            }
    // The caption is more than a label: BackCategory reads its text to learn which category is
    // open. It therefore has to be reset along with the list.
    if (GameObject::Find("ObjectNavigationText")) objectNavigationText->text = "Obje Kategorileri";
}

void GUIScript::BackCategoryTexture() { BackCategory(CatalogList::Texture); }
void GUIScript::BackCategoryObject() { BackCategory(CatalogList::Object); }
void GUIScript::BackCategoryOtherObject() { BackCategory(CatalogList::OtherObject); }

// Goes one level up in a category tree. The caption's text is the only record of the open
// category: its node is looked up, the cards of the parent's children are built and the caption
// takes the parent's name. With "Chairs" open under "Seating", the cards become those of Seating's
// children, Chairs among them, and the caption reads "Seating".
void GUIScript::BackCategory(CatalogList list) {
    CatalogActivationSystem* catalog = CatalogActivationSystem::Find();
    if (!catalog) return;
    // Caption, card container and tree are chosen by the same list value and have to belong
    // together, or a name from one tree would be looked up in another.
    const char* captionName = list == CatalogList::Texture  ? "TextureNavigationText"
                              : list == CatalogList::Object ? "ObjectNavigationText"
                                                            : "OtherObjectNavigationText";
    GameObject* content = list == CatalogList::Texture  ? catalog->textureContentGO.get()
                          : list == CatalogList::Object ? catalog->objectContentGO.get()
                                                        : catalog->otherObjectContentGO.get();
    MorvelaTreeNode* tree = list == CatalogList::Texture  ? catalog->MorvelaTextureLibraryTree.get()
                            : list == CatalogList::Object ? catalog->MorvelaObjectLibraryTree.get()
                                                          : catalog->MorvelaOtherObjectLibraryTree.get();
    // The caption beside the list, so that a hidden list's caption is found too.
    Text* caption = nullptr;
    if (content && content->transform()->parent())
        if (platform::Transform* t = content->transform()->parent()->Find(captionName))
            caption = t->gameObject()->GetComponent<Text>();
    // If the caption does not sit beside the list, it is looked up across the scene by name.
    if (!caption) caption = FindText(captionName);
    if (list == CatalogList::Texture && caption) texturesNavigationText = caption;
    if (list == CatalogList::Object && caption) objectNavigationText = caption;
    auto& settings = platform::StoredSettings::Instance();
    const std::string language = settings.GetString("Dil");
    // Both scroll positions start over even if the step back then finds nothing to do.
    catalog->LastIndexOfBottomObject = 0;
    catalog->LastIndexOfTopObject = 0;
    if (!caption || !tree || !content) return;
    MorvelaTreeNode* node = MorvelaTreeNode::findNode(tree, caption->text);
    // Tested before any card is destroyed: at the top level, where there is no parent, or with a
    // caption that matches no node, the current list stays as it is.
    if (!node || !node->morvelaLibraryItem || !node->Parent()) return;
    DestroyCards(content);
    MorvelaTreeNode* parent = node->Parent();
    for (const auto& [key, c] : parent->Children()) {
        // A child without a card template cannot be shown and is left out, though it still exists
        // in the tree.
        if (!c->morvelaLibraryItem) continue;
        GameObject* card = platform::Instantiate(*c->morvelaLibraryItem, content->transform(), false);
        card->SetActive(true);
        if (Text* t = platform::OwnChildText(card, "Text")) t->text = c->ID.value_or("");
        if (Text* t = platform::OwnChildText(card, "txtNumberOfItem")) t->text = std::to_string(c->Count());
        if (auto* props = card->GetComponent<CategoryProperties>()) {
            const std::optional<std::string>* preview = nullptr;
            const std::optional<std::string>* id = nullptr;
            const std::optional<std::string>* english = nullptr;
            // A node carries either a texture record in Node or a product record in NodeObject.
            // Pointers to the wanted fields let the rest treat both alike; with neither record
            // they stay null and the card's preview address is not overwritten.
            if (c->Node) preview = &c->Node->PreviewURL, id = &c->Node->ID, english = &c->Node->ID_EN;
            else if (c->NodeObject)
                preview = &c->NodeObject->PreviewURL, id = &c->NodeObject->ID, english = &c->NodeObject->ID_EN;
            if (preview) props->PreviewURL = *preview;
            // Texture categories are known by their ID in the tree, the product lists by the ID in
            // the record, which is unset if there is no record.
            props->KategorininIsmi = list == CatalogList::Texture ? c->ID : (id ? *id : std::nullopt);
            if (language != "TR" && english) props->KategorininIsmiEN = *english;
            props->DownloadPreview = true;
            if (Text* label = platform::OwnChildText(card, "lblNumberOfItem")) {
                // Only the first child is looked at and stands for its siblings. A category with
                // three children whose first has five of its own counts as deeper, so its label
                // speaks of categories below and not of items.
                const bool deeper = c->Count() > 0 && c->Children().front().second->Count() > 0;
                label->text = catalog::LevelLabel(language, deeper);
            }
        }
    }
    // This text is the key for the next step back, so it has to name a node that findNode can
    // find. Outside Turkish it is the record's English ID, or empty if the parent has no record.
    if (language == "TR") caption->text = parent->ID.value_or("");
    else {
        const std::optional<std::string>* english = parent->Node         ? &parent->Node->ID_EN
                                                    : parent->NodeObject ? &parent->NodeObject->ID_EN
                                                                         : nullptr;
        caption->text = english ? english->value_or("") : "";
    }
    // Runs once the old cards have been given up, so that assets used by them alone can be
    // released.
    platform::AssetCache::Get().UnloadUnusedAssets();
}

bool GUIScript::ContainsCaseInsensitive(const std::optional<std::string>& source,
                                        const std::optional<std::string>& toCheck) {
    return MorvelaTreeNode::ContainsCaseInsensitive(source, toCheck);
}

void GUIScript::SearchTexture(Text* searchCriteria) { Search(CatalogList::Texture, searchCriteria); }
void GUIScript::SearchObject(Text* searchCriteria) { Search(CatalogList::Object, searchCriteria); }
void GUIScript::SearchOtherObject(Text* searchCriteria) { Search(CatalogList::OtherObject, searchCriteria); }

// Replaces the cards of one list by the hits of a search in its whole tree, not just in the open
// category. An empty search text builds the top level again instead.
void GUIScript::Search(CatalogList list, Text* searchCriteria) {
    CatalogActivationSystem* catalog = CatalogActivationSystem::Find();
    if (!catalog || !searchCriteria) return;
    auto& settings = platform::StoredSettings::Instance();
    const std::string language = settings.GetString("Dil");
    const std::string& text = searchCriteria->text;
    if (text.empty()) {
        if (list == CatalogList::Texture) catalog->InstantiateTextureCatalog();
        else if (list == CatalogList::Object) catalog->InstantiateObjectCatalog();
        else catalog->InstantiateOtherObjectCatalog();
        return;
    }
    GameObject* content = list == CatalogList::Texture  ? catalog->textureContentGO.get()
                          : list == CatalogList::Object ? catalog->objectContentGO.get()
                                                        : catalog->otherObjectContentGO.get();
    MorvelaTreeNode* tree = list == CatalogList::Texture  ? catalog->MorvelaTextureLibraryTree.get()
                            : list == CatalogList::Object ? catalog->MorvelaObjectLibraryTree.get()
                                                          : catalog->MorvelaOtherObjectLibraryTree.get();
    if (!content || !tree) return;
    // Textures and products keep their data in different records, so each has its own search. The
    // hits point into the tree and do not own their nodes.
    const std::vector<MorvelaTreeNode*> hits = list == CatalogList::Texture
                                                   ? MorvelaTreeNode::searchTextureNode(tree, text)
                                                   : MorvelaTreeNode::searchObjectNode(tree, text);
    // The old cards go only now, after the early exits, so a search that cannot run leaves the
    // list standing.
    DestroyCards(content);
    const bool turkish = language == "TR";
    // The event handlers below can fire long after this method has returned. They hold references
    // that can be tested, not plain pointers, so that a card or screen destroyed since is noticed.
    Ref<GUIScript> self(this);
    int number = 0;
    for (MorvelaTreeNode* h : hits) {
        // Counts before the template test, so hits without a card use up a number too.
        ++number;
        if (!h->morvelaLibraryItem) continue;
        GameObject* card = platform::Instantiate(*h->morvelaLibraryItem, content->transform(), false);
        if (Text* t = platform::OwnChildText(card, "txtNumberOfItem")) t->text = std::to_string(h->Count());
        Text* caption = platform::OwnChildText(card, "Text");
        if (caption) caption->text = list == CatalogList::Texture && h->Node ? h->Node->Name.value_or("") : h->ID.value_or("");
        // Only hits numbered up to 15 are shown at once; later ones are built but stay inactive.
        // If two of the first 15 have no template, 13 cards are visible.
        card->SetActive(number <= 15);
        auto* texture = card->GetComponent<TextureProperties>();
        auto* product = card->GetComponent<ObjectProperties>();
        // The components on the card decide what it is: a texture, a product or, failing both, a
        // category. Each kind also needs the matching record on its node.
        if (texture && h->Node) {
            const auto& r = *h->Node;
            // The English name is used only outside Turkish and only if it is filled in; otherwise
            // the plain name stands, so a card without a translation still has a caption.
            if (Text* t = platform::OwnChildText(card, "textureName")) t->text = (turkish || !NotEmpty(r.Name_EN) ? r.Name : r.Name_EN).value_or("");
            texture->Dokular = static_cast<decltype(texture->Dokular)>(r.Textures);
            texture->dokuAdi = r.Name;
            texture->MaterialAddress = r.ObjectURL;
            texture->PreviewURL = r.PreviewURL;
            texture->KartelaKodu = r.ChardCode;
            // The code is the node's ID in the tree, not a field of the record, and products below
            // follow the same rule.
            texture->kodu = h->ID;
            texture->Version = r.Version;
            texture->DownloadPreview = true;
            if (auto* en = card->GetComponent<TexturePropertiesEN>()) {
                en->dokuAdi = r.Name_EN;
                en->kodu = r.ID_EN;
            }
            if (platform::Transform* area = card->transform()->Find("Texture")) {
                auto* trigger = area->gameObject()->AddComponent<platform::EventTrigger>();
                // The texture card reacts to the two entries added here and to nothing else:
                // pressing starts the download check, dragging starts the preview.
                trigger->triggers.clear();
                Ref<TextureProperties> record(texture);
                Ref<GameObject> cardRef(card);
                trigger->AddEntry(platform::EventTriggerType::PointerDown, [record](platform::BaseEventData&) {
                    if (record) record->CheckTextureIsDownloaded();
                });
                trigger->AddEntry(platform::EventTriggerType::BeginDrag, [self, cardRef](platform::BaseEventData&) {
                    if (self && cardRef) self->TexturePreview(cardRef.get());
                });
            }
            if (Cached(r.ObjectURL))
                if (Text* t = platform::OwnChildText(card, "textureName")) t->color = catalog::kCachedColour.ToColor();
        } else if (product && h->NodeObject) {
            const auto& r = *h->NodeObject;
            // Replaces the ID written above, which remains only on cards without a product record.
            if (caption) caption->text = (turkish || !NotEmpty(r.Name_EN) ? r.Name : r.Name_EN).value_or("");
            product->objeninIsmi = r.Name;
            product->kodu = h->ID;
            product->urunSayfaURL = r.ObjectURL;
            product->PreviewURL = r.PreviewURL;
            product->Version = r.Version;
            product->Layer = r.Layer;
            // Proposal flag, grouping and fabric filter are filled for the main product list
            // alone; cards of the other product list keep what their template holds.
            if (list == CatalogList::Object) {
                product->teklifeDahilEdilecekMi = r.IncludeToProposal;
                if (r.GroupedObject) {
                    product->GroupedObject = true;
                    product->GroupedObjects = r.GroupedObjects.value_or(std::vector<std::string>{});
                }
                if (r.TextureFilter) {
                    product->objeyeAitKumaslarFiltresi = true;
                    product->objeyeAitKumaslarYeniSistemAktif = r.TextureFilterActivate;
                    product->objeyeAitKumaslarVirgul = r.Textures;
                    // The order of this table is what ties a record's value to its field: value 0
                    // goes to the field without a number, value 1 to the one numbered 1, and so on
                    // up to 9. TextureFields must deliver at least ten values in that order.
                    std::optional<std::string>* fields[] = {
                        &product->kumasAtilabilir_KumasIsımleri,  &product->kumasAtilabilir1_KumasIsımleri,
                        &product->kumasAtilabilir2_KumasIsımleri, &product->kumasAtilabilir3_KumasIsımleri,
                        &product->kumasAtilabilir4_KumasIsımleri, &product->kumasAtilabilir5_KumasIsımleri,
                        &product->kumasAtilabilir6_KumasIsımleri, &product->kumasAtilabilir7_KumasIsımleri,
                        &product->kumasAtilabilir8_KumasIsımleri, &product->kumasAtilabilir9_KumasIsımleri};
                    auto values = r.TextureFields();
                    for (std::size_t i = 0; i < 10; ++i) *fields[i] = values[i];
                }
            }
            product->DownloadPreview = true;
            // The press places the product, as on a card of the browsed list.
            platform::Transform* area = card->transform()->Find("Texture");
            // If the card has no picture area, the whole card takes the press.
            GameObject* target = area ? area->gameObject() : card;
            // An existing trigger is reused and its entries are kept; the new one is added to
            // them.
            auto* trigger = target->GetComponent<platform::EventTrigger>();
            if (!trigger) trigger = target->AddComponent<platform::EventTrigger>();
            Ref<GameObject> cardRef(card);
            auto node = h;
            // The handler's node is a plain pointer into the tree. Holding the tree itself keeps
            // that node alive for as long as the card can be pressed, even if the catalog has
            // loaded a new tree meanwhile.
            std::shared_ptr<MorvelaTreeNode> keep = list == CatalogList::Object ? catalog->MorvelaObjectLibraryTree
                                                                                : catalog->MorvelaOtherObjectLibraryTree;
            trigger->AddEntry(platform::EventTriggerType::PointerClick, [cardRef, node, keep](platform::BaseEventData&) {
                (void)keep;
                // The press is handed on only if the card still exists and a handler has been set.
                if (cardRef && CatalogActivationSystem::OnItemCardPressed)
                    CatalogActivationSystem::OnItemCardPressed(cardRef.get(), node);
            });
        } else if (auto* props = card->GetComponent<CategoryProperties>()) {
            const std::optional<std::string>* preview = h->Node ? &h->Node->PreviewURL
                                                        : h->NodeObject ? &h->NodeObject->PreviewURL
                                                                        : nullptr;
            if (preview) props->PreviewURL = *preview;
            props->DownloadPreview = true;
            if (list != CatalogList::Texture)
                props->KategorininIsmi = h->Node ? h->Node->ID : h->NodeObject ? h->NodeObject->ID : std::nullopt;
        }
        // Products and their categories are marked as downloaded by ID; textures were handled
        // above by their object URL.
        if (list != CatalogList::Texture && Cached(h->ID) && caption) caption->color = catalog::kCachedColour.ToColor();
    }
}

// ---- The kiosk's full-screen library ----

void GUIScript::OpenFullScreenLibrary() {
    // The library opens on its product page, which is filled the first time it is shown.
    Show(FullScreenLibrary, true);
    SortProductsBy_KIOSMod();
}

void GUIScript::CloseFullScreenLibrary() { Show(FullScreenLibrary, false); }

// Copies the cards of a side-panel list into a full-screen page. A page that already holds cards
// is left alone, so it is filled once and does not follow later changes of the side panel.
void GUIScript::FillFullScreenCatalog(GameObject* catalogObject, GameObject* source, bool products) {
    platform::Transform* holder = catalogObject ? catalogObject->transform()->Find("Content") : nullptr;
    if (!holder || holder->childCount() > 0 || !source) return;
    int count = 0;
    for (int i = 0; i < source->transform()->childCount(); ++i) {
        GameObject* child = source->transform()->GetChild(i)->gameObject();
        // Only cards of the wanted kind are copied. Category cards carry neither component and are
        // left out, so a source showing just categories yields an empty page, which is tried again
        // at the next visit.
        if (products ? !child->GetComponent<ObjectProperties>() : !child->GetComponent<TextureProperties>()) continue;
        GameObject* copy = platform::Instantiate(*child, holder, false);
        if (products) {
            if (platform::Transform* picture = copy->transform()->Find("Texture"))
                if (auto* rect = platform::GetRectTransform(picture->gameObject())) {
                    // The picture is stretched over four fifths of the card in both directions.
                    // With a size delta of zero, its size comes from the anchors alone and follows
                    // the card.
                    rect->SetAnchors({0, 0}, {0.8f, 0.8f});
                    rect->SetAnchoredPosition({18, 18});
                    rect->SetSizeDelta({0, 0});
                }
            // Gives the copy the plain name of its source, without the mark that copying may add.
            copy->SetName(child->name());
            if (platform::Transform* caption = copy->transform()->Find("Text")) {
                platform::Vector3 p = caption->position();
                // Moves the caption down from where the side panel's layout has it, to fit the
                // changed picture; moving it to the last place then draws it over its siblings.
                caption->SetPosition({p.x, p.y - 71, p.z});
                if (auto* text = caption->gameObject()->GetComponent<Text>()) text->fontSize = 12;
                caption->SetAsLastSibling();
            }
        }
        copy->SetActive(true);
        ++count;
    }
    if (auto* rect = platform::GetRectTransform(holder->gameObject())) {
        platform::Vector2 size = rect->sizeDelta();
        // Sets the height for four cards in a row at 75 each, leaving the width alone. The
        // multiplication comes first and the division drops the remainder: 8 cards give 150, 10
        // give 750 / 4 = 187.
        rect->SetSizeDelta({size.x, static_cast<float>(count * 75 / 4)});
    }
}

// Despite its name it orders nothing: it switches to the product page and fills it if it is still
// empty. The two methods after it do the same for textures and other products.
void GUIScript::SortProductsBy_KIOSMod() {
    Show(FullScreenProductCatalog, true);
    Show(FullScreenTextureCatalog, false);
    Show(FullScreenOtherProductCatalog, false);
    FillFullScreenCatalog(FullScreenProductCatalog.get(), OldObjectsContent.get(), true);
}

void GUIScript::SortTexturesBy_KIOSMod() {
    Show(FullScreenProductCatalog, false);
    Show(FullScreenTextureCatalog, true);
    Show(FullScreenOtherProductCatalog, false);
    FillFullScreenCatalog(FullScreenTextureCatalog.get(), OldTextureContent.get(), false);
}

void GUIScript::SortOtherItemsBy_KIOSMod() {
    Show(FullScreenProductCatalog, false);
    Show(FullScreenTextureCatalog, false);
    Show(FullScreenOtherProductCatalog, true);
    FillFullScreenCatalog(FullScreenOtherProductCatalog.get(), OldOtherObjectsContent.get(), true);
}

// Filters the cards of the visible page in place. Nothing is destroyed, so each search looks at
// the whole page again and a wider text brings back cards that an earlier one hid.
void GUIScript::SearchSelectedFullLibrary() {
    GameObject* field = GameObject::Find("SearchFullLib");
    auto* input = field ? field->GetComponent<platform::InputField>() : nullptr;
    // Without a search field the text is unset, not empty, and goes to the comparison in that
    // form.
    const std::optional<std::string> text = input ? std::optional<std::string>(input->text()) : std::nullopt;
    GameObject* shown = nullptr;
    bool textures = false;
    // Asks for activeInHierarchy because a page can be switched on while the library around it is
    // closed; such a page is not searched.
    if (FullScreenProductCatalog && FullScreenProductCatalog->activeInHierarchy()) shown = FullScreenProductCatalog.get();
    else if (FullScreenTextureCatalog && FullScreenTextureCatalog->activeInHierarchy())
        shown = FullScreenTextureCatalog.get(), textures = true;
    else if (FullScreenOtherProductCatalog && FullScreenOtherProductCatalog->activeInHierarchy())
        shown = FullScreenOtherProductCatalog.get();
    platform::Transform* holder = shown ? shown->transform()->Find("Content") : nullptr;
    if (!holder) return;
    for (int i = 0; i < holder->childCount(); ++i) {
        GameObject* card = holder->GetChild(i)->gameObject();
        // Starts as no match, so a card without the expected component is hidden.
        bool match = false;
        if (textures) {
            // A hit in one of the five fields is enough: code, series, brand, name or kind.
            // Products below are compared on code, brand and name.
            if (auto* t = card->GetComponent<TextureProperties>())
                for (const auto* f : {&t->kodu, &t->serisi, &t->markaAdi, &t->dokuAdi, &t->turu})
                    match = match || ContainsCaseInsensitive(*f, text);
        } else if (auto* p = card->GetComponent<ObjectProperties>()) {
            for (const auto* f : {&p->kodu, &p->markaAdi, &p->objeninIsmi}) match = match || ContainsCaseInsensitive(*f, text);
        }
        card->SetActive(match);
    }
}

// ---- Small operations beside the panel ----

void GUIScript::CancelDownloading() {
    // The cancelling is passed on first and the loading panel hidden after it.
    CancelDownloadPressed();
    Show(LoadingPanel, false);
}

// The panel slides out through its animator and is not deactivated; if it cannot be found, nothing
// happens.
void GUIScript::CloseDetailPanel() { SlideOut(GameObject::Find("TextureDetailPanel")); }

// Starts no check of its own: it reads the flag the catalog already holds and opens the update
// panel if that is set. It never closes the panel.
void GUIScript::CheckForUpdate() {
    CatalogActivationSystem* catalog = CatalogActivationSystem::Find();
    if (catalog && catalog->update) Show(UpdatePanel, true);
}
