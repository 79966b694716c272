// The offer's product search, add by code, ERP prices on cards, and the older offer list.
#include <algorithm>
#include <memory>

#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/json/RecordJson.h"
#include "sales/offer/SalesPriceRepository.h"
#include "platform/culture/Culture.h"
#include "platform/culture/CultureValues.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/web/Url.h"
#include "products/ObjectProperties.h"
#include "products/ProductLookup.h"
#include "products/TouchControl.h"
#include "sales/offer/OfferCards.h"
#include "sales/offer/OfferSystem.h"
#include "surfaces/TextureProperties.h"

using Assets::HOQIntegration::DataModel::Product;
using platform::Decimal;
using platform::GameObject;
using platform::Ref;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;
using namespace offercards;

namespace {

std::string Dil() { return platform::StoredSettings::Instance().GetString("Dil"); }

// TR or EN text; another language leaves the message as it was.
void Say(platform::Text* message, const char* tr, const char* en) {
    std::string dil = Dil();
    if (message && (dil == "TR" || dil == "EN")) message->text = dil == "TR" ? tr : en;
}

std::string Plain(const Decimal& d) { return platform::FormatDecimal(platform::Culture::Current(), d); }

// The count field in LegacyShowOffer cuts this " TL" off again before parsing, so the ending must
// change in both places together.
std::string Tl(float amount) { return platform::Culture::Current().Format(amount) + " TL"; }

// A missing currency and an empty one both count as TRY.
std::string CodeOf(const std::optional<std::string>& c) { return c && !c->empty() ? *c : "TRY"; }

GameObject* FoundContent() { return GameObject::Find("FoundObjectsContent"); }

// Puts a product's data into an ObjectProperties on a detached object, outside the scene. The
// shared_ptr owns that object, so the component pointer is valid just as long as some holder is
// kept. With byCode the record takes the code that was asked for instead of the one filled in from
// the product.
std::shared_ptr<GameObject> RecordHolder(const Product& p, bool byCode, const std::string& code) {
    std::shared_ptr<GameObject> holder(GameObject::CreateDetached(p.Title.value_or("Product")).release());
    auto* r = holder->AddComponent<ObjectProperties>();
    r->FillFromProduct(p, true, byCode);
    if (byCode) r->kodu = code;
    return holder;
}

}  // namespace

void OfferSystem::OpenSearchPanel() {
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* gui = scripts->GetComponent<GUIScript>()) gui->ActivateLandscape();
    ShowPanel(OfferSearchPanel.get(), true);
}

// Starts a search from four characters on. A shorter term empties the result list instead, so old
// results do not stay under a new, short term.
void OfferSystem::SearchObjects() {
    std::string term = SearchField ? SearchField->text() : "";
    // Characters, not bytes: "Şişe" is four.
    size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "Şişe" has six bytes, two
    // of them continuations, which leaves four.
    for (unsigned char c : term) characters += (c & 0xC0) != 0x80;
    if (characters > 3) {
        // CloseSearchPanel leaves this flag set; without the reset the new search would stop
        // before its first card.
        CancelDownload = false;
        StartRoutine(GetObjects());
        return;
    }
    FoundOfferSceneObjects.clear();
    FoundObjectList.clear();
    SearchSelectedObjects.clear();
    if (GameObject* content = FoundContent()) DestroyChildren(content->transform());
}

// Fetches the products for the term and builds one card after another, waiting for each preview
// before the next product. Closing the panel meanwhile sets CancelDownload, which the loop looks
// at around each download. The exits of the routine go through endMessage, so the message panel
// does not stay open.
platform::Routine<> OfferSystem::GetObjects() {
    FoundOfferSceneObjects.clear();
    FoundObjectList.clear();
    SearchSelectedObjects.clear();
    if (GameObject* content = FoundContent()) DestroyChildren(content->transform());
    std::string dil = Dil();
    std::string term = SearchField ? SearchField->text() : "";
    auto endMessage = [this] {
        ShowPanel(SearchMessagePanel.get(), false);
        if (SearchMessage) SearchMessage->text.clear();
    };
    if (term.empty()) {
        endMessage();
        co_return;
    }
    // Both values are escaped because a term may hold spaces, & or Turkish letters, which would
    // otherwise break the query.
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::GET_PRODUCTS + "?SearchTerm=" +
                                                    platform::Url::EscapeQueryValue(term) +
                                                    "&lang=" + platform::Url::EscapeQueryValue(dil));
    ShowPanel(SearchMessagePanel.get(), true);
    Say(SearchMessage.get(), "Ürünler Aranıyor...", "Searching Products...");
    co_await request;
    if (!request->Error().empty()) {
        platform::Log::Warning("request error: " + request->Error());
        Say(SearchMessage.get(), "Bir hata ile karşılaşıldı.", "An Error has occurred.");
        // Keeps the error readable for a second before endMessage clears it.
        co_await platform::WaitForSeconds{1};
        endMessage();
        co_return;
    }
    auto reply = ZAV::Integration::ReplyEnvelope::FromRequest(*request);
    auto list = reply ? reply->ResultAs<std::vector<Product>>() : std::nullopt;
    // A reply that cannot be read as a product list ends the search without a message; an empty
    // list is a valid answer and is reported below.
    if (!list) {
        endMessage();
        co_return;
    }
    if (list->empty()) {
        Say(SearchMessage.get(), "Herhangi bir ürün bulunamadı.", "No products were found.");
        co_await platform::WaitForSeconds{1};
        endMessage();
        co_return;
    }
    for (const Product& p : *list) {
        if (CancelDownload) break;
        // The local holder keeps the record alive across the download; it joins FoundObjectList
        // only after its card is built.
        std::shared_ptr<GameObject> holder = RecordHolder(p, false, "");
        auto* r = holder->GetComponent<ObjectProperties>();
        // The search gives the preview address; the card takes the picture.
        r->PreviewURL.reset();
        co_await GetPreviewImage(p.PreviewUrl.value_or(""), Ref<ObjectProperties>(r));
        // The panel may have been closed during the download. Its lists are then already cleared,
        // and a card added now would turn up in a closed search.
        if (CancelDownload) break;
        // Card and record are added in the same pass, so equal positions in FoundOfferSceneObjects
        // and FoundObjectList belong together. ApplyErpPrice relies on this pairing.
        AddObjectSearchPanel(r);
        FoundObjectList.push_back(holder);
    }
    endMessage();
}

// Loads the picture into the record. An empty address waits one frame and leaves the record
// without a picture, so AddObjectSearchPanel can still try the catalog; a failed download puts in
// the default PreviewImage. The message panel opened here is left for the caller to hide.
platform::Routine<> OfferSystem::GetPreviewImage(std::string url, Ref<ObjectProperties> object) {
    if (url.empty()) {
        co_await platform::WaitForNextFrame{};
        co_return;
    }
    if (SearchMessagePanel) {
        ShowPanel(SearchMessagePanel.get(), true);
        Say(SearchMessage.get(), "Önizlemeler İndiriliyor...", "Downloading Previews...");
    }
    auto picture = co_await DownloadPicture(url);
    // The record may be gone after the wait, which the Ref shows as empty.
    if (object) object->onizlemesi = picture ? picture : PreviewImage;
}

// Builds the result card for one record. Selecting works through the product name, which is copied
// into the trigger, so the card does not depend on the record staying alive.
void OfferSystem::AddObjectSearchPanel(ObjectProperties* object, OnWall*) {
    if (!object || !offerSceneItem) return;
    currency = " " + CodeOf(object->currencyCode);
    GameObject* content = FoundContent();
    GameObject* card = platform::Instantiate(*offerSceneItem, content ? content->transform() : nullptr);
    StripClone(card);
    card->SetName(object->objeninIsmi.value_or(card->name()));
    MakeCardTexts(card, *object);
    if (auto* picture = ChildComponent<platform::RawImage>(card, "OfferObjectTexture")) {
        // The record's own picture comes first, then the catalog's address for the code, then the
        // default image. The catalog is asked only when the record has no picture.
        const std::string catalogPreview = object->onizlemesi ? std::string() : CatalogPreviewURL(object->kodu);
        if (object->onizlemesi) picture->texture = object->onizlemesi;
        else if (!catalogPreview.empty()) StartRoutine(GetPreviewImage(catalogPreview, Ref<platform::RawImage>(picture)));
        else picture->texture = PreviewImage;
    }
    // L is the list price and S the sales price, each falling back to the older float field when
    // the decimal is missing. A zero S means there is no sales price: with L 100 and S 0 the price
    // texts all use 100, with S 80 the first shows 100 and the other two 80.
    Decimal L = object->Price.value_or(Decimal::FromFloat(object->birimFiyat));
    Decimal S = object->SalesPrice.value_or(Decimal::FromFloat(object->fiyat1));
    std::string suffix = " " + CodeOf(object->currencyCode);
    SetText(card, "OfferPriceText", Plain(L) + suffix);
    SetText(card, "OfferObjectIskontoFiyat", Plain(S.IsZero() ? L : S) + suffix);
    SetText(card, "OfferCountyPriceText", Plain(S.IsZero() ? L : S) + suffix);
    SetText(card, "OfferObjectIskontoText", object->SalesType.value_or(""));
    HookCard(card, this);
    // A search result is not an offer line yet, so its discount and line total are hidden and its
    // count is locked.
    if (GameObject* d = ChildOf(card, "OfferObjectDiscount")) d->SetActive(false);
    SetInteractable(card, "OfferObjectCountText", false);
    if (GameObject* t = ChildOf(card, "OfferCountyPriceText")) t->SetActive(false);
    Ref<OfferSystem> self(this);
    std::string name = object->objeninIsmi.value_or("");
    AddTrigger(card, "OfferObjectTexture", [self, name] {
        if (self) self->SelectedSearchItems(name);
    });
    // Without the list the card has no parent, so it is destroyed rather than left loose in the
    // scene.
    if (!content) {
        platform::Object::Destroy(card);
        return;
    }
    FoundOfferSceneObjects.emplace_back(card);
}

// Switches a name between selected and not selected. Cards sharing a name are switched together,
// and the list then holds that name once per card, which is why deselecting repeats until no entry
// is left.
void OfferSystem::SelectedSearchItems(const std::string& name) {
    auto has = [&] {
        return std::find(SearchSelectedObjects.begin(), SearchSelectedObjects.end(), name) != SearchSelectedObjects.end();
    };
    if (SearchSelectedObjects.empty() || !has()) {
        SelectDeselectFoundObject(name, true);
        return;
    }
    while (has()) SelectDeselectFoundObject(name, false);
}

// Colours the cards with this name and adds or erases one entry for each. Two cards called "Chair"
// add two entries when selected and remove two when deselected.
void OfferSystem::SelectDeselectFoundObject(const std::string& name, bool select) {
    for (auto& card : FoundOfferSceneObjects) {
        if (!card || TextOf(card.get(), "OfferObjectNameText") != name) continue;
        if (auto* img = card->GetComponent<platform::Image>())
            img->color = select ? platform::Color32(255, 180, 180, 255).ToColor() : platform::Color::white();
        if (select) SearchSelectedObjects.push_back(name);
        else if (auto it = std::find(SearchSelectedObjects.begin(), SearchSelectedObjects.end(), name);
                 it != SearchSelectedObjects.end())
            SearchSelectedObjects.erase(it);
    }
}

// Works on copies of both lists, so the records stay alive and the loops stay valid whatever
// AddObject does to the members. Closing the panel comes last because it clears the selection.
void OfferSystem::AddSelected() {
    auto records = FoundObjectList;
    auto selected = SearchSelectedObjects;
    for (auto& holder : records) {
        auto* r = holder->GetComponent<ObjectProperties>();
        for (const std::string& name : selected)
            if (r && r->objeninIsmi.value_or("") == name) AddObject(r);
    }
    CloseSearchPanel();
}

// Empties the search and hides its panels. Setting CancelDownload makes a GetObjects that is still
// waiting for a preview leave its loop when it resumes.
void OfferSystem::CloseSearchPanel() {
    if (GameObject* content = FoundContent()) DestroyChildren(content->transform());
    CancelDownload = true;
    ShowPanel(OfferSearchPanel.get(), false);
    ShowPanel(SearchMessagePanel.get(), false);
    FoundObjectList.clear();
    FoundOfferSceneObjects.clear();
    SearchSelectedObjects.clear();
}

// Fetches one product by its code and adds it to the offer, without a search card. If no product
// comes back nothing is added, and an error goes to the log.
platform::Routine<> OfferSystem::AddObjectWithCode(std::string id) {
    // Raised before the first wait and lowered after the add, so a nonzero pendingAdds_ means that
    // a product is still on its way.
    ++pendingAdds_;
    products::ProductLookup found = co_await products::FetchProductByCode(id, products::ProductLanguage());
    if (!found.error.empty()) platform::Log::Warning("request error: " + found.error);
    if (found.product) {
        // Holds the record through the preview download and the AddObject call; it is released at
        // the end of this block.
        std::shared_ptr<GameObject> holder = RecordHolder(*found.product, true, id);
        auto* r = holder->GetComponent<ObjectProperties>();
        co_await GetPreviewImage(r->PreviewURL.value_or(""), Ref<ObjectProperties>(r));
        AddObject(r);
    }
    --pendingAdds_;
    // GetPreviewImage may have opened this panel for its download message.
    ShowPanel(SearchMessagePanel.get(), false);
}

// Puts a price from the ERP on a card, which may belong to the older list, be a line of the offer
// or be a search result; these are tried in that order. The card must not be null. A card of the
// older list returns early with its own total, the other two go on to the offer totals.
void OfferSystem::ApplyErpPrice(GameObject* card, const Decimal& price) {
    // legacyCards_ and offerList are paired by position. Both sizes limit the loop because
    // ExportOffer empties offerList and leaves legacyCards_ filled.
    for (size_t i = 0; i < legacyCards_.size() && i < offerList.size(); ++i) {
        if (legacyCards_[i].get() != card) continue;
        // A card of the older list: its own price texts, its record and the list total.
        ::Offer& o = offerList[i];
        o.birimFiyat = price.ToFloat();
        // With a price of 12.5 and a count of 4 the line amount becomes 50.
        o.tutar = o.birimFiyat * static_cast<float>(o.adet);
        SetText(card, "OfferPriceText", Tl(o.birimFiyat));
        SetText(card, "OfferObjectIskontoFiyat", Tl(o.birimFiyat));
        SetText(card, "OfferCountyPriceText", Tl(o.tutar));
        ShowDiscountMark(card, false);
        LegacyTotal();
        return;
    }
    if (auto* item = card->GetComponent<OfferSceneItem>()) {
        std::string code = CodeOf(item->CurrencyCode);
        // The ERP's price replaces the product's own sales price on the line.
        if (item->SalesPriced) {
            item->SalesPriced = false;
            SetPlaceholder(card, "OfferObjectDiscount", Dil() == "EN" ? "Discount" : "İskonto");
            SetInteractable(card, "OfferObjectDiscount", !EndUser());
        }
        item->Price = price;
        // The percentage already on the line is kept and goes into the new sales price.
        item->SalesPrice = DiscountedUnitPrice(price, item->DiscountPercent);
        SetText(card, "OfferPriceText", Money(price, code));
        SetText(card, "OfferObjectIskontoFiyat", Money(item->SalesPrice, code));
        ShowDiscountMark(card, !item->DiscountPercent.IsZero());
        RecomputeLine(card, *item);
    } else {
        for (size_t i = 0; i < FoundOfferSceneObjects.size() && i < FoundObjectList.size(); ++i) {
            if (FoundOfferSceneObjects[i].get() != card) continue;
            auto* r = FoundObjectList[i]->GetComponent<ObjectProperties>();
            r->Price = price;
            // Zero marks the record as having no sales price, in the decimal and in the older
            // float alike, so the new price is the one that counts. The card shows it in all three
            // price texts.
            r->SalesPrice = Decimal();
            r->birimFiyat = price.ToFloat();
            r->fiyat1 = 0;
            std::string suffix = " " + CodeOf(r->currencyCode);
            SetText(card, "OfferPriceText", Plain(price) + suffix);
            SetText(card, "OfferObjectIskontoFiyat", Plain(price) + suffix);
            SetText(card, "OfferCountyPriceText", Plain(price) + suffix);
        }
    }
    CalculateTotalPrice();
    CalculateDiscountedPrice();
}

// ---- The older offer list

void OfferSystem::LegacyTotal() {
    float total = 0;
    for (const ::Offer& o : offerList) total += o.tutar;
    if (GameObject* t = GameObject::Find("OfferTotalPriceText"))
        if (auto* text = t->GetComponent<platform::Text>()) text->text = Tl(total);
}

// Rebuilds the older offer list from the objects tagged "SceneObject", with one card per product
// code and the number of objects as its count. Nothing is rebuilt while an object is selected. If
// no object is marked for the offer, the warning panel opens instead and its start time is noted.
void OfferSystem::LegacyShowOffer() {
    kacTaneVarSayac = 0;
    offerList.clear();
    legacyCards_.clear();
    if (GameObject* so = GameObject::Find("SceneObjects"))
        if (auto* touch = so->GetComponent<TouchControl>(); touch && touch->IsObjectSelected) return;
    sahnedekiObjeler.clear();
    tekliflikUrunVarMi = false;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject")) {
        auto* r = g->GetComponent<ObjectProperties>();
        // Objects already on their way to being destroyed must not be counted.
        if (!r || g->IsDestroyRequested()) continue;
        sahnedekiObjeler.emplace_back(g);
        tekliflikUrunVarMi = tekliflikUrunVarMi || r->teklifeDahilEdilecekMi;
    }
    if (!tekliflikUrunVarMi) {
        CloseOfferPanel();
        OpenOfferWarningPanel();
        warningStartTime = platform::Time::timeAsDouble();
        return;
    }
    OpenOfferPanel();
    platform::Log::Info(std::to_string(sahnedekiObjeler.size()));
    for (size_t i = 0; i < sahnedekiObjeler.size(); ++i) {
        GameObject* g = sahnedekiObjeler[i].get();
        auto* r = g ? g->GetComponent<ObjectProperties>() : nullptr;
        if (r && r->teklifeDahilEdilecekMi && r->offerActive && offerItem) {
            offerSceneObjectList.emplace_back(g);
            // The first object of a code gets the card; later ones with that code are counted and
            // made inactive, so the outer loop passes over them. For codes A, B, A the first A
            // finds one more and gets count 2, B gets 1 and the last A makes no card.
            for (size_t j = i + 1; j < sahnedekiObjeler.size(); ++j) {
                auto* later = sahnedekiObjeler[j] ? sahnedekiObjeler[j]->GetComponent<ObjectProperties>() : nullptr;
                if (later && later->kodu == r->kodu) {
                    later->offerActive = false;
                    ++kacTaneVarSayac;
                }
            }
            std::int32_t count = kacTaneVarSayac + 1;
            GameObject* card = platform::Instantiate(*offerItem);
            StripClone(card);
            Offer o;
            // In this list objeninIsmi carries the product code and markaAdi the object's name, so
            // the card's name text starts out as a code.
            o.objeninIsmi = r->kodu.value_or("");
            o.markaAdi = r->objeninIsmi.value_or("");
            o.model = r->model.value_or("");
            o.aciklamasi = r->aciklamasi.value_or("");
            o.adet = count;
            SetText(card, "OfferObjectNameText", o.objeninIsmi);
            SetText(card, "OfferObjectMarkaText", o.markaAdi);
            SetText(card, "OfferObjectModelText", o.model);
            SetText(card, "OfferObjectAciklamaText", o.aciklamasi);
            SetText(card, "OfferObjectCountText", std::to_string(count));
            SetText(card, "OfferPriceText", Tl(r->birimFiyat));
            float p = r->birimFiyat;
            // A nonzero fiyat1 is the sales price and replaces birimFiyat in the amounts. With
            // birimFiyat 100, fiyat1 80 and count 2 the card shows 100, then 80, and a total of
            // 160.
            if (r->fiyat1 != 0) {
                ShowDiscountMark(card, true);
                p = r->fiyat1;
            }
            SetText(card, "OfferObjectIskontoFiyat", Tl(p));
            SetText(card, "OfferCountyPriceText", Tl(p * static_cast<float>(count)));
            o.birimFiyat = p;
            o.tutar = p * static_cast<float>(count);
            SetText(card, "OfferObjectIskontoText", r->SalesType.value_or(""));
            // The listeners may fire after the card is gone, so they hold a Ref and test it
            // instead of keeping the raw pointer.
            Ref<GameObject> self(card);
            Ref<OfferSystem> editor(this);
            if (auto* code = ChildComponent<platform::InputField>(card, "AlternativeCode"))
                code->onEndEdit.AddListener([self](const std::string&) {
                    GameObject* form = GameObject::Find("OfferFormPanel");
                    auto* prices = form ? form->GetComponent<SalesPriceRepository>() : nullptr;
                    if (prices && self) prices->RetrieveStockListPricebById(self.get());
                });
            if (auto* countField = ChildComponent<platform::InputField>(card, "OfferObjectCountText"))
                countField->onEndEdit.AddListener([self, editor](const std::string& typed) {
                    if (!self) return;
                    std::string priceText = TextOf(self.get(), "OfferPriceText");
                    // Leaves the bare number, which is parsed in the same culture that Tl
                    // formatted it with. If the price or the typed count is not a number, the
                    // total text stays as it was.
                    if (auto at = priceText.find(" TL"); at != std::string::npos) priceText.erase(at);
                    const auto& c = platform::Culture::Current();
                    auto unit = platform::ParseDecimalIn(c, priceText);
                    auto n = platform::ParseDecimalIn(c, typed);
                    if (!unit || !n) return;
                    SetText(self.get(), "OfferCountyPriceText", platform::FormatDecimal(c, *unit * *n));
                });
            // A wall is offered by its fabric: rengi holds the fabric code, and the catalog's
            // short text replaces the name. The card already carries the code when the price is
            // requested.
            if (auto* wall = dynamic_cast<OnWall*>(r)) {
                std::string fabric = wall->rengi.value_or("");
                SetText(card, "AlternativeCode", fabric);
                SetText(card, "OfferObjectNameText", FindMalzemeAdi(fabric));
                if (!fabric.empty())
                    if (GameObject* form = GameObject::Find("OfferFormPanel"))
                        if (auto* prices = form->GetComponent<SalesPriceRepository>())
                            prices->RetrieveStockListPricebById(card);
            }
            if (OfferedObjectContentGO) card->transform()->SetParent(OfferedObjectContentGO.get(), false);
            // Record and card are pushed together so that ApplyErpPrice can find one by the
            // position of the other.
            offerList.push_back(o);
            legacyCards_.emplace_back(card);
        }
        // Reset for skipped objects too, so the next code starts counting at zero.
        kacTaneVarSayac = 0;
    }
    LegacyTotal();
}

// Returns the short text of the first texture card with this code, or an empty string if there is
// none. An empty targetKod matches a card that has no code.
std::string OfferSystem::FindMalzemeAdi(const std::string& targetKod) {
    GameObject* content = GameObject::Find("TextureContent");
    if (!content) return {};
    for (int i = 0; i < content->transform()->childCount(); ++i) {
        auto* t = content->transform()->GetChild(i)->gameObject()->GetComponent<TextureProperties>();
        if (t && t->kodu.value_or("") == targetKod) return t->MalzemeKisaMetin.value_or("");
    }
    return {};
}

// Writes the offered scene objects to the log as JSON, including the codes of the textures on
// them, then empties both lists. The texture codes come from comparing the renderers' textures
// with the catalog cards.
void OfferSystem::ExportOffer() {
    // The texture catalog entries: the texture cards under "TextureContent".
    std::vector<TextureProperties*> catalog;
    if (GameObject* content = GameObject::Find("TextureContent"))
        for (int i = 0; i < content->transform()->childCount(); ++i)
            if (auto* t = content->transform()->GetChild(i)->gameObject()->GetComponent<TextureProperties>())
                catalog.push_back(t);
    for (auto& g : offerSceneObjectList) {
        auto* r = g ? g->GetComponent<ObjectProperties>() : nullptr;
        if (!r) continue;
        Offer o;
        o.aciklamasi = r->aciklamasi.value_or("");
        o.birimFiyat = r->birimFiyat;
        o.markaAdi = r->markaAdi.value_or("");
        o.model = r->model.value_or("");
        o.objeninIsmi = r->objeninIsmi.value_or("");
        auto renderers = g->GetComponentsInChildren<platform::Renderer>(true);
        for (size_t i = 0; i < renderers.size(); ++i) {
            auto material = renderers[i]->sharedMaterial();
            auto texture = material ? material->mainTexture() : nullptr;
            if (!texture) continue;
            // A texture shared by several renderers is taken only at its last one, so its codes
            // are not listed repeatedly. For textures A, B, A the first A is skipped and the codes
            // come out in the order B, A.
            bool usedLater = false;
            for (size_t j = i + 1; j < renderers.size() && !usedLater; ++j) {
                auto m = renderers[j]->sharedMaterial();
                usedLater = m && m->mainTexture() == texture;
            }
            if (usedLater) continue;
            // Textures are matched by name, not by pointer, and each catalog card with that name
            // adds its code.
            for (TextureProperties* t : catalog)
                if (t->kumas && t->kumas->name == texture->name) o.renkKodlari->push_back(t->kodu.value_or(""));
        }
        offerList.push_back(o);
    }
    platform::Log::Info(platform::json::ToText(offerList));
    offerSceneObjectList.clear();
    offerList.clear();
}
