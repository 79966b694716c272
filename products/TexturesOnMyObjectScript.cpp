/*
 * Binds the information button once at start and, on a press, lists the fabrics of the selected
 * product. The list is found by matching the main texture name of each visible part against the
 * texture cards the catalog currently holds. Each match becomes an item in the panel and a row of
 * the mail body, so both show the same fabrics in the same order. The selection is read from the
 * TouchControl on "SceneObjects"; without one the offer is shown.
 */
#include "products/TexturesOnMyObjectScript.h"

#include "app/ListWidgets.h"
#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ChildText.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "projects/Repository.h"
#include "sales/MailBodies.h"
#include "sales/offer/OfferSystem.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Ref;

namespace {

TouchControl* Touch() {
    GameObject* so = GameObject::Find("SceneObjects");
    return so ? so->GetComponent<TouchControl>() : nullptr;
}

// An unset text clears the field, so nothing of the product shown before remains in it.
void SetNamed(const char* name, const std::optional<std::string>& text) {
    if (GameObject* g = GameObject::Find(name))
        if (auto* tx = g->GetComponent<platform::Text>()) tx->text = text.value_or("");
}

// The texture's name is the key that ties a part to a catalog card. A part without a material or a
// main texture gives an empty name, which is never listed.
std::string MainTextureName(platform::Renderer& r) {
    auto m = r.sharedMaterial();
    auto t = m ? m->mainTexture() : nullptr;
    return t ? t->name : "";
}

// The texture cards of the catalog's texture list.
std::vector<TextureProperties*> TextureCards() {
    std::vector<TextureProperties*> out;
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* catalog = scripts ? scripts->GetComponent<CatalogActivationSystem>() : nullptr;
    // Only cards present under the catalog's content are seen; a fabric without a card there gets
    // no item, whatever lies on the product.
    if (!catalog || !catalog->textureContentGO) return out;
    for (const auto& child : catalog->textureContentGO->children())
        if (auto* r = child->GetComponent<TextureProperties>()) out.push_back(r);
    return out;
}

}  // namespace

// Chooses the button's action from the state at this moment: the fabric list if a product is
// already selected, otherwise the offer. The choice is not revisited later.
void TexturesOnMyObjectScript::Start() {
    GameObject* buttonObject = GameObject::Find("InfoTexturesInObjectButton");
    auto* button = buttonObject ? buttonObject->GetComponent<platform::Button>() : nullptr;
    // A button the scene already bound (to this listing or the offer) keeps its binding.
    if (!button || button->onClick.HasSubscribers()) return;
    TouchControl* touch = Touch();
    Ref<TexturesOnMyObjectScript> self(this);
    if (touch && touch->IsObjectSelected) {
        button->onClick.AddListener([self] {
            if (self) self->ShowSelectedObjectTextures();
        });
        return;
    }
    Repository* store = Repository::Find();
    // In the offer scene, or when the store says the scene is skipped, the button is left unbound.
    if (Assets::ModuleConfiguration::OFFER_Scene || (store && store->State().SkipScene)) return;
    // The offer display shows this panel instead when a product is selected at the click.
    button->onClick.AddListener([] {
        GameObject* scripts = GameObject::Find("SCRIPTS");
        if (auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr) offer->ShowOffer();
    });
}

void TexturesOnMyObjectScript::ShowSelectedObjectTextures() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    TouchControl* touch = Touch();
    // The selection is tested again at the press because it may have changed since the button was
    // bound.
    if (!touch || !touch->IsObjectSelected || !touch->selectedObject) {
        if (auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr) offer->ShowOffer();
        return;
    }
    auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr;
    if (gui) gui->OpenObjectsTexturesPanel();
    platform::Log::Info(std::string("zatenVar: ") + (zatenVar ? "true" : "false"));
    GameObject* product = touch->selectedObject.get();
    std::vector<platform::Renderer*> renderers;
    // Hidden and disabled parts do not count towards the fabrics.
    for (auto* r : product->GetComponentsInChildren<platform::Renderer>(false))
        if (r->enabled()) renderers.push_back(r);
    const std::vector<TextureProperties*> cards = TextureCards();
    GameObject* content = GameObject::Find("SelectedObjectTexturesContent");
    std::vector<FabricMailEntry> mail;
    for (size_t i = 0; i < renderers.size(); ++i) {
        const std::string name = MainTextureName(*renderers[i]);
        // A fabric on several parts is listed once, at its last part.
        for (size_t j = i + 1; j < renderers.size() && !zatenVar; ++j)
            zatenVar = !name.empty() && MainTextureName(*renderers[j]) == name;
        // With parts carrying A, B, A the first A is passed over because a later part repeats it,
        // so the items come out as B, then A.
        if (!zatenVar && !name.empty() && textureDetailItem) {
            for (TextureProperties* c : cards) {
                // There is no stop after a match: two cards whose pictures share a name give two
                // items and two mail rows.
                if (!c->kumas || c->kumas->name != name) continue;
                GameObject* item = platform::Instantiate(*textureDetailItem, content ? content->transform() : nullptr);
                item->SetActive(true);
                if (platform::Transform* t = item->transform()->Find("TexturePreviewRawImg"))
                    if (auto* raw = t->gameObject()->GetComponent<platform::RawImage>()) raw->texture = c->kumas;
                const std::pair<const char*, const std::optional<std::string>*> texts[] = {
                    {"BrandNameText", &c->markaAdi},   {"SezonText", &c->Sezon},
                    {"KartelaText", &c->Kartela},      {"MalzemeText", &c->Malzeme},
                    {"MalzemeKisaMetinText", &c->MalzemeKisaMetin}, {"KullanimText", &c->Kullanim},
                    {"KumasTipiText", &c->KumasTipi},  {"RengiText", &c->rengi},
                    {"EnText", &c->En},                {"IcerikText", &c->icerik},
                    {"YikamaBilgisiText", &c->YikamaBilgisi}};
                for (const auto& [child, text] : texts) platform::SetChildText(item, child, text->value_or(""));
                // The template may already bring the address component; it is added only when
                // missing.
                auto* url = item->GetComponent<TextureDetailItemURL>();
                if (!url) url = item->AddComponent<TextureDetailItemURL>();
                url->TextureURL = c->urunSayfaURL.value_or("");
                // Items are only appended here, so a second run before the panel's close adds to
                // those already listed.
                textureObjects.emplace_back(item);
                if (content)
                    if (auto* resize = content->GetComponent<ResizeScrollRectContentDetail>()) resize->ResizeIt();
                // The row begins with the texture name that made the match and ends with the
                // address given to the item.
                mail.push_back({name, c->markaAdi.value_or(""), c->serisi.value_or(""), c->dokuAdi.value_or(""),
                                c->kodu.value_or(""), c->rengi.value_or(""), c->turu.value_or(""),
                                c->aciklamasi.value_or(""), url->TextureURL});
            }
        }
        // The flag is a member and must be false before each part is examined; left true it would
        // stop the search and drop the next fabric.
        zatenVar = false;
    }
    // The product's own texts are filled even when no fabric was matched.
    if (auto* r = product->GetComponent<ObjectProperties>()) {
        if (GameObject* g = GameObject::Find("ObjPreviewRawImg"))
            if (auto* raw = g->GetComponent<platform::RawImage>()) raw->texture = r->onizlemesi;
        SetNamed("ObjDetailModelText", r->model);
        SetNamed("ObjDetailUrunAdiText", r->objeninIsmi);
        SetNamed("ObjDetailMarkaText", r->markaAdi);
        SetNamed("ObjDetailKoduText", r->kodu);
        SetNamed("ObjDetailRenkText", r->rengi);
        SetNamed("ObjDetailTurText", r->turu);
        SetNamed("ObjDetailAciklamaText", r->aciklamasi);
    }
    if (scripts) {
        auto* body = scripts->GetComponent<myEmailTemplateString>();
        if (!body) body = scripts->AddComponent<myEmailTemplateString>();
        // Handed over even when empty, so the body is recalculated for a product without listed
        // fabrics too.
        body->CalculateMailTemp(mail);
    }
    if (gui) gui->OpenObjectsTexturesPanel();
}
