/*
 * Turns products placed in a scene into an offer: one card per line, with quantity, discount and
 * price, then totals per currency and the lines of an offer mail. Products enter through ShowOffer
 * or RebuildStaleLines, pass BuildLinesFrom and end in AddObject, which makes a card or raises the
 * count of a matching one. Card texts are the input for edits, while the OfferSceneItem on the
 * card holds the accepted values. CalculateTotalPrice must run before CalculateDiscountedPrice,
 * because the second reads the per-currency sums that the first leaves behind.
 */
#include "sales/offer/OfferSystem.h"

#include <algorithm>

#include "catalog/MorvelaConfiguration.h"
#include "catalog/MorvelaTreeNode.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/culture/CultureValues.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "products/PlacedObjects.h"
#include "products/ProductLookup.h"
#include "products/TouchControl.h"
#include "projects/Repository.h"
#include "sales/offer/OfferCards.h"
#include "sales/offer/SalesPriceRepository.h"

using platform::Decimal;
using platform::GameObject;
using platform::Ref;
using namespace offercards;

// SalesPriced and DiscountPercent are not in this table, so JSON read or written through it does
// not carry them.
const platform::json::RecordTable<OfferSceneItem>& OfferSceneItem::JsonFields() {
    using R = OfferSceneItem;
    // A function-local static is built on the first call and then shared, so the returned
    // reference stays valid for later callers.
    static const auto table = platform::json::RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("ProposalId", &R::ProposalId)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("ProductId", &R::ProductId)
                                  .Add("Quantity", &R::Quantity)
                                  .Add("Price", &R::Price)
                                  .Add("SalesPrice", &R::SalesPrice)
                                  .Add("SalesType", &R::SalesType)
                                  .Add("TotalPrice", &R::TotalPrice)
                                  .Add("CurrencyCode", &R::CurrencyCode)
                                  .Add("Notes", &R::Notes)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp);
    return table;
}

// The keys are plain strings apart from the members, so renaming a member leaves the JSON
// unchanged while editing a string changes the format.
const platform::json::RecordTable<Offer>& Offer::JsonFields() {
    static const auto table = platform::json::RecordTable<Offer>()
                                  .Add("objeninIsmi", &Offer::objeninIsmi)
                                  .Add("markaAdi", &Offer::markaAdi)
                                  .Add("model", &Offer::model)
                                  .Add("aciklamasi", &Offer::aciklamasi)
                                  .Add("birimFiyat", &Offer::birimFiyat)
                                  .Add("renkKodlari", &Offer::renkKodlari)
                                  .Add("adet", &Offer::adet)
                                  .Add("tutar", &Offer::tutar);
    return table;
}

// Keeps one sum per code, in the order the codes first appear: TRY 10, USD 5, TRY 7 gives TRY 17,
// USD 5. A zero amount still registers its code, which MixedCurrencies and
// CalculateDiscountedPrice use to collect currencies.
void CurrencyAmounts::Add(const std::string& code, const Decimal& amount) {
    for (auto& [c, sum] : sums)
        if (c == code) {
            sum += amount;
            return;
        }
    sums.emplace_back(code, amount);
}

// Zero comes back both for no currency and for several, so a caller that must tell these apart has
// to look at the sums.
Decimal CurrencyAmounts::Single() const { return sums.size() == 1 ? sums.front().second : Decimal(); }

namespace {

// Money and typed numbers use Turkish conventions whatever the interface language, so a decimal
// comma is expected in the card fields.
const platform::Culture& Tr() { return platform::Culture::Get("tr-TR"); }

std::string Dil() { return platform::StoredSettings::Instance().GetString("Dil"); }

// Kuruş, halves away from zero, as a till rounds.
Decimal Cents(const Decimal& d) { return d.Round(2, platform::MidpointRounding::AwayFromZero); }

// A zero percent returns the price unrounded; otherwise the result is rounded to two places. For
// 0.25 less 10 percent, 0.225 becomes 0.23.
Decimal LessPercent(const Decimal& x, const Decimal& percent) {
    if (percent.IsZero()) return x;
    return Cents(x - x * percent / Decimal(100));
}

// Missing and empty codes both count as TRY, so such lines are summed together with lines that
// name TRY.
std::string CodeOf(const std::optional<std::string>& c) { return c && !c->empty() ? *c : "TRY"; }

// The decimal price wins whenever it is present, even if it is zero; the float field is read only
// when it is absent.
Decimal ListPrice(const ObjectProperties& o) { return o.Price ? *o.Price : Decimal::FromFloat(o.birimFiyat); }
Decimal OwnSalesPrice(const ObjectProperties& o) {
    return o.SalesPrice ? *o.SalesPrice : Decimal::FromFloat(o.fiyat1);
}

// Sizes follow the current culture, unlike money, which is fixed to Turkish.
std::string Measurement(const ObjectProperties& o) {
    const auto& c = platform::Culture::Current();
    return c.Format(o.ölçüx) + "x" + c.Format(o.ölçüy) + "x" + c.Format(o.ölçüz);
}

}  // namespace

// An empty result means no preview could be resolved, whether the repository, tree, code, node or
// address is missing. AddObject relies on that to move on to the product's own address.
std::string OfferSystem::CatalogPreviewURL(const std::optional<std::string>& code) {
    Repository* store = Repository::Find();
    auto tree = store ? store->State().MorvelaObjectLibraryTree : nullptr;
    MorvelaTreeNode* node = tree && code && !code->empty() ? MorvelaTreeNode::findNode(tree.get(), code) : nullptr;
    if (!node || !node->NodeObject || !node->NodeObject->PreviewURL || node->NodeObject->PreviewURL->empty()) return {};
    return Assets::MorvelaConfiguration::GetPreviewURL() + *node->NodeObject->PreviewURL + ".jpg";
}

Decimal OfferSystem::DiscountedUnitPrice(const Decimal& price, const Decimal& percent) {
    return LessPercent(price, percent);
}

// SalesPrice is the unit price after a discount, but it may be 0 on a line that has none, so the
// flags decide and not the value. Price 100 with 10 percent and quantity 3 gives 90 x 3 = 270; at
// 100 percent the total is rightly 0.
Decimal OfferSystem::LineTotal(const OfferSceneItem& item) {
    const bool discounted = item.SalesPriced || !item.DiscountPercent.IsZero();
    return (discounted ? item.SalesPrice : item.Price) * Decimal(item.Quantity);
}

std::string OfferSystem::Money(const Decimal& amount, const std::string& currencyCode) {
    return platform::FormatDecimal(Tr(), amount, "N") + " " + (currencyCode.empty() ? "TRY" : currencyCode);
}

std::string OfferSystem::MoneyText(const CurrencyAmounts& amounts) const {
    // No space is added here because AddObject stores currency with a leading one.
    if (amounts.sums.empty()) return platform::FormatDecimal(Tr(), Decimal(), "N") + currency;
    // The home currency first, then by code, whatever order the lines came in.
    auto sums = amounts.sums;
    // False sorts before true, so TRY leads and the rest follow alphabetically: USD 5 and TRY 17
    // are shown as "17,00 TRY + 5,00 USD".
    std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first != "TRY", a.first) < std::pair(b.first != "TRY", b.first);
    });
    std::string out;
    for (const auto& [code, sum] : sums) {
        if (!out.empty()) out += " + ";
        out += Money(sum, code);
    }
    return out;
}

// Without a repository the user counts as not being an end user, so the discount controls stay
// available.
bool OfferSystem::EndUser() const {
    Repository* r = Repository::Find();
    return r && r->State().User;
}

bool OfferSystem::InOfferScene() const { return Assets::ModuleConfiguration::OFFER_Scene; }

void OfferSystem::ShowPanel(GameObject* panel, bool show) {
    if (panel) panel->SetActive(show);
}

// Any language setting other than EN shows the Turkish text. The new ticket makes timers of
// earlier messages harmless.
void OfferSystem::ShowMessage(const std::string& tr, const std::string& en, double seconds) {
    std::string dil = Dil();
    if (SearchMessage) SearchMessage->text = dil == "EN" ? en : tr;
    platform::Log::Info("offer: " + (dil == "EN" ? en : tr));
    ShowPanel(SearchMessagePanel.get(), true);
    StartRoutine(MessageFor(seconds, ++messageTicket_));
}

platform::Routine<> OfferSystem::MessageFor(double seconds, std::uint64_t ticket) {
    co_await platform::WaitForSeconds{static_cast<float>(seconds)};
    // A newer message has taken the panel over. With two 2-second messages started one second
    // apart, the first timer wakes at second 2 and leaves, and the second one hides the panel at
    // second 3.
    if (ticket != messageTicket_) co_return;
    ShowPanel(SearchMessagePanel.get(), false);
    if (SearchMessage) SearchMessage->text.clear();
}

// ---- Lifecycle

void OfferSystem::Start() {
    // The container is looked up by name and taken only if it is active in the hierarchy;
    // otherwise the references already set are kept.
    if (GameObject* content = GameObject::Find("OfferedObjectsContent"); content && content->activeInHierarchy()) {
        OfferedObjectsContent = content;
        OfferedObjectContentGO = content->transform();
    }
    if (Repository* r = Repository::Find()) {
        auto& s = r->State();
        if (s.Proposal) {
            ShowPanel(SendMailButton.get(), true);
            ProposalID = s.ProposalID;
            // The request is consumed here, so a later Start does not load the same proposal
            // again.
            s.Proposal = false;
            // Tells LinesStale that these lines come from a proposal, which keeps
            // RebuildStaleLines from replacing them with the room's products.
            LoadedProposal = true;
            StartRoutine(AddProposal(std::to_string(ProposalID)));
        }
        if (s.User) ShowPanel(WebServiceButton.get(), false);
    }
    offerSceneObjectList.clear();
    offerList.clear();
}

void OfferSystem::Update() {
    double now = platform::Time::timeAsDouble();
    // The warning closes itself two seconds after the time stored by ShowOffer.
    if (offerWarningPanelGO && offerWarningPanelGO->activeSelf() && now - warningStartTime > 2) CloseOfferWarningPanel();
    // Polling each frame spares the selection code from updating the buttons. Outside the offer
    // scene the remove button is left as it is.
    if (InOfferScene() && RemoveSelectedButton) RemoveSelectedButton->SetActive(!OfferSelectedObjects.empty());
    if (AddSelectedButton) AddSelectedButton->SetActive(!SearchSelectedObjects.empty());
}

// ---- Opening and filling

void OfferSystem::ShowOffer() {
    Repository* repo = Repository::Find();
    if (repo && (repo->State().SkipScene || repo->State().User)) ShowPanel(SaveOfferButton.get(), false);
    kacTaneVarSayac = 0;
    offerList.clear();
    // While a placed object is selected the offer does not open, and the existing line cards
    // remain untouched.
    if (GameObject* so = GameObject::Find("SceneObjects"))
        if (auto* touch = so->GetComponent<TouchControl>(); touch && touch->IsObjectSelected) return;
    sahnedekiObjeler.clear();
    tekliflikUrunVarMi = false;
    // A layer filter hides products; they are still sold.
    for (GameObject* g : products::PlacedObjectsWithHidden()) {
        auto* r = g->GetComponent<ObjectProperties>();
        if (!r || g->IsDestroyRequested()) continue;
        // Products not meant for the offer are kept in this list too, since CloseOfferPanel marks
        // its entries; the narrower selection for the lines is made further down.
        sahnedekiObjeler.emplace_back(g);
        tekliflikUrunVarMi = tekliflikUrunVarMi || r->teklifeDahilEdilecekMi;
    }
    // One offered product is enough to go on. With none, the warning replaces the panel and Update
    // closes it later.
    if (!tekliflikUrunVarMi) {
        CloseOfferPanel();
        OpenOfferWarningPanel();
        warningStartTime = platform::Time::timeAsDouble();
        return;
    }
    if (EndUser())
        for (auto& d : DiscountTexts)
            if (d) d->SetActive(false);
    OpenOfferPanel();
    std::vector<GameObject*> placed;
    for (auto& g : sahnedekiObjeler) {
        auto* r = g ? g->GetComponent<ObjectProperties>() : nullptr;
        if (r && r->teklifeDahilEdilecekMi) placed.push_back(g.get());
    }
    BuildLinesFrom(placed);
}

// Expects non-null objects that carry ObjectProperties, since the component is used without a
// check; both callers filter for this.
void OfferSystem::BuildLinesFrom(const std::vector<GameObject*>& placed) {
    OfferSceneObjects.clear();
    DestroyChildren(OfferedObjectContentGO.get());
    // Remembers which products the lines came from, so LinesStale can compare them with the scene
    // later.
    linesFrom_.clear();
    for (GameObject* g : placed) {
        linesFrom_.emplace_back(g);
        auto* r = g->GetComponent<ObjectProperties>();
        // A guest's product is added at once with the data it has. The others are refreshed from
        // the external system first, so their cards arrive later and in no fixed order.
        if (r->GuestUser) AddObject(r);
        else StartRoutine(GetObjectPropertiesAndAddToOffer(Ref<GameObject>(g)));
    }
    // Covers the cards present so far, and resets the totals when there are none; late arrivals
    // recompute them in AddObject.
    CalculateTotalPrice();
    CalculateDiscountedPrice();
}

std::vector<GameObject*> OfferSystem::OfferedPlacedProducts() const {
    std::vector<GameObject*> out;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject")) {
        auto* r = g->GetComponent<ObjectProperties>();
        if (r && !g->IsDestroyRequested() && r->teklifeDahilEdilecekMi) out.push_back(g);
    }
    return out;
}

// Compares which products are placed, not their contents: a changed price on the same product does
// not make the lines stale.
bool OfferSystem::LinesStale() const {
    // The offer screen's lines and a loaded proposal's are the offer itself, not a room's.
    if (InOfferScene() || LoadedProposal) return false;
    std::vector<GameObject*> now = OfferedPlacedProducts(), then;
    for (const auto& g : linesFrom_)
        if (g && !g->IsDestroyRequested()) then.push_back(g.get());
    // A source product has been destroyed since the lines were built. Lines from A and B with A
    // gone leave one of two, so no further comparison is needed.
    if (then.size() != linesFrom_.size()) return true;
    // Both lists are sorted by pointer so that a different search order does not look like a
    // change.
    std::sort(now.begin(), now.end());
    std::sort(then.begin(), then.end());
    return now != then;
}

platform::Routine<> OfferSystem::RebuildStaleLines() {
    if (LinesStale()) {
        // The scanned list is refreshed along with the lines, so CloseOfferPanel marks the
        // products these cards were built from.
        sahnedekiObjeler.clear();
        std::vector<GameObject*> placed = OfferedPlacedProducts();
        for (GameObject* g : placed) sahnedekiObjeler.emplace_back(g);
        BuildLinesFrom(placed);
    }
    // Refreshes and grouped members arrive in their own routines.
    while (pendingAdds_ > 0) co_await platform::WaitForNextFrame{};
}

platform::Routine<> OfferSystem::GetObjectPropertiesAndAddToOffer(Ref<GameObject> object) {
    auto* r = object ? object->GetComponent<ObjectProperties>() : nullptr;
    if (!r) co_return;
    // Counted only after the early exit, so each increment has its decrement. RebuildStaleLines
    // waits for the count to reach zero.
    ++pendingAdds_;
    co_await r->ExternalSystemConnectionGameObject();
    --pendingAdds_;
    // The object may have been destroyed during the wait, so the component is looked up again
    // instead of using the old pointer. There is no await between the decrement and AddObject, so
    // a waiting routine cannot slip in between them.
    r = object ? object->GetComponent<ObjectProperties>() : nullptr;
    if (r) AddObject(r);
}

void OfferSystem::MakeCardTexts(GameObject* card, const ObjectProperties& o) {
    SetText(card, "OfferObjectNameText", o.objeninIsmi.value_or(""));
    SetText(card, "OfferObjectMarkaText", o.markaAdi.value_or(""));
    SetText(card, "OfferObjectModelText", o.model.value_or(""));
    SetText(card, "OfferObjectAciklamaText", o.aciklamasi.value_or(""));
    SetText(card, "OfferObjectCodeText", o.kodu.value_or(""));
    SetText(card, "OfferObjectMeasurement", Measurement(o));
    // Must agree with the Quantity of 1 set in AddScript, because later count changes are parsed
    // back from this text.
    SetText(card, "OfferObjectCountText", "1");
    // An empty discount is 0; the placeholder names the field.
    SetText(card, "OfferObjectDiscount", "");
    std::string dil = Dil();
    if (dil == "TR" || dil == "EN") SetPlaceholder(card, "OfferObjectDiscount", dil == "TR" ? "İskonto" : "Discount");
}

void OfferSystem::AddObject(ObjectProperties* object, OnWall*) {
    if (!object) return;
    // Overwritten by each product added, so it reflects the last one; MoneyText uses it when there
    // are no lines.
    currency = " " + CodeOf(object->currencyCode);
    // A group gets no card of its own. Its member codes are loaded separately, and a missing list
    // adds nothing.
    if (object->GroupedObject) {
        for (const std::string& code : object->GroupedObjects.value_or(std::vector<std::string>{}))
            StartRoutine(AddObjectWithCode(code));
        return;
    }
    kacTaneVarSayac = 0;
    bool matched = false;
    // With separateLines_ the list to search is empty, so nothing matches and each product gets
    // its own card.
    for (auto& card : separateLines_ ? std::vector<Ref<GameObject>>{} : std::vector<Ref<GameObject>>(OfferSceneObjects)) {
        auto* item = card ? card->GetComponent<OfferSceneItem>() : nullptr;
        if (!item) continue;
        // The product id decides when there is one; id 0 falls back to the card's object name,
        // which AddScript sets to the product name.
        bool same = object->ProductId != 0 ? item->ProductId == object->ProductId
                                           : card->name() == object->objeninIsmi.value_or("");
        if (!same) continue;
        matched = true;
        // The increase goes through the text so that it takes the same path as a typed count:
        // quantity 2 becomes "3", which ChangeObjectCount parses, stores and multiplies with the
        // unit price.
        SetText(card.get(), "OfferObjectCountText", std::to_string(item->Quantity + 1));
        ChangeObjectCount(TextOf(card.get(), "OfferObjectNameText"));
    }
    if (!matched && offerSceneItem) {
        GameObject* card = platform::Instantiate(*offerSceneItem, OfferedObjectContentGO.get());
        StripClone(card);
        MakeCardTexts(card, *object);
        if (EndUser()) {
            SetInteractable(card, "OfferObjectCountText", false);
            SetInteractable(card, "OfferObjectDiscount", false);
        }
        auto* picture = ChildComponent<platform::RawImage>(card, "OfferObjectTexture");
        // The catalog's preview of the code first; the record's own address only without one.
        const std::string catalogPreview = CatalogPreviewURL(object->kodu);
        // The offer scene prefers the picture already held by the product, which avoids a
        // download.
        if (InOfferScene() && object->onizlemesi && picture) picture->texture = object->onizlemesi;
        else if (!catalogPreview.empty() && picture)
            StartRoutine(GetPreviewImage(catalogPreview, Ref<platform::RawImage>(picture)));
        else if (object->PreviewURL && !object->PreviewURL->empty() && picture)
            StartRoutine(GetPreviewImage(*object->PreviewURL, Ref<platform::RawImage>(picture)));

        Decimal L = ListPrice(*object), S = OwnSalesPrice(*object);
        std::string code = CodeOf(object->currencyCode);
        SetText(card, "OfferPriceText", Money(L, code));
        // A sales price counts only if it is set and differs from the list price: 100 and 80 is
        // sales priced, 100 and 0 or 100 and 100 is not.
        bool salesPriced = !S.IsZero() && S != L;
        SetText(card, "OfferObjectIskontoFiyat", Money(salesPriced ? S : L, code));
        SetText(card, "OfferCountyPriceText", Money(salesPriced ? S : L, code));
        ShowDiscountMark(card, salesPriced);
        if (salesPriced) {
            SetPlaceholder(card, "OfferObjectDiscount", "İndirimli");
            // A sales-priced line takes no discount of its own; ChangeDiscountOn skips it as well.
            SetInteractable(card, "OfferObjectDiscount", false);
        }
        HookCard(card, this);
        if (InOfferScene()) {
            // The trigger may outlive this object, so it holds a checked reference and its own
            // copy of the name.
            Ref<OfferSystem> self(this);
            std::string name = object->objeninIsmi.value_or("");
            AddTrigger(card, "OfferObjectTexture", [self, name] {
                if (self) self->SelectedOfferItem(name);
            });
        }
        OfferSceneObjects.emplace_back(card);
        // Attaches the OfferSceneItem, so it has to come before the flag below is set and before
        // the totals, which skip cards without that component.
        AddScript(card, object);
        card->GetComponent<OfferSceneItem>()->SalesPriced = salesPriced;
    }
    CalculateTotalPrice();
    CalculateDiscountedPrice();
}

void OfferSystem::AddScript(GameObject* card, ObjectProperties* object) {
    auto* item = card->AddComponent<OfferSceneItem>();
    item->ProductId = object->ProductId;
    card->SetName(object->objeninIsmi.value_or(""));
    item->Price = ListPrice(*object);
    item->SalesPrice = OwnSalesPrice(*object);
    // The total for a quantity of one, so no multiplication is needed yet.
    item->TotalPrice = item->SalesPrice.IsZero() ? item->Price : item->SalesPrice;
    item->Quantity = 1;
    // Kept as delivered, possibly absent; readers apply the TRY default through CodeOf.
    item->CurrencyCode = object->currencyCode;
}

// Matches the visible name text, not the object name, and can return several cards when lines are
// kept separate. Cards already marked for destruction are left out.
std::vector<GameObject*> OfferSystem::CardsNamed(const std::string& name) const {
    std::vector<GameObject*> out;
    for (const auto& card : OfferSceneObjects)
        if (card && !card->IsDestroyRequested() && TextOf(card.get(), "OfferObjectNameText") == name)
            out.push_back(card.get());
    return out;
}

// Keeps the stored total and the shown one in step. Call it after Quantity, SalesPrice or
// DiscountPercent changes, since the sums read TotalPrice and do not recompute it.
void OfferSystem::RecomputeLine(GameObject* card, OfferSceneItem& item) {
    item.TotalPrice = LineTotal(item);
    SetText(card, "OfferCountyPriceText", Money(item.TotalPrice, CodeOf(item.CurrencyCode)));
}

void OfferSystem::ChangeObjectCount(const std::string& kodu) { ChangeCountOn(CardsNamed(kodu)); }

void OfferSystem::ChangeCountOn(const std::vector<GameObject*>& cards) {
    bool refused = false;
    for (GameObject* card : cards) {
        auto* item = card->GetComponent<OfferSceneItem>();
        if (!item) continue;
        auto n = Tr().ParseInt(TextOf(card, "OfferObjectCountText"));
        // Text that is no whole number, or is below 1, is replaced by the last accepted quantity:
        // "0" on a line of 3 goes back to 3. The other cards are still processed, and one message
        // covers all refusals.
        if (!n || *n < 1) {
            refused = true;
            SetText(card, "OfferObjectCountText", std::to_string(item->Quantity));
            continue;
        }
        item->Quantity = *n;
        RecomputeLine(card, *item);
    }
    if (refused) ShowMessage("Geçersiz değer", "Invalid value", 2);
    CalculateTotalPrice();
    CalculateDiscountedPrice();
}

void OfferSystem::ChangeObjectDiscount(const std::string& kodu) { ChangeDiscountOn(CardsNamed(kodu)); }

void OfferSystem::ChangeDiscountOn(const std::vector<GameObject*>& cards) {
    bool refused = false;
    for (GameObject* card : cards) {
        auto* item = card->GetComponent<OfferSceneItem>();
        // Sales-priced lines are passed over, as their SalesPrice is the product's own and would
        // be overwritten below.
        if (!item || item->SalesPriced) continue;
        std::string typed = TextOf(card, "OfferObjectDiscount");
        // A blank field means zero, which is how a discount is removed.
        std::optional<Decimal> d = Decimal();
        if (typed.find_first_not_of(" \t") != std::string::npos) d = platform::ParseDecimalIn(Tr(), typed);
        // Unreadable input keeps the previous discount and puts its text back, blank if there was
        // none.
        if (!d) {
            refused = true;
            SetText(card, "OfferObjectDiscount",
                    item->DiscountPercent.IsZero() ? "" : platform::FormatDecimal(Tr(), item->DiscountPercent));
            continue;
        }
        // Out-of-range values are corrected, not refused: 120 becomes 100 and -5 becomes 0, and
        // the field shows the corrected number.
        Decimal kept = std::clamp(*d, Decimal(0), Decimal(100));
        if (kept != *d) SetText(card, "OfferObjectDiscount", platform::FormatDecimal(Tr(), kept));
        item->DiscountPercent = kept;
        ShowDiscountMark(card, !kept.IsZero());
        // Starts from the list price, so repeated edits do not add up. A price of 200 with "12,5"
        // gives 175, and RecomputeLine makes 350 of it for a quantity of 2.
        item->SalesPrice = DiscountedUnitPrice(item->Price, kept);
        SetText(card, "OfferObjectIskontoFiyat", Money(item->SalesPrice, CodeOf(item->CurrencyCode)));
        RecomputeLine(card, *item);
    }
    if (refused) ShowMessage("Geçersiz değer", "Invalid value", 2);
    CalculateTotalPrice();
    CalculateDiscountedPrice();
}

// Reads the cards from the container in display order, not from OfferSceneObjects. Totals,
// currency checks and mail lines all rest on this.
std::vector<OfferSceneItem*> OfferSystem::Lines() const {
    std::vector<OfferSceneItem*> out;
    platform::Transform* content = OfferedObjectContentGO.get();
    if (!content) return out;
    for (int i = 0; i < content->childCount(); ++i) {
        GameObject* card = content->GetChild(i)->gameObject();
        // A destroyed card can remain a child until the frame ends; skipping it lets totals be
        // recomputed right after a removal.
        if (card->IsDestroyRequested()) continue;
        if (auto* item = card->GetComponent<OfferSceneItem>()) out.push_back(item);
    }
    return out;
}

bool OfferSystem::MixedCurrencies() const {
    CurrencyAmounts codes;
    // Zero amounts suffice, as only the distinct codes matter here.
    for (OfferSceneItem* item : Lines()) codes.Add(CodeOf(item->CurrencyCode), Decimal());
    return codes.Mixed();
}

void OfferSystem::CalculateTotalPrice() {
    // Lines with a percentage of their own are summed apart from the rest, because the global
    // discount applies only to the rest. Sales-priced lines have no percentage and so belong to
    // the rest.
    toplamByCurrency = {};
    discountedByCurrency = {};
    CurrencyAmounts all;
    for (OfferSceneItem* item : Lines()) {
        std::string code = CodeOf(item->CurrencyCode);
        (item->DiscountPercent.IsZero() ? toplamByCurrency : discountedByCurrency).Add(code, item->TotalPrice);
        all.Add(code, item->TotalPrice);
    }
    // Judged over both groups together: 100 TRY undiscounted and 50 USD discounted leave both
    // single figures at zero, though each group holds one currency.
    bool mixed = all.Mixed();
    toplamFiyat = mixed ? Decimal() : toplamByCurrency.Single();
    discountedToplamFiyat = mixed ? Decimal() : discountedByCurrency.Single();
    // This text shows the sum before the global discount; the grand total has its own text.
    if (GameObject* total = GameObject::Find("OfferTotalPriceText"))
        if (auto* t = total->GetComponent<platform::Text>()) t->text = MoneyText(all);
}

void OfferSystem::SetDiscount(const std::string& text) {
    // The raw text is stored and checked only in the calculation, which may write a corrected
    // value back.
    Discount = text;
    CalculateDiscountedPrice();
}

void OfferSystem::CalculateDiscountedPrice() {
    // An end user has no global discount and no grand total text, but the proposal saved
    // for them still carries the total they were shown.
    const bool endUser = EndUser();
    std::optional<Decimal> g = Decimal();
    if (!endUser && Discount.find_first_not_of(" \t") != std::string::npos) g = platform::ParseDecimalIn(Tr(), Discount);
    // Puts the last accepted discount back into the field without raising its change event, which
    // could otherwise start this calculation again.
    auto restore = [&] {
        Discount = globalDiscount_.IsZero() ? "" : platform::FormatDecimal(Tr(), globalDiscount_);
        if (DiscountAmountText) DiscountAmountText->SetTextWithoutNotify(Discount);
    };
    // Unreadable or negative input falls back to the last accepted discount, so the totals below
    // still use a usable value.
    if (!g || *g < Decimal(0)) {
        ShowMessage("Geçersiz değer", "Invalid value", 2);
        restore();
        g = globalDiscount_;
    }
    // Only a percentage is capped at 100. An amount of 250 is valid, but after switching to
    // percent it becomes 100.
    if (DiscountPercentage && *g > Decimal(100)) {
        g = Decimal(100);
        globalDiscount_ = *g;
        restore();
    }
    globalDiscount_ = *g;
    CurrencyAmounts codes;
    for (const auto& [c, s] : toplamByCurrency.sums) codes.Add(c, s);
    // Adds the currencies that occur only on individually discounted lines. The zero keeps their
    // sums out, since only the codes are needed.
    for (const auto& [c, s] : discountedByCurrency.sums) codes.Add(c, Decimal());
    bool applyAmount = true;
    // One amount cannot be taken off several currencies, so it is left out of the totals, while a
    // percentage works on each currency by itself.
    if (!DiscountPercentage && !g->IsZero() && codes.Mixed()) {
        ShowMessage("Tutar indirimi tek para biriminde yapılır", "An amount discount needs a single currency", 2);
        applyAmount = false;
    }
    grandByCurrency = {};
    for (const auto& [code, ignored] : codes.sums) {
        Decimal plain, own;
        for (const auto& [c, s] : toplamByCurrency.sums)
            if (c == code) plain = s;
        for (const auto& [c, s] : discountedByCurrency.sums)
            if (c == code) own = s;
        // The discount touches the undiscounted part only. With 1000 plain and 180 already
        // discounted, 10 percent gives 900 + 180 = 1080 and an amount of 50 gives 950 + 180 =
        // 1130. An amount of 1200 stops at 0 and leaves 180.
        Decimal r = plain;
        if (DiscountPercentage) r = LessPercent(plain, *g);
        else if (applyAmount) r = std::max(Cents(plain - *g), Decimal(0));
        grandByCurrency.Add(code, own + r);
    }
    // Zero when currencies are mixed; grandByCurrency then holds the real figures.
    discountedSalePrice = grandByCurrency.Single();
    if (DiscountedPriceText && !endUser) DiscountedPriceText->text = MoneyText(grandByCurrency);
}

void OfferSystem::ChangeDiscount() {
    DiscountPercentage = !DiscountPercentage;
    if (DiscountType) DiscountType->text = DiscountPercentage ? "%" : "-";
    // The typed value means something else now: the grand total follows at once.
    CalculateDiscountedPrice();
}

void OfferSystem::OpenCloseDiscountText() {
    // End users have no global discount, so the controls cannot be opened for them.
    if (EndUser()) return;
    bool show = !DiscountVisible;
    for (platform::Component* c : std::initializer_list<platform::Component*>{
             DiscountAmount.get(), DiscountAmountText.get(), DiscountedPrice.get(), DiscountedPriceText.get(),
             DiscountType.get()})
        if (c) c->gameObject()->SetActive(show);
    ShowPanel(ChangeDiscountType.get(), show);
    DiscountVisible = show;
}

// ---- Selection and removal

void OfferSystem::SelectedOfferItem(const std::string& name) {
    if (OfferSelectedObjects.empty()) {
        SelectDeselectObject(name, true);
        return;
    }
    bool was = std::find(OfferSelectedObjects.begin(), OfferSelectedObjects.end(), name) != OfferSelectedObjects.end();
    if (was) {
        // The name is listed once per selected card, so it is removed until no entry is left.
        while (std::find(OfferSelectedObjects.begin(), OfferSelectedObjects.end(), name) != OfferSelectedObjects.end())
            SelectDeselectObject(name, false);
        return;
    }
    SelectDeselectObject(name, true);
}

void OfferSystem::SelectDeselectObject(const std::string& name, bool select) {
    for (GameObject* card : CardsNamed(name)) {
        if (auto* img = card->GetComponent<platform::Image>())
            img->color = select ? platform::Color32(255, 180, 180, 255).ToColor() : platform::Color::white();
        // One entry per card is what RemoveSelected counts on: it uses up one entry for each card
        // it deletes.
        if (select) OfferSelectedObjects.push_back(name);
        else if (auto it = std::find(OfferSelectedObjects.begin(), OfferSelectedObjects.end(), name);
                 it != OfferSelectedObjects.end())
            OfferSelectedObjects.erase(it);
    }
}

void OfferSystem::RemoveSelected() {
    // Erasing shifts the indexes, so the scan starts over after each removal and ends with a pass
    // that finds nothing. Two selected cards of the same name take two removals and a third pass.
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t i = 0; i < OfferSceneObjects.size(); ++i) {
            GameObject* card = OfferSceneObjects[i].get();
            if (!card) continue;
            std::string name = TextOf(card, "OfferObjectNameText");
            auto it = std::find(OfferSelectedObjects.begin(), OfferSelectedObjects.end(), name);
            if (it == OfferSelectedObjects.end()) continue;
            OfferSelectedObjects.erase(it);
            platform::Object::Destroy(card);
            OfferSceneObjects.erase(OfferSceneObjects.begin() + static_cast<long>(i));
            removed = true;
            break;
        }
    }
    CalculateTotalPrice();
    CalculateDiscountedPrice();
}

// Empties the offer and recomputes at once, so the total text drops to zero in the last used
// currency.
void OfferSystem::Order66() {
    OfferSceneObjects.clear();
    DestroyChildren(OfferedObjectContentGO.get());
    CalculateTotalPrice();
    CalculateDiscountedPrice();
}

// Clears lists and cards but does not recompute, so totals and their texts keep their values until
// the next calculation.
void OfferSystem::ClearAllLists() {
    offerList.clear();
    offerSceneObjectList.clear();
    OfferSceneObjects.clear();
    OfferSceneObjectProperties.clear();
    FoundOfferSceneObjects.clear();
    FoundObjectList.clear();
    OfferSelectedObjects.clear();
    SearchSelectedObjects.clear();
    DestroyChildren(OfferedObjectContentGO.get());
}

void OfferSystem::OpenOfferPanel() { ShowPanel(offerPanelGO.get(), true); }

void OfferSystem::CloseOfferPanel() {
    // The line cards stay (hidden) while the panel is closed: the offer mail is built from
    // them. The next opening rebuilds them from the placed products.
    for (auto& g : sahnedekiObjeler)
        if (auto* r = g ? g->GetComponent<ObjectProperties>() : nullptr) r->offerActive = true;
    offerSceneObjectList.clear();
    offerList.clear();
    ShowPanel(offerPanelGO.get(), false);
}

void OfferSystem::OpenOfferWarningPanel() { ShowPanel(offerWarningPanelGO.get(), true); }
void OfferSystem::CloseOfferWarningPanel() { ShowPanel(offerWarningPanelGO.get(), false); }

// The address is taken by value and the image as a checked reference, because both are used after
// waits during which the caller has returned and the card may be gone.
platform::Routine<> OfferSystem::GetPreviewImage(std::string url, Ref<platform::RawImage> image) {
    if (url.empty()) {
        co_await platform::WaitForNextFrame{};
        ShowPanel(SearchMessagePanel.get(), false);
        co_return;
    }
    if (SearchMessagePanel) {
        ShowPanel(SearchMessagePanel.get(), true);
        std::string dil = Dil();
        if (SearchMessage && (dil == "TR" || dil == "EN"))
            SearchMessage->text = dil == "TR" ? "Önizlemeler İndiriliyor..." : "Downloading Previews...";
    }
    auto picture = co_await DownloadPicture(url);
    // A failed download shows the stock picture instead of leaving the card blank.
    if (image) image->texture = picture ? picture : PreviewImage;
    ShowPanel(SearchMessagePanel.get(), false);
}

// ---- Money checks of saves and mails

bool OfferSystem::CheckSingleCurrency() {
    // Also tells the user why the action stops, so callers need only give up on false.
    if (!MixedCurrencies()) return true;
    ShowMessage("Teklifte birden fazla para birimi var", "The offer holds more than one currency", 2);
    return false;
}

std::vector<OfferMailLine> OfferSystem::MailLines() const {
    std::vector<OfferMailLine> out;
    for (OfferSceneItem* item : Lines()) {
        GameObject* card = item->gameObject();
        std::string code = CodeOf(item->CurrencyCode);
        // The same choice as in LineTotal, so the unit price times the quantity matches the line
        // total in the mail.
        Decimal unit = item->SalesPriced || !item->DiscountPercent.IsZero() ? item->SalesPrice : item->Price;
        out.push_back({TextOf(card, "OfferObjectNameText"), TextOf(card, "OfferObjectAciklamaText"), item->Quantity,
                       Money(unit, code), Money(item->TotalPrice, code)});
    }
    return out;
}

bool OfferSystem::CalculateOfferMail(const OfferMailHeader& header) {
    // Checked first, so a refused mail leaves the template untouched.
    if (!CheckSingleCurrency()) return false;
    // Brings the grand total up to date with the current cards and discount before it is put into
    // the mail.
    CalculateTotalPrice();
    CalculateDiscountedPrice();
    // The template component is created on first use and reused for later mails.
    auto* mail = GetComponent<myEmailTemplateStringOffer>();
    if (!mail) mail = gameObject()->AddComponent<myEmailTemplateStringOffer>();
    mail->CalculateMailTemp(header, MailLines(), MoneyText(grandByCurrency));
    return true;
}
