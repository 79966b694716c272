// The field tables of the category and sub-category cards that card packages carry, and
// the package sub-category cards' clicks and counts.
#include "app/ListWidgets.h"
#include "app/Localization.h"
#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "platform/assets/AssetFields.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ChildText.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::json::RecordTable;

// Ties each JSON name to the member it fills. The table is built on the first call and shared
// afterwards. The names are what card packages carry, so renaming a member must leave its string
// as it is.
const RecordTable<CategoryProperties>& CategoryProperties::JsonFields() {
    using T = CategoryProperties;
    static const auto table = RecordTable<T>()
                                  .Add("KategorininIsmi", &T::KategorininIsmi)
                                  .Add("KategorininResmi", &T::KategorininResmi)
                                  .Add("PreviewURL", &T::PreviewURL)
                                  .Add("KategorininIsmiEN", &T::KategorininIsmiEN)
                                  .Add("altKategorisiVarMi", &T::altKategorisiVarMi)
                                  .Add("isActiveMine", &T::isActiveMine)
                                  .Add("DownloadPreview", &T::DownloadPreview);
    return table;
}

namespace {

// The language records use the same member names, so one template serves them; each type still
// needs a table of its own, because the member pointers belong to that type.
template <class T>
RecordTable<T> CategoryLanguageTable() {
    return RecordTable<T>().Add("KategorininIsmi", &T::KategorininIsmi).Add("KategorininResmi", &T::KategorininResmi);
}
template <class T>
RecordTable<T> SubCategoryLanguageTable() {
    return RecordTable<T>().Add("AltKategorininIsmi", &T::AltKategorininIsmi);
}

}  // namespace

const RecordTable<CategoryProperitesEN>& CategoryProperitesEN::JsonFields() {
    static const auto table = CategoryLanguageTable<CategoryProperitesEN>();
    return table;
}
const RecordTable<CategoryPropertiesDE>& CategoryPropertiesDE::JsonFields() {
    static const auto table = CategoryLanguageTable<CategoryPropertiesDE>();
    return table;
}
const RecordTable<CategoryPropertiesRU>& CategoryPropertiesRU::JsonFields() {
    static const auto table = CategoryLanguageTable<CategoryPropertiesRU>();
    return table;
}

const RecordTable<SubCategoryProperties>& SubCategoryProperties::JsonFields() {
    using T = SubCategoryProperties;
    static const auto table = RecordTable<T>()
                                  .Add("AltKategorininIsmi", &T::AltKategorininIsmi)
                                  .Add("AltKategorininIsmiEN", &T::AltKategorininIsmiEN)
                                  .Add("AltKategorininResmi", &T::AltKategorininResmi)
                                  .Add("hangiKategoriyeAit", &T::hangiKategoriyeAit)
                                  .Add("altKategorisiVarMi", &T::altKategorisiVarMi)
                                  .Add("PreviewURL", &T::PreviewURL)
                                  .Add("DownloadPreview", &T::DownloadPreview)
                                  .Add("isActiveMine", &T::isActiveMine);
    return table;
}
const RecordTable<SubCategoryPropertiesEN>& SubCategoryPropertiesEN::JsonFields() {
    static const auto table = SubCategoryLanguageTable<SubCategoryPropertiesEN>();
    return table;
}
const RecordTable<SubCategoryPropertiesDE>& SubCategoryPropertiesDE::JsonFields() {
    static const auto table = SubCategoryLanguageTable<SubCategoryPropertiesDE>();
    return table;
}
const RecordTable<SubCategoryPropertiesRU>& SubCategoryPropertiesRU::JsonFields() {
    static const auto table = SubCategoryLanguageTable<SubCategoryPropertiesRU>();
    return table;
}

const RecordTable<SubCategoryHierarchy>& SubCategoryHierarchy::JsonFields() {
    using T = SubCategoryHierarchy;
    static const auto table =
        RecordTable<T>().Add("SubCategoryOrder", &T::SubCategoryOrder).Add("Order", &T::Order);
    return table;
}
// categoryCount is the pending flag that Update hands to Count: a card whose package sets it to
// false never counts, and its number and word stay as the package made them.
const RecordTable<ObjectSubCategoryScript>& ObjectSubCategoryScript::JsonFields() {
    static const auto table = RecordTable<ObjectSubCategoryScript>().Add("categoryCount", &ObjectSubCategoryScript::categoryCount);
    return table;
}
const RecordTable<TextureSubCategoryScript>& TextureSubCategoryScript::JsonFields() {
    static const auto table =
        RecordTable<TextureSubCategoryScript>().Add("categoryCount", &TextureSubCategoryScript::categoryCount);
    return table;
}

namespace {

bool NotEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

// Depth-first search: the object's own text wins, then each child's subtree in order. Null when
// the subtree has no text.
platform::Text* FirstText(GameObject* g) {
    if (auto* t = g->GetComponent<platform::Text>()) return t;
    for (int i = 0; i < g->transform()->childCount(); ++i)
        if (auto* t = FirstText(g->transform()->GetChild(i)->gameObject())) return t;
    return nullptr;
}


void Switch(const std::vector<platform::Ref<GameObject>>& cards, bool on) {
    for (const auto& c : cards)
        if (c) c->SetActive(on);
}

// The item card's sub-category; texture cards take part only while their record is active.
const std::optional<std::string>* ItemSubCategory(GameObject* card, bool texture) {
    if (texture) {
        auto* t = card->GetComponent<TextureProperties>();
        // Null means the card takes no part. That differs from a pointer to a missing name, which
        // still equals the missing name of a sub-category card.
        return t && t->isActiveMine ? &t->enAltKategorisi : nullptr;
    }
    auto* p = card->GetComponent<ObjectProperties>();
    return p ? &p->enAltKategorisi : nullptr;
}

void ShowCaption(bool texture, const std::string& text) {
    if (GameObject* g = GameObject::Find(texture ? "TextureNavigationText" : "ObjectNavigationText"))
        if (auto* t = g->GetComponent<platform::Text>()) t->text = text;
}

// Without a parent, or without a ResizeScrollRectContent on it, nothing is laid out. The count is
// set to 0 first so that ResizeIt does not start from the number left by the previous view.
void Relayout(GameObject* card) {
    platform::Transform* parent = card->transform()->parent();
    if (!parent) return;
    if (auto* layout = parent->gameObject()->GetComponent<ResizeScrollRectContent>()) {
        layout->activeItemCountInContent = 0;
        layout->ResizeIt();
    }
}

// Pointers into the panel's own lists, so they hold only while the panel lives; they are fetched
// anew for each click or count and not stored.
struct Arrays {
    std::vector<platform::Ref<GameObject>> *category, *sub, *content;
};

std::optional<Arrays> PanelArrays(bool texture) {
    CatalogActivationSystem* panel = CatalogActivationSystem::Find();
    if (!panel) return std::nullopt;
    if (texture) return Arrays{&panel->categoryItemsTexture, &panel->subCategoryItemsTexture, &panel->contentItemsTexture};
    return Arrays{&panel->categoryItemsObject, &panel->subCategoryItemsObject, &panel->contentItemsObject};
}

// Shows the items whose sub-category equals the acting card's name, then hides the category and
// sub-category cards. Items that do not match keep their state here.
void OpenItems(GameObject* card, bool texture) {
    auto* s = card->GetComponent<SubCategoryProperties>();
    auto arrays = PanelArrays(texture);
    if (!s || !arrays) return;
    for (const auto& item : *arrays->content) {
        if (!item) continue;
        const auto* sub = ItemSubCategory(item.get(), texture);
        if (!sub || *sub != s->AltKategorininIsmi) continue;
        item->SetActive(true);
        // Set inside the loop, so a sub-category with no matching item leaves the previous caption
        // standing.
        ShowCaption(texture, sub->value_or(""));
    }
    // The lists are switched off after the loop, because the acting card may be in one of them and
    // its record is read until the last item.
    Switch(*arrays->category, false);
    Switch(*arrays->sub, false);
    // Last, so that the layout sees the cards in their final state.
    Relayout(card);
}

// Opens the next level down: a sub-category card is shown when its hangiKategoriyeAit equals the
// acting card's name. The same pass hides the other sub-category cards, the acting one included
// unless it names itself as parent.
void OpenSubs(GameObject* card, bool texture) {
    auto* s = card->GetComponent<SubCategoryProperties>();
    auto arrays = PanelArrays(texture);
    if (!s || !arrays) return;
    // Copied: the acting card may switch itself off.
    const std::optional<std::string> name = s->AltKategorininIsmi;
    for (const auto& u : *arrays->sub) {
        if (!u) continue;
        auto* us = u->GetComponent<SubCategoryProperties>();
        const bool mine = us && us->hangiKategoriyeAit == name;
        u->SetActive(mine);
        if (mine) ShowCaption(texture, name.value_or(""));
    }
    Switch(*arrays->category, false);
    Switch(*arrays->content, false);
    Relayout(card);
}

// Once, after the package catalog is laid out: this card's count of its items, then of its
// sub-categories, each with its word.
void Count(GameObject* card, bool texture, bool& pending) {
    if (!pending) return;
    CatalogActivationSystem* panel = CatalogActivationSystem::Find();
    // pending stays true here, so Update tries again each frame until the catalog is laid out.
    if (!panel || !panel->KatalogDownloadIsFinished) return;
    auto* s = card->GetComponent<SubCategoryProperties>();
    auto arrays = PanelArrays(texture);
    // "TR" stands when no Localization is found. A language other than "TR" or "EN" still gets the
    // number, but its word stays as it was.
    std::string language = "TR";
    if (GameObject* g = GameObject::Find("SCRIPTS/TranslationPackage"))
        if (auto* l = g->GetComponent<Localization>()) language = l->DefaultLanguage;
    // Either text may be absent from the card; the other is still written.
    auto show = [&](int n, const char* turkish, const char* english) {
        if (platform::Text* t = platform::OwnChildText(card, "txtNumberOfItem")) t->text = std::to_string(n);
        if (platform::Text* t = platform::OwnChildText(card, "lblNumberOfItem")) {
            if (language == "TR") t->text = turkish;
            else if (language == "EN") t->text = english;
        }
    };
    // One counter runs through both loops. With 3 matching items and 2 matching sub-categories the
    // card shows 1, 2, 3 with the product word, then 4 and 5 with the category word, and ends on
    // 5. With no match at all, show is not called and the card's texts stay untouched.
    int counter = 0;
    if (s && arrays) {
        for (const auto& item : *arrays->content) {
            if (!item) continue;
            // Counted whether on or off, and whatever the texture record's state.
            const std::optional<std::string>* sub = nullptr;
            if (texture) {
                if (auto* t = item->GetComponent<TextureProperties>()) sub = &t->enAltKategorisi;
            } else if (auto* p = item->GetComponent<ObjectProperties>()) {
                sub = &p->enAltKategorisi;
            }
            if (sub && *sub == s->AltKategorininIsmi) show(++counter, "Ürün", "Product");
        }
        for (const auto& u : *arrays->sub) {
            auto* us = u ? u->GetComponent<SubCategoryProperties>() : nullptr;
            if (us && us->hangiKategoriyeAit == s->AltKategorininIsmi) show(++counter, "Kategori", "Category");
        }
    }
    // Cleared even when the card has no SubCategoryProperties, so the lists are walked once and
    // not every frame.
    pending = false;
}

// Shared by the object and texture scripts, which offer the same two methods. altKategorisiVarMi
// chooses sub-categories; otherwise items open, and OpenTextureItems does so for object cards as
// well. A card without the record ends in OpenItems, which returns at once.
template <class Script>
void Act(Script& script) {
    GameObject* card = script.gameObject();
    auto* s = card->GetComponent<SubCategoryProperties>();
    if (s && s->altKategorisiVarMi) script.OpenSubCategories();
    else script.OpenTextureItems();
}

}  // namespace

// The picture is replaced only when the card has a name. For the caption the English name goes
// first, then AltKategorininIsmi; when both are missing or empty, the text stays as the package
// made it.
void SubCategoryProperties::Start() {
    isActiveMine = true;
    if (AltKategorininIsmi)
        if (auto* raw = gameObject()->GetComponentInChildren<platform::RawImage>(true)) raw->texture = AltKategorininResmi;
    platform::Text* caption = FirstText(gameObject());
    if (!caption) return;
    if (NotEmpty(AltKategorininIsmiEN)) caption->text = *AltKategorininIsmiEN;
    else if (NotEmpty(AltKategorininIsmi)) caption->text = *AltKategorininIsmi;
}

// The click is taken on the child "Texture" and not on the whole card; without that child the card
// does not react.
void ObjectSubCategoryScript::Start() {
    platform::Transform* area = transform()->Find("Texture");
    if (!area) return;
    auto* trigger = area->gameObject()->AddComponent<platform::EventTrigger>();
    // The handler is stored on another object and may run after this script is gone, so it holds a
    // Ref and tests it.
    platform::Ref<ObjectSubCategoryScript> self(this);
    trigger->AddEntry(platform::EventTriggerType::PointerClick, [self](platform::BaseEventData&) {
        if (self) Act(*self);
    });
}
// categoryCount is passed by reference: Count clears it once it has run, and later frames return
// at its first line.
void ObjectSubCategoryScript::Update() { Count(gameObject(), false, categoryCount); }
void ObjectSubCategoryScript::OpenSubCategories() { OpenSubs(gameObject(), false); }
void ObjectSubCategoryScript::OpenTextureItems() { OpenItems(gameObject(), false); }

// Unlike the object card, a texture card takes the click from a Button on itself; without one, no
// listener is added.
void TextureSubCategoryScript::Start() {
    auto* button = gameObject()->GetComponent<platform::Button>();
    if (!button) return;
    platform::Ref<TextureSubCategoryScript> self(this);
    button->onClick.AddListener([self] {
        if (self) Act(*self);
    });
}
void TextureSubCategoryScript::Update() { Count(gameObject(), true, categoryCount); }
void TextureSubCategoryScript::OpenSubCategories() { OpenSubs(gameObject(), true); }
void TextureSubCategoryScript::OpenTextureItems() { OpenItems(gameObject(), true); }
