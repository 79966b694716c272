/*
 * Builds one level of the catalog panel when a category card is clicked, and captions, localizes
 * and wires the cards. A card's Start binds its clicks; a click runs OpenSubCategories, which
 * leads to OpenLevel. That finds the card's node by its key, clears the list and makes a card for
 * each child node that has a card template, filled as a product, a texture or a further category.
 * New category cards carry their node's key, so a click on one can repeat the path a level deeper.
 * Pictures are requested through a DownloadPreview flag, which CategoryProperties::Update picks up
 * later.
 */
#include "catalog/CategoryCards.h"

#include "catalog/CatalogActivationSystem.h"
#include "catalog/PreviewCache.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Transform.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ChildText.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;

namespace {


// The first text of the card in hierarchy order (the card, then its children depth-first).
platform::Text* FirstText(GameObject* g, bool activeOnly = false) {
    // With activeOnly set, a hidden text doesn't end the search; it goes on into the children.
    if (auto* t = g->GetComponent<platform::Text>(); t && (!activeOnly || g->activeInHierarchy())) return t;
    for (int i = 0; i < g->transform()->childCount(); ++i)
        if (auto* t = FirstText(g->transform()->GetChild(i)->gameObject(), activeOnly)) return t;
    return nullptr;
}

platform::RawImage* FirstRawImage(GameObject* g) { return g->GetComponentInChildren<platform::RawImage>(true); }

bool NotEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

// Looks at direct children only, for the names "Texture" and "Ok". The script keeps both triggers,
// and either may stay null when the card lacks that child.
template <class Script>
void BindClicks(Script& script, bool opens) {
    GameObject* card = script.gameObject();
    // The handler holds a Ref and tests it at the click instead of keeping the raw script pointer,
    // because the card may be gone by then.
    platform::Ref<Script> self(&script);
    auto open = [self](platform::BaseEventData&) {
        if (self) self->OpenSubCategories();
    };
    for (int i = 0; i < card->transform()->childCount(); ++i) {
        GameObject* child = card->transform()->GetChild(i)->gameObject();
        if (child->name() == "Texture") script.trigger = child->AddComponent<platform::EventTrigger>();
        else if (child->name() == "Ok") script.triggerArrow = child->AddComponent<platform::EventTrigger>();
    }
    // With opens set, picture and arrow both open the next level. Otherwise the picture gets a
    // click entry that does nothing, and the arrow's trigger stays without entries.
    if (opens) {
        if (script.trigger) script.trigger->AddEntry(platform::EventTriggerType::PointerClick, open);
        if (script.triggerArrow) script.triggerArrow->AddEntry(platform::EventTriggerType::PointerClick, open);
    } else if (script.trigger) {
        script.trigger->AddEntry(platform::EventTriggerType::PointerClick, [](platform::BaseEventData&) {});
    }
}

// Accepts null, so callers can pass the result of a child lookup straight in.
void Tint(platform::Text* text) {
    if (text) text->color = catalog::kCachedColour.ToColor();
}

// An item card's press goes to the panel's hook with its node.
void HookItemPress(GameObject* card, std::shared_ptr<MorvelaTreeNode> node) {
    // A card without a "Texture" child takes the press on its whole area.
    platform::Transform* area = card->transform()->Find("Texture");
    GameObject* target = area ? area->gameObject() : card;
    auto* trigger = target->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = target->AddComponent<platform::EventTrigger>();
    platform::Ref<GameObject> self(card);
    // The handler shares ownership of the node, so the node outlives a replaced tree for as long
    // as this entry exists. The hook is read at the click, not now: it may be set after the card
    // is built, and while it is unset a click does nothing.
    trigger->AddEntry(platform::EventTriggerType::PointerClick, [self, node](platform::BaseEventData&) {
        if (self && CatalogActivationSystem::OnItemCardPressed) CatalogActivationSystem::OnItemCardPressed(self.get(), node.get());
    });
}

// A texture card's picture area: a press loads the package and hands its material to the
// designer, a drag carries the card's preview over the room, as on a search result.
void HookTexturePress(GameObject* card) {
    platform::Transform* area = card->transform()->Find("Texture");
    GameObject* target = area ? area->gameObject() : card;
    auto* trigger = target->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = target->AddComponent<platform::EventTrigger>();
    // Earlier entries are dropped so that only the two handlers below answer on this area.
    // HookItemPress, by contrast, adds to what is there.
    trigger->triggers.clear();
    platform::Ref<GameObject> self(card);
    // Pointer down comes before a drag begins, so dragging a card also starts the package check.
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [self](platform::BaseEventData&) {
        if (auto* record = self ? self->GetComponent<TextureProperties>() : nullptr) record->CheckTextureIsDownloaded();
    });
    trigger->AddEntry(platform::EventTriggerType::BeginDrag, [self](platform::BaseEventData&) {
        GameObject* scripts = GameObject::Find("SCRIPTS");
        if (auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr; gui && self) gui->TexturePreview(self.get());
    });
}

// A node may carry an object record, a texture record or neither. With neither, both pointers stay
// null and the card keeps the preview address and English name it came with.
void FillCategoryCard(GameObject* card, const MorvelaTreeNode& k, const std::optional<std::string>& language) {
    const std::optional<std::string>* preview = nullptr;
    const std::optional<std::string>* english = nullptr;
    if (k.NodeObject) preview = &k.NodeObject->PreviewURL, english = &k.NodeObject->ID_EN;
    else if (k.Node) preview = &k.Node->PreviewURL, english = &k.Node->ID_EN;
    if (auto* c = card->GetComponent<CategoryProperties>()) {
        if (preview) c->PreviewURL = *preview;
        // This is the key OpenLevel passes to findNode when the new card is clicked, so it must be
        // the node's ID and not a translated name.
        c->KategorininIsmi = k.ID;
        // Start prefers the English name when it is filled, so it is left alone for Turkish. A
        // missing language counts as not Turkish here.
        if ((!language || *language != "TR") && english) c->KategorininIsmiEN = *english;
        c->DownloadPreview = true;
        // The label tells what the next level holds, judged by its first child alone. If k has
        // three children and the first has five of its own, it reads "Category"; if the first has
        // none, "Product". The count test comes first because front() needs at least one child.
        if (platform::Text* label = platform::OwnChildText(card, "lblNumberOfItem"))
            label->text = catalog::LevelLabel(language, k.Count() > 0 && k.Children().front().second->Count() > 0);
    } else if (auto* s = card->GetComponent<SubCategoryProperties>()) {
        if (preview) s->PreviewURL = *preview;
        s->DownloadPreview = true;
    }
}

// The caller must have checked that k.NodeObject is set, as it is dereferenced at once. The name
// label may be null.
void CopyProduct(ObjectProperties& p, platform::Text* name, const MorvelaTreeNode& k,
                 const std::optional<std::string>& language, bool objectTree) {
    const auto& r = *k.NodeObject;
    // A product without an English name shows its Turkish one in every language.
    const bool turkish = (language && *language == "TR") || !NotEmpty(r.Name_EN);
    p.objeninIsmi = turkish ? r.Name : r.Name_EN;
    if (name) name->text = p.objeninIsmi.value_or("");
    p.kodu = k.ID;
    p.urunSayfaURL = r.ObjectURL;
    p.PreviewURL = r.PreviewURL;
    p.Version = r.Version;
    p.Layer = r.Layer;
    // Cards of the other-object tree skip this block and keep the placement, proposal, grouping
    // and fabric values of their template.
    if (objectTree) {
        p.PlaceToPoint = r.PlaceToPoint;
        p.teklifeDahilEdilecekMi = r.IncludeToProposal;
        if (r.GroupedObject) {
            p.GroupedObject = true;
            p.GroupedObjects = r.GroupedObjects.value_or(std::vector<std::string>{});
        }
        if (r.TextureFilter) {
            p.objeyeAitKumaslarFiltresi = true;
            p.objeyeAitKumaslarYeniSistemAktif = r.TextureFilterActivate;
            p.objeyeAitKumaslarVirgul = r.Textures;
            // The order must match TextureFields(), since the loop pairs the two by index. Empty
            // values are copied too, so a name preset in the template doesn't survive where the
            // record has none.
            std::optional<std::string>* fields[] = {
                &p.kumasAtilabilir_KumasIsımleri,  &p.kumasAtilabilir1_KumasIsımleri, &p.kumasAtilabilir2_KumasIsımleri,
                &p.kumasAtilabilir3_KumasIsımleri, &p.kumasAtilabilir4_KumasIsımleri, &p.kumasAtilabilir5_KumasIsımleri,
                &p.kumasAtilabilir6_KumasIsımleri, &p.kumasAtilabilir7_KumasIsımleri, &p.kumasAtilabilir8_KumasIsımleri,
                &p.kumasAtilabilir9_KumasIsımleri};
            auto values = r.TextureFields();
            for (std::size_t i = 0; i < 10; ++i) *fields[i] = values[i];
        }
    }
    p.DownloadPreview = true;
}

// The list's caption stands beside its content; hidden lists' captions count too.
GameObject* Caption(GameObject* content, const char* name) {
    if (platform::Transform* parent = content->transform()->parent())
        if (platform::Transform* t = parent->Find(name)) return t->gameObject();
    // Reached when the content has no parent or no sibling of that name. The result can still be
    // null, so OpenLevel tests it.
    return GameObject::Find(name);
}

// Everything that can stop the build is checked before the old cards are destroyed, so a failed
// lookup leaves the visible list untouched.
template <class Script>
void OpenLevel(Script& script, bool texture) {
    CatalogActivationSystem* panel = CatalogActivationSystem::Find();
    auto* props = script.gameObject()->template GetComponent<CategoryProperties>();
    if (!panel || !props) return;
    // Object and other-object cards share one script, and the card's tag tells them apart. A
    // texture card never gets this far.
    const bool other = !texture && script.gameObject()->tag().find("Other") != std::string::npos;
    MorvelaTreeNode* tree = texture ? panel->MorvelaTextureLibraryTree.get()
                            : other ? panel->MorvelaOtherObjectLibraryTree.get()
                                    : panel->MorvelaObjectLibraryTree.get();
    GameObject* content = texture ? panel->textureContentGO.get()
                          : other ? panel->otherObjectContentGO.get()
                                  : panel->objectContentGO.get();
    const char* captionName = texture ? "TextureNavigationText"
                              : other ? "OtherObjectNavigationText"
                                      : "ObjectNavigationText";
    auto& settings = platform::StoredSettings::Instance();
    const std::optional<std::string> language =
        settings.HasKey("Dil") ? std::optional<std::string>(settings.GetString("Dil")) : std::nullopt;
    MorvelaTreeNode* n = tree ? MorvelaTreeNode::findNode(tree, props->KategorininIsmi) : nullptr;
    // A key that names no node of the tree builds no level: the list stays.
    if (!n || !content) return;
    // Both positions belong to the list being replaced, so they start again at zero.
    panel->LastIndexOfBottomObject = 0;
    panel->LastIndexOfTopObject = 0;
    // Counting upwards relies on Destroy leaving the children in place during the loop. If they
    // were removed at once, the indices would shift and every second card would be skipped.
    for (int i = 0; i < content->transform()->childCount(); ++i)
        platform::Object::Destroy(content->transform()->GetChild(i)->gameObject());
    script.ObjectCount = 0;
    for (const auto& [key, k] : n->Children()) {
        // Counted before the template check, so a child without a template still takes up a place.
        // With a maximum of 20 and 25 children, places 21 to 25 are built but start hidden.
        ++script.ObjectCount;
        bool textureCard = false;
        if (!k->morvelaLibraryItem) continue;
        GameObject* x = platform::Instantiate(*k->morvelaLibraryItem, content->transform(), false);
        x->SetActive(script.ObjectCount <= script.MaximumObjectCount);
        if (platform::Text* count = platform::OwnChildText(x, "txtNumberOfItem")) count->text = std::to_string(k->Count());
        platform::Text* name = platform::OwnChildText(x, "Text");
        // A first caption, which CopyProduct replaces for products. Category cards keep the node's
        // ID until their own Start runs.
        if (name) name->text = texture && k->Node ? k->Node->Name.value_or("") : k->ID.value_or("");
        bool item = false;
        // The component on the template and the record on the node must agree for a card to count
        // as a product or a texture. Every other combination goes to FillCategoryCard, which does
        // nothing if it finds no category component either.
        if (auto* p = x->GetComponent<ObjectProperties>(); p && k->NodeObject) {
            CopyProduct(*p, name, *k, language, !other);
            item = true;
        } else if (auto* t = x->GetComponent<TextureProperties>(); t && k->Node) {
            const auto& r = *k->Node;
            if (platform::Text* tn = platform::OwnChildText(x, "textureName"))
                tn->text = ((language && *language == "TR") || !NotEmpty(r.Name_EN) ? r.Name : r.Name_EN).value_or("");
            t->Dokular = static_cast<decltype(t->Dokular)>(r.Textures);
            t->dokuAdi = r.Name;
            t->MaterialAddress = r.ObjectURL;
            t->PreviewURL = r.PreviewURL;
            t->kodu = k->ID;
            t->Version = r.Version;
            t->KartelaKodu = r.ChardCode;
            t->DownloadPreview = true;
            // The English component gets its own name and code, without the Turkish fallback used
            // for the visible label.
            if (auto* en = x->GetComponent<TexturePropertiesEN>()) {
                en->dokuAdi = r.Name_EN;
                en->kodu = r.ID_EN;
            }
            // The download marks a texture under its code, the search looks under its
            // package name: either mark shows (the card was enabled before its code was set).
            if ((r.ObjectURL && settings.GetString(*r.ObjectURL) == "cached") ||
                (k->ID && settings.GetString(*k->ID) == "cached"))
                Tint(platform::OwnChildText(x, "textureName"));
            textureCard = true;
        } else {
            FillCategoryCard(x, *k, language);
        }
        if (item) HookItemPress(x, k);
        if (textureCard) HookTexturePress(x);
        // Textures are left out because their branch has already checked both of their marks and
        // tinted a different label.
        if (!texture && k->ID && settings.GetString(*k->ID) == "cached") Tint(name);
    }
    if (GameObject* caption = Caption(content, captionName))
        if (auto* text = caption->GetComponent<platform::Text>()) {
            const std::optional<std::string>* english = n->NodeObject ? &n->NodeObject->ID_EN
                                                        : n->Node     ? &n->Node->ID_EN
                                                                      : nullptr;
            // Outside Turkish the caption shows the English ID, and is blank when the node has
            // none.
            text->text = language && *language == "TR" ? n->ID.value_or("") : (english ? english->value_or("") : "");
        }
    if (platform::Text* count = platform::OwnChildText(script.gameObject(), "txtNumberOfItem")) count->text = std::to_string(n->Count());
    // The pictures of the cards just destroyed go with them.
    platform::AssetCache::Get().UnloadUnusedAssets();
}

}  // namespace

// The English name wins over the plain one. If both are empty, the text from the template stays.
void CategoryProperties::Start() {
    isActiveMine = true;
    if (KategorininResmi)
        if (auto* raw = FirstRawImage(gameObject())) raw->texture = KategorininResmi;
    platform::Text* caption = FirstText(gameObject());
    if (!caption) return;
    if (NotEmpty(KategorininIsmiEN)) caption->text = *KategorininIsmiEN;
    else if (NotEmpty(KategorininIsmi)) caption->text = *KategorininIsmi;
}

void CategoryProperties::Update() {
    if (!DownloadPreview) return;
    // Lowered before the routine starts, so one request gives one download although Update runs
    // every frame. Raising the flag again fetches whatever PreviewURL holds then.
    DownloadPreview = false;
    StartRoutine(catalog::DownloadPreviewImage(PreviewURL.value_or(""), platform::Ref<GameObject>(gameObject())));
}

void ObjectCategoryScript::Start() {
    auto* props = gameObject()->GetComponent<CategoryProperties>();
    // A card without CategoryProperties is bound as one that opens nothing.
    BindClicks(*this, props && props->altKategorisiVarMi);
}

void ObjectCategoryScript::OpenSubCategories() { OpenLevel(*this, false); }

void TextureCategoryScript::Start() {
    auto* props = gameObject()->GetComponent<CategoryProperties>();
    BindClicks(*this, props && props->altKategorisiVarMi);
}

void TextureCategoryScript::OpenSubCategories() { OpenLevel(*this, true); }

namespace catalog {

std::string LevelLabel(const std::optional<std::string>& language, bool firstChildHasChildren) {
    // A missing or empty language counts as Turkish here; any other value, such as "DE", gets the
    // English words.
    const bool turkish = !language || language->empty() || *language == "TR";
    if (turkish) return firstChildHasChildren ? "Kategori" : "Ürün";
    return firstChildHasChildren ? "Category" : "Product";
}


// English is written to the "Text" child and also stored in the card's properties, while German
// and Russian only change the first visible text. Any other language, Turkish included, leaves the
// card as it is, and so does a card without the component for the language asked for.
void LocalizeCategory(GameObject* card, const std::string& language) {
    if (!card) return;
    if (language == "EN") {
        auto* en = card->GetComponent<CategoryProperitesEN>();
        if (!en) return;
        if (platform::Text* text = platform::OwnChildText(card, "Text")) text->text = en->KategorininIsmi.value_or("");
        // An empty translation blanks the label above but must not overwrite a stored English
        // name, which Start would otherwise lose.
        if (NotEmpty(en->KategorininIsmi))
            if (auto* props = card->GetComponent<CategoryProperties>()) props->KategorininIsmiEN = en->KategorininIsmi;
    } else if (language == "DE" || language == "RU") {
        const std::optional<std::string>* name = nullptr;
        if (language == "DE") {
            if (auto* de = card->GetComponent<CategoryPropertiesDE>()) name = &de->KategorininIsmi;
        } else if (auto* ru = card->GetComponent<CategoryPropertiesRU>()) {
            name = &ru->KategorininIsmi;
        }
        if (!name) return;
        if (platform::Text* text = FirstText(card, true)) text->text = name->value_or("");
    }
}

// Follows the same rules as LocalizeCategory, but reads the subcategory components and stores the
// English name in AltKategorininIsmiEN.
void LocalizeSubCategory(GameObject* card, const std::string& language) {
    if (!card) return;
    if (language == "EN") {
        auto* en = card->GetComponent<SubCategoryPropertiesEN>();
        if (!en) return;
        if (platform::Text* text = platform::OwnChildText(card, "Text")) text->text = en->AltKategorininIsmi.value_or("");
        if (NotEmpty(en->AltKategorininIsmi))
            if (auto* props = card->GetComponent<SubCategoryProperties>()) props->AltKategorininIsmiEN = en->AltKategorininIsmi;
    } else if (language == "DE" || language == "RU") {
        const std::optional<std::string>* name = nullptr;
        if (language == "DE") {
            if (auto* de = card->GetComponent<SubCategoryPropertiesDE>()) name = &de->AltKategorininIsmi;
        } else if (auto* ru = card->GetComponent<SubCategoryPropertiesRU>()) {
            name = &ru->AltKategorininIsmi;
        }
        // No component for this language means no translation to show, so the present text is
        // kept. A component with a missing name does blank it.
        if (!name) return;
        if (platform::Text* text = FirstText(card, true)) text->text = name->value_or("");
    }
}

}  // namespace catalog
