// The proposal side of the offer editor: customers, the proposal save, the quick project
// from the designer, the proposal lists, the PDF and the mail. Every request leaves its
// answer in a SalesReply of its own caller.
#include <algorithm>

#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "backend/records/IntegrationRecords.h"
#include "backend/records/ProjectRecords.h"
#include "backend/records/RoomRecords.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/culture/CultureValues.h"
#include "platform/culture/Regex.h"
#include "platform/device/Device.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/web/Url.h"
#include "platform/ui/ChildText.h"
#include "products/ObjectProperties.h"
#include "products/ProductLookup.h"
#include "projects/ProjectOperations.h"
#include "projects/Repository.h"
#include "sales/ProposalRecords.h"
#include "sales/offer/OfferCards.h"
#include "sales/offer/OfferSystem.h"

#ifndef MORVELA_ANONYMOUS_CUSTOMER_EMAIL
// Takes effect only when the build has not defined the macro itself, so a value from the build
// settings wins.
#define MORVELA_ANONYMOUS_CUSTOMER_EMAIL ""
#endif

using platform::Decimal;
using platform::GameObject;
using platform::Ref;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAVConnectionPool;
namespace dm = Assets::HOQIntegration::DataModel;

// A static member, so one address serves all editors. SaveAnonymousRoutine reads it at each run
// and refuses when it is empty.
std::string OfferSystem::AnonymousCustomerEmail = MORVELA_ANONYMOUS_CUSTOMER_EMAIL;

namespace {

// Asked anew for each request instead of being kept, so a changed base address counts from the
// next request on.
std::string Base() { return ZAV::Integration::ZAV_URL::baseURL(); }

// An absent and an empty currency code are treated alike, and both become "TRY" for display.
std::string CodeOf(const std::optional<std::string>& c) { return c && !c->empty() ? *c : "TRY"; }

void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

template <class T>
std::optional<T> ResultOf(const SalesReply& reply) {
    // Three different failures end in the same nullopt: a failed request, a text that is no
    // envelope, and a result that does not read as T. Callers that must tell them apart, such as
    // GetCustomer, test the envelope themselves.
    if (!reply.ok) return std::nullopt;
    auto envelope = ReplyEnvelope::FromText(reply.text);
    if (!envelope) return std::nullopt;
    return envelope->ResultAs<T>();
}

// The record a create's reply gives back: no refusal, and an id of a stored record;
// otherwise nullopt, with the reason in the log.
template <class T>
std::optional<T> CreatedOf(const SalesReply& reply, std::string_view what) {
    // This text stands for a request that failed outright; when there is a reply,
    // CreatedRecordFromText gets the chance to replace it with its own reason.
    std::string error = "the request failed";
    auto record = reply.ok ? ReplyEnvelope::CreatedRecordFromText<T>(reply.text, &error) : std::nullopt;
    if (!record) platform::Log::Warning(std::string(what) + " not made: " + error);
    return record;
}


// An unassigned field reads as empty text, so a screen without some of the inputs can still run
// the customer and project flows.
std::string TextOf(const Ref<platform::InputField>& field) { return field ? field->text() : std::string(); }

// Read from the settings at each use, so a language change shows in the next message without any
// refresh here.
std::string Dil() { return platform::StoredSettings::Instance().GetString("Dil"); }

// The customer typed into the save dialog's form, in the stored language.
dm::CustomerQel TypedCustomer(const OfferSystem& offer) {
    dm::CustomerQel customer;
    customer.FirstName = TextOf(offer.Firstname);
    customer.LastName = TextOf(offer.Lastname);
    customer.Email = TextOf(offer.MailAddress);
    customer.Phone = TextOf(offer.PhoneNumber);
    // The form has one phone input, and its text fills both phone members.
    customer.PhoneMobile = TextOf(offer.PhoneNumber);
    customer.Lang = Dil();
    return customer;
}

// "scheme://host[:port]/..." as its lower-case scheme and host; empty parts when it is not.
std::pair<std::string, std::string> SchemeAndHost(const std::string& url) {
    auto colon = url.find("://");
    // Without "://" both parts stay empty, which the PDF check takes as a refusal.
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 3);
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // An authority with user information before an "@" is turned down as a whole, because the text
    // in front of the "@" could be mistaken for the host.
    if (authority.find('@') != std::string::npos) return {};
    // Cuts the port at the last colon: "Host:8443" leaves "Host", lowered to "host" below. The
    // port is therefore no part of any comparison made with this result.
    std::string host = authority.substr(0, authority.rfind(':') == std::string::npos ? authority.size() : authority.rfind(':'));
    for (auto* part : {&scheme, &host})
        for (char& c : *part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // std::tolower is undefined for negative values, so each char went through unsigned char
    // first; bytes above 127 would otherwise be negative where char is signed.
    return {scheme, host};
}

}  // namespace

// Shows a message for 1.5 seconds and lifts the save mask at once, so a refused flow does not
// leave the screen covered. The texts are taken by value because the routine outlives the caller's
// temporaries while it waits; references would dangle after the first suspension.
platform::Routine<> OfferSystem::Refuse(std::string tr, std::string en) {
    SayOnPanel(tr, en);
    Show(SaveMaskPanel.get(), false);
    co_await platform::WaitForSeconds{1.5f};
    // A later flow may have put its own message up meanwhile.
    if (ErrorMessages && ErrorMessages->text != (Dil() == "EN" ? en : tr)) co_return;
    Show(ErrorMessagePanel.get(), false);
}

// The panel is shown even when there is no text component to fill. The stored language must be
// exactly "TR" or "EN"; with any other value the panel keeps the text it had.
void OfferSystem::SayOnPanel(const std::string& tr, const std::string& en) {
    Show(ErrorMessagePanel.get(), true);
    const std::string dil = Dil();
    if (!ErrorMessages) return;
    if (dil == "TR") ErrorMessages->text = tr;
    else if (dil == "EN") ErrorMessages->text = en;
}

// Sends one request and gives its answer as a value, so flows running side by side cannot
// overwrite each other's reply. The body text "GET" is a marker that selects a GET; any other text
// is posted as JSON. On a failure ok is not set and the text is not filled, the details going to
// the log.
platform::Routine<SalesReply> OfferSystem::CreateRequest(std::string url, std::string json) {
    std::shared_ptr<platform::WebRequest> request;
    if (json == "GET") {
        request = ZAVConnectionPool::AuthorisedGet(url);
    } else {
        platform::WebHeaders headers = ZAVConnectionPool::AuthorisedHeaders();
        // Both spellings of the content type are removed before the JSON one is set, since the map
        // could hold them as two separate keys. erase returns the next element, so the loop
        // advances itself only when nothing was removed.
        for (auto it = headers.begin(); it != headers.end();)
            it = (it->first == "Content-Type" || it->first == "content-type") ? headers.erase(it) : std::next(it);
        headers["Content-Type"] = "application/json";
        headers["Method"] = "POST";
        request = platform::WebRequest::Post(url, json, headers);
    }
    co_await request;
    SalesReply reply;
    if (!request->Error().empty()) {
        platform::Log::Warning("request error: " + request->Error());
        platform::Log::Warning("request message: " + request->Text());
        co_return reply;
    }
    reply.ok = true;
    reply.text = request->Text();
    co_return reply;
}

// Gives three outcomes that callers must keep apart: nullopt when the lookup failed, empty text
// when the backend answered without a customer, and otherwise the customer's id. Taking a failed
// lookup for "no customer" would lead the callers to add the same person again.
platform::Routine<std::optional<std::string>> OfferSystem::GetCustomer(std::string mail) {
    SalesReply reply =
        co_await CreateRequest(Base() + "/api/customer/FindByEmail/?id=" + platform::Url::EscapeQueryValue(mail), "GET");
    // The member is overwritten even after a failure, so it mirrors the latest customer lookup and
    // not the latest successful one.
    Response = reply.text;
    // An answer that is no envelope counts as a failed lookup here. ResultOf alone would return
    // nullopt for it too, and the next lines would turn that into "no customer".
    if (!reply.ok || !ReplyEnvelope::FromText(reply.text)) co_return std::nullopt;
    auto customer = ResultOf<dm::CustomerQel>(reply);
    co_return customer && customer->Id ? *customer->Id : std::string();
}

// ---- Panels.

void OfferSystem::OpenSavePanel() {
    // SavePanel is the frame, and the create, list and user project panels take turns inside it.
    // Whoever opens one of the three hides the other two.
    Show(SavePanel.get(), true);
    Show(CreateCustomerPanel.get(), true);
    Show(CustomerProposalListPanel.get(), false);
    Show(UserProjectPanel.get(), false);
}

void OfferSystem::CloseSavePanel() {
    // Touches just the frame and its three inner panels. The message panel, the mask and the
    // existing user warning have their own lifetimes and are hidden by the routines that show
    // them.
    for (auto* g : {&SavePanel, &CreateCustomerPanel, &CustomerProposalListPanel, &UserProjectPanel}) Show(g->get(), false);
}

void OfferSystem::OpenCreateCustomerPanel() {
    Show(CustomerProposalListPanel.get(), false);
    Show(CreateCustomerPanel.get(), true);
    Show(UserProjectPanel.get(), false);
}

void OfferSystem::OpenCustomerProposalListPanel() {
    // Sets the headers back to the list view, as a visit to a proposal's items may have swapped
    // them. SavePanel is not shown here, so a caller coming from a closed dialog has to show it as
    // well.
    Show(ProposalListHeader.get(), true);
    Show(ProposalItemListHeader.get(), false);
    Show(BackToProposalListButton.get(), false);
    Show(CustomerProposalListPanel.get(), true);
    Show(CreateCustomerPanel.get(), false);
    Show(UserProjectPanel.get(), false);
}

void OfferSystem::OpenUserSavePanel() {
    Show(UserProjectPanel.get(), true);
    Show(SavePanel.get(), true);
    Show(CreateCustomerPanel.get(), false);
    Show(CustomerProposalListPanel.get(), false);
}

void OfferSystem::OpenSaveOptionPanel() { Show(SaveOptionPanel.get(), true); }
void OfferSystem::CloseExistingUserPanel() { Show(ExistingUserWarningPanel.get(), false); }
void OfferSystem::OpenSendProposalPanel() { Show(SendProposalPanel.get(), true); }
void OfferSystem::CloseSendProposalPanel() { Show(SendProposalPanel.get(), false); }
void OfferSystem::OpenSendProposalPanelNonAR() { Show(SendProposalPanelNonAR.get(), true); }
void OfferSystem::CloseSendProposalPanelNonAR() { Show(SendProposalPanelNonAR.get(), false); }

// ---- Customers and the proposal save.

std::string OfferSystem::ProposalBody(const std::string& title, const std::string& customerId) const {
    // Turns the offer's current lines into one proposal item each, copying the stored prices
    // instead of computing them. The two totals come from the editor's running members, so the
    // lines and totals must be up to date before the call; SaveProposalRoutine sees to that by
    // rebuilding stale lines first.
    dm::AddUpdateProposal body;
    body.Title = title;
    body.CustomerId = customerId;
    for (OfferSceneItem* line : Lines()) {
        dm::ProposalItem item;
        item.ProductId = line->ProductId;
        item.Price = line->Price;
        item.SalesPrice = line->SalesPrice;
        item.TotalPrice = line->TotalPrice;
        item.Quantity = line->Quantity;
        item.CurrencyCode = line->CurrencyCode;
        body.ProposalItems->push_back(item);
    }
    // The full price total is kept in two parts, and the proposal gets their sum: 300 in one and
    // 200 in the other are sent as 500. The sales total is a separate member and goes out as it
    // is.
    body.TotalPrice = toplamFiyat + discountedToplamFiyat;
    body.TotalSalesPrice = discountedSalePrice;
    return body.ToJSON();
}

void OfferSystem::CreateCustomer() { StartRoutine(CreateCustomerRoutine()); }

// The typed mail's customer looked up afresh: another customer, so the earlier proposal is
// not this one's to mail. Empty when there is none; absent, after the refusal, when the
// lookup failed.
platform::Routine<std::optional<std::string>> OfferSystem::LookUpTypedCustomer() {
    SayOnPanel("Kayıtlı müşteriler kontrol ediliyor.", "Checking existing user.");
    // Cleared before the request goes out, so while the answer is pending SaveProposal refuses
    // instead of saving for the customer chosen earlier.
    CurrentCustomerID.reset();
    ProposalID = 0;
    Show(SendMailButton.get(), false);
    auto found = co_await GetCustomer(TextOf(MailAddress));
    if (!found) co_await Refuse("Müşteri bilgisi alınamadı", "The customer could not be looked up");
    co_return found;
}

// The customer of the typed fields added.
platform::Routine<SalesReply> OfferSystem::AddTypedCustomer() {
    SayOnPanel("Müşteri oluşturuluyor.", "Creating customer.");
    SalesReply reply = co_await CreateRequest(Base() + "/api/customer/add", TypedCustomer(*this).ToJSON());
    platform::Log::Info(reply.text);
    co_return reply;
}

// Looks the typed mail up and then parts in two. A known customer gets the list of existing
// proposals and nothing is saved; an unknown one is added and the offer is saved for them straight
// away.
platform::Routine<> OfferSystem::CreateCustomerRoutine() {
    auto found = co_await LookUpTypedCustomer();
    if (!found) co_return;
    if (!found->empty()) {
        CurrentCustomerID = *found;
        SayOnPanel("Kayıtlı müşteri bulundu.", "Existing user found.");
        OpenCustomerProposalListPanel();
        // Awaited, so the message stays up until the cards are built or the list request has
        // failed.
        co_await ProposalListRoutine(*found);
        Show(ErrorMessagePanel.get(), false);
        co_return;
    }
    SalesReply reply = co_await AddTypedCustomer();
    // CreatedOf demands a stored record with an id, which is why the id can be dereferenced below
    // without another test.
    auto created = CreatedOf<dm::CustomerQel>(reply, "customer");
    if (!created) {
        SayOnPanel("Müşteri oluşturulamadı.", "Creating customer failed.");
        co_await platform::WaitForSeconds{1.5f};
        Show(ErrorMessagePanel.get(), false);
        CloseSavePanel();
        co_return;
    }
    CurrentCustomerID = *created->Id;
    // Started as a routine of its own, with the id handed over by value, so a later change of
    // CurrentCustomerID does not reach the save under way.
    StartRoutine(SaveProposalRoutine(false, *CurrentCustomerID));
}

void OfferSystem::CreateCustomerDesign() { StartRoutine(CreateCustomerDesignRoutine()); }

// The sibling of CreateCustomerRoutine with a different end for a known customer: the id is kept
// for a later SaveProposal and no list is opened. An unknown customer is added and saved for in
// the same way.
platform::Routine<> OfferSystem::CreateCustomerDesignRoutine() {
    auto found = co_await LookUpTypedCustomer();
    if (!found) co_return;
    if (!found->empty()) {
        // The customer is taken and nothing is saved; the panel says so and goes.
        CurrentCustomerID = *found;
        co_await Refuse("Kayıtlı müşteri bulundu.", "Existing user found.");
        co_return;
    }
    SalesReply reply = co_await AddTypedCustomer();
    auto created = ResultOf<dm::CustomerQel>(reply);
    // Guards the dereference below: a missing record, a missing id and an empty id all count as a
    // failed add.
    if (!created || !created->Id || created->Id->empty()) {
        SayOnPanel("Müşteri oluşturulamadı.", "Creating customer failed.");
        co_await platform::WaitForSeconds{1.5f};
        for (auto* panel : {&SavePanel, &CreateCustomerPanel, &ErrorMessagePanel}) Show(panel->get(), false);
        co_return;
    }
    CurrentCustomerID = *created->Id;
    SaveProposal();
}

void OfferSystem::NoInternetConnection() {
    // Turkish unless the screen's language is English (also when the screen has none).
    const bool english = products::ProductLanguage() == "EN";
    if (SearchMessage) SearchMessage->text = english ? "No Internet Connection." : "İnternet Bağlantısı Bulunamadı.";
    Show(SearchMessagePanel.get(), true);
    // The ticket is raised before it is handed over, so calls in a row carry different numbers,
    // such as 4 and then 5.
    StartRoutine(MessageFor(1, ++messageTicket_));
}

void OfferSystem::SaveProposalAnonymously(bool offerScene) { StartRoutine(SaveAnonymousRoutine(offerScene)); }

// Saves for the one shared anonymous customer, who is looked up by mail and added on first use.
// The flag is the reverse of the one SaveProposalRoutine takes: offerScene true saves with
// designer false, and the other way round.
platform::Routine<> OfferSystem::SaveAnonymousRoutine(bool offerScene) {
    // Tested before any request or change of state, so this refusal leaves the current customer
    // and proposal as they were.
    if (AnonymousCustomerEmail.empty()) {
        co_await Refuse("Teklif oluşturulamadı.", "Creating proposal failed.");
        co_return;
    }
    // Another customer: the earlier proposal is not this one's to mail.
    if (offerScene) CurrentCustomerID.reset();
    ProposalID = 0;
    Show(SendMailButton.get(), false);
    auto found = co_await GetCustomer(AnonymousCustomerEmail);
    if (!found) {
        co_await Refuse("Müşteri bilgisi alınamadı", "The customer could not be looked up");
        co_return;
    }
    std::string id = *found;
    // Empty text means the lookup worked and found nobody, so the customer is added here; later
    // runs find that record and skip this block.
    if (id.empty()) {
        dm::CustomerQel customer;
        customer.FirstName = "Anonim";
        customer.LastName = "Anonim";
        customer.Email = AnonymousCustomerEmail;
        customer.Phone = "05554443322";
        customer.PhoneMobile = "05554443322";
        customer.Lang = Dil();
        SalesReply reply = co_await CreateRequest(Base() + "/api/customer/add", customer.ToJSON());
        auto created = CreatedOf<dm::CustomerQel>(reply, "customer");
        if (!created) {
            SayOnPanel("Teklif oluşturulamadı.", "Creating proposal failed.");
            co_await platform::WaitForSeconds{1.5f};
            Show(ErrorMessagePanel.get(), false);
            co_return;
        }
        id = *created->Id;
    }
    // Kept in the repository's state, from where SaveProposalDesign can take it while the
    // Anonymous flag is set.
    if (Repository* store = Repository::Find()) store->State().Anonymous = id;
    Anonymous = true;
    if (offerScene) {
        CurrentCustomerID = id;
        StartRoutine(SaveProposalRoutine(false, id));
    } else {
        // The designer save gets the id directly, so the flag is taken back at once. In the offer
        // scene it stays set until SaveProposalDesign uses it up.
        Anonymous = false;
        StartRoutine(SaveProposalRoutine(true, id));
    }
}

void OfferSystem::SaveProposal() {
    // The customer must have been settled by an earlier flow. An absent and an empty id are both
    // refused, before any request is made.
    if (!CurrentCustomerID || CurrentCustomerID->empty()) {
        StartRoutine(Refuse("Teklif oluşturulamadı.", "Creating proposal failed."));
        return;
    }
    StartRoutine(SaveProposalRoutine(false, *CurrentCustomerID));
}

void OfferSystem::SaveProposalDesign() {
    std::string id;
    Repository* store = Repository::Find();
    // The anonymous customer goes before the selected project's customer, and the flag is cleared
    // on use, so the next designer save goes by the project again.
    if (Anonymous && store) {
        id = store->State().Anonymous;
        Anonymous = false;
    } else if (store && store->State().SelectedProject) {
        id = store->State().SelectedProject->CustomerId.value_or("");
    }
    StartRoutine(SaveProposalRoutine(true, id));
}

// The common end of the save flows: bring the lines up to date, check the currency, post the
// proposal, then report for 1.5 seconds. designer picks the title, closes the save dialog at the
// end and leaves the loaded proposal message out. ProposalID holds the new id afterwards, or 0
// when the post failed.
platform::Routine<> OfferSystem::SaveProposalRoutine(bool designer, std::string customerId) {
    SayOnPanel("Teklif kaydediliyor.", "Saving proposal.");
    Show(SendMailButton.get(), false);
    // A loaded proposal is saved as a new one.
    const bool fromLoaded = LoadedProposal && !designer;
    // The proposal is made from the room as it is now.
    co_await RebuildStaleLines();
    // A proposal has a single total for all items, so amounts in two currencies must not be added
    // up. The check follows the rebuild because rebuilt lines may bring other prices or codes.
    if (!CheckSingleCurrency()) {
        if (designer) CloseSavePanel();
        co_await Refuse("Teklifte birden fazla para birimi var", "The offer holds more than one currency");
        co_return;
    }
    SalesReply reply = co_await CreateRequest(Base() + "/api/Proposal/add",
                                              ProposalBody(designer ? "TestTeklif" : "Lirvo Teklif", customerId));
    if (!designer) platform::Log::Info(reply.text);
    auto saved = ResultOf<dm::Proposal>(reply);
    // A reply that reads as a proposal but carries id 0 is no stored record and counts as a
    // failure.
    bool ok = saved && saved->Id != 0;
    if (ok) {
        ProposalID = saved->Id;
        if (fromLoaded) SayOnPanel("Yeni teklif oluşturuldu", "A new proposal was created");
        else SayOnPanel("Teklif kaydedildi.", "Proposal saved.");
    } else {
        // With 0 in place, a failed save cannot leave an earlier proposal to be mailed or turned
        // into a PDF under the new offer.
        ProposalID = 0;
        SayOnPanel("Teklif oluşturulamadı.", "Creating proposal failed.");
    }
    co_await platform::WaitForSeconds{1.5f};
    if (designer) CloseSavePanel();
    // The mail button returns just after a successful save and after the message has had its time;
    // it was hidden at the start so that it could not be pressed while ProposalID was still the
    // old one.
    Show(SendMailButton.get(), ok);
    Show(ErrorMessagePanel.get(), false);
}

// Offers the anonymous and new customer buttons and hides the one for saving a project. With an
// open and selected project the customer is already known, so the flow goes to that customer's
// proposals; otherwise the dialog asks for one.
void OfferSystem::DesignSceneSaveProposal() {
    Show(AnonymousButton.get(), true);
    Show(NewCustomerButton.get(), true);
    Show(NewCustomerSaveButton.get(), false);
    Repository* store = Repository::Find();
    if (store && store->State().Project && store->State().SelectedProject) StartRoutine(ProposalListDesignRoutine());
    else OpenSavePanel();
}

// ---- The quick project.

void OfferSystem::CreateProjectDesign(bool saveProjectOnly) {
    // Kept in a member because the choice must survive the dialogs in between; QuickProjectRoutine
    // reads it much later to decide whether a proposal follows the project.
    SaveProjectOnly = saveProjectOnly;
    Show(AnonymousButton.get(), false);
    Show(NewCustomerButton.get(), false);
    Show(NewCustomerSaveButton.get(), true);
    Repository* store = Repository::Find();
    // The order of the tests matters: an open project wins and brings up the save options, then a
    // signed-in end user gets the short title form, and anyone else fills in the customer form.
    if (store && store->State().Project) OpenSaveOptionPanel();
    else if (store && store->State().User) OpenUserSavePanel();
    else OpenSavePanel();
}

void OfferSystem::SaveAsProject() {
    // Sets up the same buttons as CreateProjectDesign, but goes past the options to the customer
    // form and rules out a proposal at the end.
    SaveProjectOnly = true;
    Show(AnonymousButton.get(), false);
    Show(NewCustomerButton.get(), false);
    Show(NewCustomerSaveButton.get(), true);
    OpenSavePanel();
}

// The mask goes up first and stays until one of the started routines lifts it, so each way out of
// those routines has to hide it. An end user needs no lookup, while staff entering a customer go
// through the check for a known mail.
void OfferSystem::CheckCustomer() {
    Show(SaveMaskPanel.get(), true);
    Repository* store = Repository::Find();
    if (store && store->State().User) StartRoutine(QuickProjectRoutine(true));
    else StartRoutine(StaffCheckRoutine());
    // Only hides the dialog; the routines read the typed fields while it is hidden, so closing
    // must not clear them.
    CloseSavePanel();
}

// Goes straight to the quick project without the mail lookup of CheckCustomer, and so also makes a
// project for a customer who already exists.
void OfferSystem::CreateProject() {
    Show(SaveMaskPanel.get(), true);
    Repository* store = Repository::Find();
    StartRoutine(QuickProjectRoutine(store && store->State().User));
}

// Makes the quick project only when the typed mail is unknown. A known mail ends in the warning
// panel, where the user has to decide, and a failed lookup ends in a refusal.
platform::Routine<> OfferSystem::StaffCheckRoutine() {
    SayOnPanel("Kayıtlı müşteriler kontrol ediliyor.", "Checking existing users.");
    CurrentCustomerID.reset();
    ProposalID = 0;
    Show(SendMailButton.get(), false);
    auto found = co_await GetCustomer(TextOf(MailAddress));
    if (!found) {
        co_await Refuse("Müşteri bilgisi alınamadı", "The customer could not be looked up");
        co_return;
    }
    // The kept project list reply lacks the new project.
    ProjectOperations::ProjectList.reset();
    Show(ErrorMessagePanel.get(), false);
    if (!found->empty()) {
        // The mask has to go before the warning is answered, or it would cover the question.
        Show(SaveMaskPanel.get(), false);
        Show(ExistingUserWarningPanel.get(), true);
        co_return;
    }
    co_await QuickProjectRoutine(false);
}

// Makes a project, a room and a design on the backend one after the other, as each needs the id of
// the one before, then saves the room and, unless only a project was asked for, moves on to the
// proposal. endUser takes the customer from the signed-in account; otherwise the typed form is
// used and checked.
platform::Routine<> OfferSystem::QuickProjectRoutine(bool endUser) {
    Repository* store = Repository::Find();
    // A proposal that would be refused makes no project, room or design either.
    if (!SaveProjectOnly) {
        co_await RebuildStaleLines();
        if (!CheckSingleCurrency()) {
            co_await Refuse("Teklifte birden fazla para birimi var", "The offer holds more than one currency");
            co_return;
        }
    }
    dm::AddQuickProject quick;
    std::string description;
    if (endUser) {
        quick.CustomerName = ZAVConnectionPool::FirstName + " " + ZAVConnectionPool::LastName;
        quick.CustomerPhone = ZAVConnectionPool::PhoneNumber;
        quick.CustomerMail = ZAVConnectionPool::Email;
        quick.ProjectName = "Quarlin_" + TextOf(ProjectTitle);
        description = TextOf(ProjectTitle);
    } else {
        const std::string title = TextOf(AssignedProjectTitle);
        // An untitled project is named after the signed-in person. The description below keeps the
        // bare title, which may be empty, and RoomAndDesign then uses its own defaults.
        quick.ProjectName = "Quarlin_" + (title.empty() ? ZAVConnectionPool::FirstName + " " + ZAVConnectionPool::LastName
                                                        : title);
        description = title;
        quick.CustomerName = TextOf(Firstname) + " " + TextOf(Lastname);
        std::string phone = TextOf(PhoneNumber);
        quick.CustomerPhone = phone.empty() ? "01234567890" : phone;
        quick.CustomerMail = TextOf(MailAddress);
        Show(ErrorMessagePanel.get(), true);
        Show(ExistingUserWarningPanel.get(), false);
        // Letters of every script: "çağla.öztürk@firma.com" and "ayse@şirket.com.tr" are addresses.
        static const platform::Regex mail(R"(^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$)");
        // Eleven digits with a leading 0, without blanks or a country code: "05321234567" passes,
        // "5321234567" does not. Being static, both patterns are built once and reused.
        static const platform::Regex phonePattern(R"(^(0(\d{10}))$)");
        // Both tests come before the first create request, so refused input leaves no half-made
        // project on the backend.
        if (!mail.IsMatch(*quick.CustomerMail)) {
            SayOnPanel("Geçersiz mail adresi", "Invalid mail address");
            Show(SaveMaskPanel.get(), false);
            co_return;
        }
        if (!phonePattern.IsMatch(*quick.CustomerPhone)) {
            SayOnPanel("Geçersiz telefon numarası", "Invalid phone number");
            Show(SaveMaskPanel.get(), false);
            co_return;
        }
    }
    quick.Address = "";
    SayOnPanel("Proje Oluşturuluyor", "Creating Project");
    SalesReply reply = co_await CreateRequest(Base() + "/api/Projects/AddQuick", quick.ToJSON());
    // Read through CreatedOf, so a refusal inside a successful HTTP answer is caught as well as a
    // failed request.
    auto project = CreatedOf<ZAV::Data::ProjectDTO>(reply, "quick project");
    if (!project) {
        if (endUser) {
            SayOnPanel("Proje Oluşturulamadı", "Creating Project Failed");
        } else {
            SayOnPanel("Proje oluşturulamadı. Admin mail adresinize proje oluşturamazsınız", "Creating Project Failed !");
            const std::string dil = Dil();
            // Only these two languages have a text for SayOnPanel to put up, so for any other
            // value the coloured message and its wait are skipped.
            if (dil == "TR" || dil == "EN") {
                // Red for the 3 s of the message (the Turkish one in a smaller font), then as before.
                auto* image = ErrorMessagePanel ? ErrorMessagePanel->GetComponent<platform::Image>() : nullptr;
                if (image) image->color = platform::Color(1, 0, 0, 1);
                if (dil == "TR" && ErrorMessages) ErrorMessages->fontSize = 10;
                co_await platform::WaitForSeconds{3.f};
                // The colour and the font size go back to fixed values, white and 12, not to saved
                // ones; whoever restyles the panel has to change them here too.
                if (image) image->color = platform::Color::white();
                if (dil == "TR" && ErrorMessages) ErrorMessages->fontSize = 12;
            }
            // The customer form comes back with the typed values still in its fields, so the user
            // can correct the mail and try again.
            OpenSavePanel();
        }
        Show(SaveMaskPanel.get(), false);
        co_return;
    }
    // The selection before the chain, put back when the room or design step fails.
    std::shared_ptr<ZAV::Data::ProjectVM> previousProject;
    std::shared_ptr<ZAV::Data::CustomerRoomDTO> previousRoom;
    std::shared_ptr<ZAV::Data::RoomDesignDTO> previousDesign;
    bool previousFlag = false;
    if (store) {
        auto& s = store->State();
        previousProject = s.SelectedProject;
        previousRoom = s.SelectedRoom;
        previousDesign = s.SelectedDesign;
        previousFlag = s.Project;
        // A new object instead of a change to the selected one: previousProject shares the old
        // object, and writing into that would spoil what is put back after a failure.
        auto vm = std::make_shared<ZAV::Data::ProjectVM>();
        vm->Id = project->Id;
        vm->CustomerAddressId = project->CustomerAddressId;
        vm->CustomerId = project->CustomerId;
        vm->CustomerName = quick.CustomerName;
        s.SelectedProject = vm;
        s.Project = true;
    }
    // RoomAndDesign takes its project from the repository's state, so the new selection has to be
    // in place before this call. Without a repository it returns false.
    const bool made = co_await RoomAndDesign(description);
    if (!made) {
        // The failure may have come after the new room was already selected, so project, room,
        // design and flag go back together. The project stays on the backend, which is what the
        // message tells the user.
        if (store) {
            auto& s = store->State();
            s.SelectedProject = previousProject;
            s.SelectedRoom = previousRoom;
            s.SelectedDesign = previousDesign;
            s.Project = previousFlag;
        }
        SayOnPanel("Proje oluşturuldu, oda veya tasarım oluşturulamadı", "The project was created but its room or design could not be");
        Show(SaveMaskPanel.get(), false);
        co_return;
    }
    // Runs once project, room and design are all selected, so the drawn room is saved with the new
    // selection in place.
    if (store) co_await store->SaveRoomCoroutine(false);
    Show(ExistingUserWarningPanel.get(), false);
    // Reads the customer from the project selected above. When that customer has no proposals yet,
    // the routine saves the offer at once instead of showing a list.
    if (!SaveProjectOnly) co_await ProposalListDesignRoutine();
    if (endUser) CloseSavePanel();
    Show(SaveMaskPanel.get(), false);
}

// Adds a room to the selected project and a design to that room, and selects each as soon as it is
// made. A false result can therefore leave the new room selected without its design, and the
// caller has to restore the earlier selection.
platform::Routine<bool> OfferSystem::RoomAndDesign(std::string description) {
    Repository* store = Repository::Find();
    if (!store || !store->State().SelectedProject) co_return false;
    auto project = store->State().SelectedProject;
    SayOnPanel("Oda Oluşturuluyor", "Creating Room");
    ZAV::Data::AddRoomViewModel room;
    room.ProjectId = project->Id;
    room.CustomerAddressId = project->CustomerAddressId;
    room.RoomTypeId = 1;
    // An empty description gives the room the name "Salon" and, further down, the design the title
    // "DefaultDesign"; a description that is there is used for both.
    room.Description = description.empty() ? "Salon" : description;
    auto roomReply = co_await CreateRequest(Base() + "/api/Projects/AddRoom", room.ToJSON());
    auto madeRoom = ResultOf<ZAV::Data::CustomerRoomDTO>(roomReply);
    // Id 0 means that nothing was stored. Going on would attach the design to a room that does not
    // exist.
    if (!madeRoom || madeRoom->Id == 0) {
        SayOnPanel("Oda Oluşturulamadı", "Creating Room Failed");
        co_return false;
    }
    store->State().SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>(*madeRoom);
    SayOnPanel("Tasarım Oluşturuluyor", "Creating Design");
    ZAV::Data::RoomDesignDTO design;
    design.Id = 0;
    // Ties the design to the room just made, which is why the two requests cannot run side by
    // side.
    design.CustomerRoomId = madeRoom->Id;
    design.Title = description.empty() ? "DefaultDesign" : description;
    design.Description = "Tasarim";
    design.ProjectId = project->Id;
    auto designReply = co_await CreateRequest(Base() + "/api/Projects/AddRoomDesign", design.ToJSON());
    auto madeDesign = ResultOf<ZAV::Data::RoomDesignDTO>(designReply);
    if (!madeDesign || madeDesign->Id == 0) {
        SayOnPanel("Tasarım Oluşturulamadı", "Creating Design Failed");
        co_return false;
    }
    store->State().SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>(*madeDesign);
    co_return true;
}

// ---- Proposal lists, items, PDF and mail.

namespace {

void ClearCards(platform::Transform* content) {
    if (!content) return;
    // Counts down from the last child, so the loop reaches each card whether Destroy takes a child
    // out at once or later.
    for (int i = content->childCount() - 1; i >= 0; --i) platform::Object::Destroy(content->GetChild(i)->gameObject());
}


}  // namespace

void OfferSystem::GetProposalList() {
    Show(ProposalListHeader.get(), true);
    Show(ProposalItemListHeader.get(), false);
    Show(BackToProposalListButton.get(), false);
    // With no customer chosen the id is empty, and the request goes out all the same.
    StartRoutine(ProposalListRoutine(CurrentCustomerID.value_or("")));
}

void OfferSystem::GetProposalListDesign() {
    Show(BackToProposalListButton.get(), false);
    Show(ProposalListHeader.get(), true);
    Show(ProposalItemListHeader.get(), false);
    // Unlike GetProposalList, takes the customer from the selected project instead of
    // CurrentCustomerID.
    StartRoutine(ProposalListDesignRoutine());
}

namespace {
// Newest first: the operands are swapped, so an order of 7 May comes before one of 3 May, and
// equal dates keep the backend's order. An absent list means the request failed and an empty one
// that there are no proposals; ProposalListDesignRoutine relies on the difference.
std::optional<std::vector<dm::ProposalShortList>> SortedList(const SalesReply& reply) {
    auto list = ResultOf<std::vector<dm::ProposalShortList>>(reply);
    if (list)
        std::stable_sort(list->begin(), list->end(),
                         [](const dm::ProposalShortList& a, const dm::ProposalShortList& b) { return b.OrderDate < a.OrderDate; });
    return list;
}
}  // namespace

platform::Routine<> OfferSystem::ProposalListRoutine(std::string customerId) {
    SalesReply reply = co_await CreateRequest(Base() + "/api/Proposal/ProposalByCustomer/?id=" + customerId, "GET");
    platform::Log::Info(reply.text);
    auto list = SortedList(reply);
    // A failed request leaves the cards already shown in place, because clearing happens inside
    // BuildProposalCards.
    if (!list) co_return;
    BuildProposalCards(*list);
}

void OfferSystem::BuildProposalCards(const std::vector<dm::ProposalShortList>& list) {
    // The old cards go first, also for an empty list, which thus leaves an empty panel.
    ClearCards(ProposalContent.get());
    Ref<OfferSystem> self(this);
    for (const auto& entry : list) {
        // Without a prefab no later entry could be shown either, so the loop ends.
        if (!ProposalPrefab) break;
        GameObject* card = platform::Instantiate(*ProposalPrefab, ProposalContent.get());
        card->SetActive(true);
        card->SetName("ProposalCard");
        platform::SetChildText(card, "ProposalID", std::to_string(entry.Id));
        platform::SetChildText(card, "CustomerName", entry.Customer ? entry.Customer->FullName.value_or("") : "");
        platform::SetChildText(card, "CreaterName", entry.Creator ? entry.Creator->FullName.value_or("") : "");
        platform::SetChildText(card, "StoreName", entry.Store ? entry.Store->Name.value_or("") : "");
        platform::SetChildText(card, "ProposalDate",
                     platform::FormatDateTime(platform::Culture::Current(), entry.OrderDate, "G"));
        // The list entry's price is not filled in here, so its label is hidden instead of showing
        // the prefab's text.
        if (platform::Transform* price = card->transform()->Find("ProposalTotalPrice")) price->gameObject()->SetActive(false);
        // Copied out of the entry, because the click comes long after the list and the loop
        // variable are gone.
        const std::int32_t id = entry.Id;
        if (platform::Transform* bg = card->transform()->Find("BackGround"))
            if (auto* button = bg->gameObject()->GetComponent<platform::Button>())
                button->onClick.AddListener([self, id] {
                    if (!self) return;
                    // Makes the clicked proposal the current one, so the PDF and mail actions
                    // refer to it and not to the last saved one.
                    self->ProposalID = id;
                    self->GetProposalDetail(id);
                });
        card->transform()->SetLocalScale(platform::Vector3(1, 1, 1));
    }
}

// Shows the proposals of the selected project's customer, or saves the offer directly when there
// are none to choose from. Both the design scene's save button and the end of the quick project
// come through here.
platform::Routine<> OfferSystem::ProposalListDesignRoutine() {
    Repository* store = Repository::Find();
    Show(ErrorMessagePanel.get(), true);
    std::string customerId =
        store && store->State().SelectedProject ? store->State().SelectedProject->CustomerId.value_or("") : "";
    SalesReply reply = co_await CreateRequest(Base() + "/api/Proposal/ProposalByCustomer/?id=" + customerId, "GET");
    auto list = SortedList(reply);
    if (!list) co_return;
    if (list->empty()) {
        // Awaited, not started, so QuickProjectRoutine does not lift its mask before the save has
        // ended.
        co_await SaveProposalRoutine(true, customerId);
        co_return;
    }
    SayOnPanel("Teklifler yükleniyor.", "Loading proposal list.");
    BuildProposalCards(*list);
    // The frame has to be shown separately, since OpenCustomerProposalListPanel switches only what
    // lies inside it.
    Show(SavePanel.get(), true);
    OpenCustomerProposalListPanel();
}

void OfferSystem::GetProposalDetail(std::int32_t id) {
    Show(BackToProposalListButton.get(), true);
    Show(ProposalListHeader.get(), false);
    Show(ProposalItemListHeader.get(), true);
    // The view has already been switched to the item header and the back button when the request
    // starts.
    StartRoutine(ProposalDetailRoutine(id));
}

// Replaces the proposal cards with the items of one proposal, in the same content. The cards are
// cleared only after a readable answer, so a failure leaves the list on screen.
platform::Routine<> OfferSystem::ProposalDetailRoutine(std::int32_t id) {
    SayOnPanel("Teklif bilgileri yükleniyor.", "Loading proposal.");
    SalesReply reply = co_await CreateRequest(Base() + "/api/Proposal/get/?id=" + std::to_string(id), "GET");
    auto details = ResultOf<dm::ProposalDetails>(reply);
    if (!details) {
        Show(ErrorMessagePanel.get(), false);
        co_return;
    }
    ClearCards(ProposalContent.get());
    // Gives the removal of the old cards until the end of the frame, so old and new ones do not
    // share the layout.
    co_await platform::WaitForEndOfFrame();
    // value_or returns a copy, which the loop keeps alive to its end; a missing list simply gives
    // no turns.
    for (const auto& item : details->ProposalItems.value_or(std::vector<dm::ProposalItemDetails>{})) {
        // The code and name shown come from the product, so an item without one has nothing to
        // show and is passed over.
        if (!item.Product || !ProposalItemPrefab) continue;
        GameObject* card = platform::Instantiate(*ProposalItemPrefab, ProposalContent.get());
        card->SetActive(true);
        card->SetName("ProposalItemCard");
        platform::SetChildText(card, "Quantity", std::to_string(item.Quantity));
        platform::SetChildText(card, "ProductCode", item.Product->Code.value_or(""));
        platform::SetChildText(card, "ProductName", item.Product->Title.value_or(""));
        card->transform()->SetLocalScale(platform::Vector3(1, 1, 1));
    }
    Show(ErrorMessagePanel.get(), false);
}

// The id is handed over by value, so opening another proposal while the PDF is being prepared does
// not change which one is fetched.
void OfferSystem::GetProposalPDF() { StartRoutine(ProposalPdfRoutine(ProposalID)); }
void OfferSystem::GetProposalPDFNonAR() { StartRoutine(ProposalPdfRoutine(ProposalID)); }

platform::Routine<> OfferSystem::ProposalPdfRoutine(std::int32_t id) {
    SayOnPanel("Teklif PDF'i hazırlanıyor.", "Preparing proposal PDF.");
    SalesReply reply = co_await CreateRequest(Base() + "/api/proposal/GetProposalPDF/?id=" + std::to_string(id), "GET");
    auto envelope = reply.ok ? ReplyEnvelope::FromText(reply.text) : std::nullopt;
    std::optional<std::string> address;
    // The type is tested first, so a result that is an object or a number is not turned into text
    // and taken for an address.
    if (envelope && envelope->Result() && envelope->Result()->GetType() == platform::json::Value::Type::String) address = envelope->ResultText();
    // Only an http(s) address on the backend's own host is opened.
    if (address && !address->empty()) {
        auto [scheme, host] = SchemeAndHost(*address);
        // Both hosts come from SchemeAndHost, so letter case and port play no part. The test for
        // an empty host matters when neither address can be split, as two empty hosts would
        // otherwise be equal.
        if ((scheme == "http" || scheme == "https") && !host.empty() && host == SchemeAndHost(Base()).second)
            platform::Device::Current().OpenURL(*address);
        else
            platform::Log::Warning("proposal PDF address refused: " + *address);
    }
    Show(ErrorMessagePanel.get(), false);
}

void OfferSystem::SendProposalMail() {
    // ProposalID is read now and goes along by value, and the routine reports on the message
    // panel, which CloseSavePanel leaves alone.
    StartRoutine(ProposalMailRoutine(ProposalID));
    CloseSavePanel();
}

platform::Routine<> OfferSystem::ProposalMailRoutine(std::int32_t id) {
    SayOnPanel("Mail gönderiliyor.", "Sending mail.");
    SalesReply reply = co_await CreateRequest(Base() + "/api/Proposal/SendProposal/?id=" + std::to_string(id), "GET");
    platform::Log::Info(reply.text);
    // Sent only when the reply says so: a refusal, a page that is no reply or a reply
    // without a "Result" inside HTTP 200 is no sent mail.
    std::string problem = "the request failed";
    // Id 0 stands for no saved proposal, so it counts as not sent whatever the backend answers.
    // The other two parts need a request that went through and a written result in the reply.
    const bool sent = id != 0 && reply.ok && ReplyEnvelope::WrittenValue(reply.text, &problem).has_value();
    if (!sent) platform::Log::Warning("proposal mail not sent: " + problem);
    if (sent) SayOnPanel("Teklif maili gönderildi", "The proposal mail was sent");
    else SayOnPanel("Teklif maili gönderilemedi", "The proposal mail could not be sent");
    co_await platform::WaitForSeconds{1.5f};
    Show(ErrorMessagePanel.get(), false);
}

// ---- A saved proposal back into the offer: one line per item, priced and in the
// currency it was saved with.

platform::Routine<> OfferSystem::AddProposal(std::string id) {
    // Falls when a load starts and rises on each way out, so other code can wait for it. A new
    // early return has to set it as well, or whoever waits would wait for good.
    ProposalLoadEnded = false;
    SalesReply reply = co_await CreateRequest(Base() + "/api/Proposal/get/?id=" + id, "GET");
    if (!reply.ok) {
        ProposalLoadEnded = true;
        co_return;
    }
    // Cleared once the request has gone through, even when the text then turns out not to be
    // readable as a proposal.
    ClearCards(ProposalContent.get());
    auto details = ResultOf<dm::ProposalDetails>(reply);
    if (!details) {
        ProposalLoadEnded = true;
        co_return;
    }
    // Owns the detached objects until the routine ends, so the raw ObjectProperties pointers stay
    // valid across the awaits and through AddObject.
    std::vector<std::shared_ptr<GameObject>> holders;
    for (const auto& item : details->ProposalItems.value_or(std::vector<dm::ProposalItemDetails>{})) {
        // An item without a product or with a quantity of 0 or less gives no line, so the offer
        // may end up with fewer lines than the proposal has items.
        if (item.ProductId == 0 || item.Quantity <= 0) continue;
        std::shared_ptr<GameObject> holder(GameObject::CreateDetached("ProposalItem").release());
        auto* r = holder->AddComponent<ObjectProperties>();
        const dm::ProductShortDetails* p = item.Product.get();
        r->objeninIsmi = p ? p->Title : std::nullopt;
        r->kodu = p ? p->Code : std::nullopt;
        r->aciklamasi = p ? p->Description : std::nullopt;
        // The saved prices are used, not the current ones. The Decimal members keep them exactly,
        // while the floats beside them are rounded copies of the same amounts.
        r->Price = item.Price;
        r->SalesPrice = item.SalesPrice;
        r->birimFiyat = item.Price.ToFloat();
        r->fiyat1 = item.SalesPrice.ToFloat();
        r->ProductId = item.ProductId;
        r->currencyCode = item.CurrencyCode;
        if (p && p->Dimensions && !p->Dimensions->empty()) {
            std::string d = *p->Dimensions;
            // Splits the size text at each "x" after making a capital "X" small: "120X60.5x75"
            // gives 120, 60.5 and 75. With "120x60" the loop stops after the second part and the
            // third axis keeps its value. A part with anything after the number, such as "60cm",
            // becomes 0.
            std::replace(d.begin(), d.end(), 'X', 'x');
            float* axes[] = {&r->ölçüx, &r->ölçüy, &r->ölçüz};
            size_t at = 0;
            for (float* axis : axes) {
                size_t end = d.find('x', at);
                std::string part = d.substr(at, end == std::string::npos ? std::string::npos : end - at);
                // Stays null for an empty part, because strtof is not called then. The test for an
                // empty part therefore has to come before the one that reads through this pointer.
                char* stop = nullptr;
                float v = part.empty() ? 0.f : std::strtof(part.c_str(), &stop);
                *axis = part.empty() || *stop != '\0' ? 0.f : v;
                if (end == std::string::npos) break;
                at = end + 1;
            }
        }
        // Awaited before AddObject, so the picture, if it arrives, is already in the properties
        // when the line is made.
        if (p && p->PreviewUrl && !p->PreviewUrl->empty()) co_await GetPreviewImage(*p->PreviewUrl, Ref<ObjectProperties>(r));
        // Set only around AddObject, so that two items of the same product stay two lines. There
        // is no await in between, so no other routine on this thread sees the flag raised.
        separateLines_ = true;
        AddObject(r);
        separateLines_ = false;
        holders.push_back(holder);
        if (OfferSceneObjects.empty()) continue;
        // Counts on AddObject putting its new card at the end of the list.
        GameObject* card = OfferSceneObjects.back().get();
        auto* line = card ? card->GetComponent<OfferSceneItem>() : nullptr;
        if (!line) continue;
        // From now on HookCard's listeners change the count or discount of this card alone, not of
        // each line with the same name.
        line->LoadedLine = true;
        // A line saved at a full discount has no sales price: it stays at 0, as saved.
        if (item.SalesPrice.IsZero() && item.TotalPrice.IsZero() && !item.Price.IsZero()) {
            // Applies to a line saved with, for example, price 250, sales price 0 and total 0.
            // Marking it as sales priced makes the 0 a deliberate price, and the discount field is
            // locked since nothing is left to take off.
            line->SalesPriced = true;
            line->SalesPrice = Decimal();
            offercards::SetPlaceholder(card, "OfferObjectDiscount", "İndirimli");
            offercards::SetInteractable(card, "OfferObjectDiscount", false);
            offercards::ShowDiscountMark(card, true);
            offercards::SetText(card, "OfferObjectIskontoFiyat", Money(Decimal(), CodeOf(line->CurrencyCode)));
            // The line comes first and the offer total second, because the total is built from the
            // lines.
            RecomputeLine(card, *line);
            CalculateTotalPrice();
        }
        // A quantity of 1 needs no change to the new line. For 3, the text goes into the field
        // first and ChangeCountOn follows, the same order as when a user ends an edit.
        if (item.Quantity > 1) {
            if (auto* count = card->transform()->Find("OfferObjectCountText"))
                if (auto* field = count->gameObject()->GetComponent<platform::InputField>())
                    field->SetText(std::to_string(item.Quantity));
            ChangeCountOn({card});
        }
    }
    // Has to come after the loop: the count and total steps inside it work on the running totals,
    // and the saved sales total must have the last word.
    discountedSalePrice = details->TotalSalesPrice;
    if (DiscountedPriceText) {
        std::string code;
        auto lines = Lines();
        // The first line's currency stands for the whole offer; without lines the code is empty.
        if (!lines.empty()) code = lines.front()->CurrencyCode.value_or("");
        DiscountedPriceText->text = Money(details->TotalSalesPrice, code);
    }
    Show(SearchMessagePanel.get(), false);
    ProposalLoadEnded = true;
}
