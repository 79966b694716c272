// The backend's product information on a product record: the routines that fetch it, the
// detail panel that shows it and the lazy preview picture of a catalog card.
#include <filesystem>
#include <random>

#include "backend/ZAVConnectionPool.h"
#include "backend/records/ProductRecords.h"
#include "catalog/PreviewCache.h"
#include "editor/GUIScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "products/ProductLookup.h"
#include "projects/Repository.h"
#include "sales/offer/OfferSystem.h"

using Assets::HOQIntegration::DataModel::Product;
using platform::GameObject;
using platform::Ref;

namespace {

// Fetches a product's backend data by its code, copies it into the product record and, where there
// is one, the record of its model, and then shows or uses it. One routine ends in the detail panel
// or in placing the object, another only refreshes the data, and a third adds the product to an
// offer. Without an access token no product query is sent. The routines suspend during requests,
// so they hold the record through a Ref and test it before using it again. Catalog cards load
// their preview separately, once they scroll into range.
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

// Gives null both when the record has no model object and when that object carries no record, so
// callers test the result before using it.
ObjectProperties* ModelRecord(const ObjectProperties& r) {
    return r.objeninKendisi ? r.objeninKendisi->GetComponent<ObjectProperties>() : nullptr;
}

bool LoggedIn() { return !ZAV::Integration::ZAVConnectionPool::AccessToken.empty(); }

void SetNamedText(const char* name, const std::string& text) {
    if (GameObject* g = GameObject::Find(name))
        if (auto* t = g->GetComponent<platform::Text>()) t->text = text;
}

std::string Number(float v) { return platform::Culture::Current().Format(v); }

// The upload panel of the store with the querying message of the language.
void ShowQuerying(const std::string& language) {
    Repository* store = Repository::Find();
    if (!store) return;
    Show(store->State().UploadPanel.get(), true);
    if (store->State().UploadMessage)
        store->State().UploadMessage->text =
            language == "TR" ? "Ürün bilgisi sorgulanıyor." : "Querying product information.";
}

void HideQuerying() {
    if (Repository* store = Repository::Find()) Show(store->State().UploadPanel.get(), false);
}

// Hands the lookup result through unchanged, so it can wrap the awaited call directly. A product
// that is not found without an error is not logged.
products::ProductLookup Logged(products::ProductLookup found) {
    if (!found.error.empty()) platform::Log::Warning("request error: " + found.error);
    return found;
}

}  // namespace

// Keeps the price both as a float and as a decimal. A product without a layer gets an empty
// string, which replaces the layer of an earlier fetch.
void ObjectProperties::FillInformation(const Product& p) {
    aciklamasi = p.Description;
    birimFiyat = p.Price.ToFloat();
    Price = p.Price;
    URL1 = p.url1;
    URL2 = p.url2;
    Layer = p.Layer ? std::to_string(*p.Layer) : std::string();
    kisaAciklama = p.ShortDescription;
    currencyCode = p.CurrencyCode;
    ProductId = p.Id;
}

// Leaves the present sizes alone when the backend sends no dimensions; two of the routines then
// measure the model by its collider instead.
void ObjectProperties::FillInformationSizes(const Product& p) {
    if (p.Dimensions && !p.Dimensions->empty()) ReadDimensions(*p.Dimensions);
}

// Missing sales data is written as zero and empty text, so values from an earlier fetch do not
// linger.
void ObjectProperties::FillInformationSales(const Product& p) {
    SalesPrice = p.SalesPrice.value_or(platform::Decimal());
    fiyat1 = p.SalesPrice ? p.SalesPrice->ToFloat() : 0.f;
    SalesType = p.SalesType.value_or("");
}

void ObjectProperties::OpenObjectDetailsPanelFromExternalSystem() { StartRoutine(ExternalSystemConnection(true)); }

void ObjectProperties::FetchDataFromExternalSystem() { StartRoutine(ExternalSystemConnectionOnlyDataSync()); }

// With ObjectDetails set, a guest sees the panel at once with the data already on the record,
// while a logged-in user sees it only after a product was found. Without it, the object is placed
// in either case, even if the request fails, as long as the record still exists.
platform::Routine<> ObjectProperties::ExternalSystemConnection(bool ObjectDetails) {
    Ref<ObjectProperties> self(this);
    const std::string language = products::ProductLanguage();
    if (ObjectDetails) {
        if (!LoggedIn()) {
            OpenObjectsDetailPanel();
            co_return;
        }
        ShowQuerying(language);
        auto found = Logged(co_await products::FetchProductByCode(kodu.value_or(""), language));
        HideQuerying();
        if (!self || !found.product) co_return;
        const Product p = *found.product;
        self->FillInformation(p);
        co_await self->GetPreviewImage(p.PreviewUrl.value_or(""));
        // The picture download suspended the routine a second time, so the record may have been
        // destroyed since the last test.
        if (!self) co_return;
        self->FillInformationSizes(p);
        if (ObjectProperties* model = ModelRecord(*self)) model->FillInformationSales(p);
        self->FillInformationSales(p);
        self->OpenObjectsDetailPanel();
        co_return;
    }
    if (!LoggedIn()) {
        InstantiateObject(this);
        GuestUser = true;
        if (ObjectProperties* model = ModelRecord(*this)) model->GuestUser = true;
        co_return;
    }
    ShowQuerying(language);
    auto found = Logged(co_await products::FetchProductByCode(kodu.value_or(""), language));
    HideQuerying();
    if (!self) co_return;
    ObjectProperties* model = ModelRecord(*self);
    // A failed request leaves the guest marks as they were; an answer without a product still
    // clears them.
    if (found.error.empty()) {
        if (found.product) {
            const Product& p = *found.product;
            for (ObjectProperties* r : {self.get(), model}) {
                if (!r) continue;
                r->FillInformation(p);
                r->FillInformationSizes(p);
                r->FillInformationSales(p);
            }
            if (model && !(p.Dimensions && !p.Dimensions->empty())) model->SizesFromCollider();
            if (model) {
                static std::mt19937 random{std::random_device{}()};
                // The suffix is appended to the record's own ID, which stays unchanged, so
                // repeated placing does not pile up digits: "A1" with 57 gives "A157". Suffixes
                // can repeat, as each is drawn independently from 0 to 9999.
                model->UniqueID = self->UniqueID.value_or("") +
                                  std::to_string(std::uniform_int_distribution<int>(0, 9999)(random));
            }
        }
        self->GuestUser = false;
        if (model) model->GuestUser = false;
    }
    self->InstantiateObject(self.get());
}

// Refreshes the record and its model quietly: no querying message, no panel and no placing. A
// guest, a failed request or an unknown product leaves both as they are.
platform::Routine<> ObjectProperties::ExternalSystemConnectionOnlyDataSync() {
    if (!LoggedIn()) co_return;
    Ref<ObjectProperties> self(this);
    auto found = Logged(co_await products::FetchProductByCode(kodu.value_or(""), products::ProductLanguage()));
    if (!self || !found.product) co_return;
    const Product& p = *found.product;
    // A placed product has no model: its own record is still filled.
    ObjectProperties* model = ModelRecord(*self);
    for (ObjectProperties* r : {self.get(), model}) {
        if (!r) continue;
        r->FillInformation(p);
        r->FillInformationSizes(p);
        r->FillInformationSales(p);
    }
    if (model && !(p.Dimensions && !p.Dimensions->empty())) model->SizesFromCollider();
}

// Looks the product up for the offer and reports progress in the offer's search panel. Each path
// hides that panel again, and the product joins the offer only after its record has been filled.
platform::Routine<> ObjectProperties::OfferSceneExternalSystemConnection() {
    Ref<ObjectProperties> self(this);
    const std::string language = products::ProductLanguage();
    GameObject* scripts = GameObject::Find("SCRIPTS");
    // Held as a Ref because the offer system, like the record, can disappear while the request or
    // the wait below is pending.
    Ref<OfferSystem> offer(scripts ? scripts->GetComponent<OfferSystem>() : nullptr);
    auto message = [&](const char* tr, const char* en) {
        if (!offer || !offer->SearchMessage) return;
        // Languages other than TR and EN keep whatever text the label already shows.
        if (language == "TR") offer->SearchMessage->text = tr;
        else if (language == "EN") offer->SearchMessage->text = en;
    };
    auto hide = [&] {
        if (offer) Show(offer->SearchMessagePanel.get(), false);
    };
    if (offer) Show(offer->SearchMessagePanel.get(), true);
    message("Ürün sorgulanıyor.", "Requesting product info.");
    if (!LoggedIn()) {
        hide();
        co_return;
    }
    auto found = Logged(co_await products::FetchProductByCode(kodu.value_or(""), language));
    if (!found.error.empty() || !self) {
        hide();
        co_return;
    }
    if (!found.product) {
        message("Serverda ürün bilgisi bulunamadı.", "Product info couldn't be retrieved.");
        // Keeps the "not found" message readable for a moment before the panel closes; a failed
        // request closes it at once.
        co_await platform::WaitForSeconds{1.5f};
        hide();
        co_return;
    }
    const Product& p = *found.product;
    self->FillInformation(p);
    self->FillInformationSizes(p);
    if (ObjectProperties* model = ModelRecord(*self)) model->FillInformationSales(p);
    self->FillInformationSales(p);
    if (offer) offer->AddObject(self.get());
    hide();
}

void ObjectProperties::OpenObjectsDetailPanel() {
    // The panel starts hidden, where a search by name does not see it: the controller keeps it.
    GameObject* panel = GameObject::Find("ObjectsDetailPanel");
    if (!panel)
        if (GameObject* scripts = GameObject::Find("SCRIPTS"))
            if (auto* gui = scripts->GetComponent<::GUIScript>()) panel = gui->ObjectsDetailPanel.get();
    // Must come before the lookups below: they search by name too, and would not find the panel's
    // children while it is hidden.
    if (panel) panel->SetActive(true);
    if (GameObject* image = GameObject::Find("ObjectImageDetail"))
        if (auto* raw = image->GetComponent<platform::RawImage>()) raw->texture = onizlemesi;
    SetNamedText("BrandNameObjectText", objeninIsmi.value_or(""));
    // Here model is the record's text field; in the fetch routines a local pointer of the same
    // name hides it.
    SetNamedText("ModelObjectText", model.value_or(""));
    SetNamedText("KoduObjectText", kodu.value_or(""));
    SetNamedText("AciklamaObjectText", aciklamasi.value_or(""));
    SetNamedText("ObjectPrice", Number(birimFiyat));
    SetNamedText("WidthValue", Number(ölçüx));
    SetNamedText("HeightValue", Number(ölçüy));
    SetNamedText("DepthValue", Number(ölçüz));
    auto link = [](const char* name, const std::optional<std::string>& url) {
        GameObject* g = GameObject::Find(name);
        auto* button = g ? g->GetComponent<platform::Button>() : nullptr;
        if (!button) return;
        // The buttons are reused for each product shown, so the previous product's link is dropped
        // first. Without a URL the button then has no listener.
        button->onClick.RemoveAllListeners();
        if (url && !url->empty())
            button->onClick.AddListener([target = *url] { platform::Device::Current().OpenURL(target); });
    };
    link("LinkToURLOBJECT", URL1);
    link("LinkToURLOBJECT2", URL2);
    if (model && !model->empty())
        if (GameObject* download = GameObject::Find("Download"))
            if (auto* button = download->GetComponentInChildren<platform::Button>(true)) {
                button->onClick.RemoveAllListeners();
                // The click may come long after the panel was filled, so the listener holds a Ref
                // and does nothing once the record is gone.
                button->onClick.AddListener([self = Ref<ObjectProperties>(this)] {
                    if (self) self->DownloadObject(self.get());
                });
            }
}

// Stores the picture only after it was downloaded and decoded; on a failure or an empty URL the
// record keeps its earlier one.
platform::Routine<> ObjectProperties::GetPreviewImage(std::string url) {
    if (url.empty()) {
        co_await platform::WaitForNextFrame{};
        co_return;
    }
    Ref<ObjectProperties> self(this);
    auto request = platform::WebRequest::Get(url);
    co_await request;
    if (!self || !request->Error().empty()) co_return;
    auto picture = std::make_shared<platform::Texture2D>(2, 2);
    if (picture->LoadImage(request->Bytes())) self->onizlemesi = picture;
}

// The card may be destroyed before the picture arrives, so the callback tests it again and then
// writes to the record found on the card.
platform::Routine<> ObjectProperties::DownloadPreviewImageCoroutine(std::string id, Ref<GameObject> instantGO) {
    co_await catalog::DownloadPreviewImage(id, instantGO, [instantGO](std::shared_ptr<platform::Texture2D> picture) {
        if (!instantGO) return;
        if (auto* r = instantGO->GetComponent<ObjectProperties>()) r->onizlemesi = std::move(picture);
    });
}

void ObjectProperties::GoToURL() {
    if (URL1 && !URL1->empty()) platform::Device::Current().OpenURL(*URL1);
}

void ObjectProperties::GoToURL2() {
    if (URL2 && !URL2->empty()) platform::Device::Current().OpenURL(*URL2);
}

// Checks in each physics step whether a card still waiting for its preview has come into range,
// and starts the download then.
void ObjectProperties::FixedUpdate() {
    if (!DownloadPreview) return;
    auto* rect = GetComponent<platform::RectTransform>();
    if (!rect) return;
    const platform::Rect own = rect->rect();
    platform::Vector2 local;
    platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {own.xMin(), own.yMin()}, local);
    // Both bounds are exclusive: a local y of -300 starts the download, while -650 or 0 does not.
    if (!(local.y > -650.f && local.y < 0.f)) return;
    // Cleared before the routine starts, so the following physics steps return early instead of
    // starting the same download again.
    DownloadPreview = false;
    StartRoutine(DownloadPreviewImageCoroutine(PreviewURL.value_or(""), Ref<GameObject>(gameObject())));
}
