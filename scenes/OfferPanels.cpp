/*
 * Builds the offer user interface on a canvas and connects it to an OfferSystem component placed
 * on the scripts object. AddOfferPanels makes the card templates, the component, the offer panel,
 * the search panel and the messages, then calls AddProposalPanels for the save dialog and its
 * follow-up panels. Widgets are created first, their references are stored in the OfferSystem's
 * fields next, and the listeners come last, calling back into that same component. The offerScreen
 * flag chooses between the offer screen and the designer, which differ in buttons, in some
 * handlers and in whether the offer panel starts open. Creation order matters throughout, because
 * later siblings are drawn over earlier ones.
 */
#include "scenes/OfferPanels.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "products/TexturesOnMyObjectScript.h"
#include "sales/MailBodies.h"
#include "sales/offer/OfferSystem.h"
#include "sales/offer/SalesPriceRepository.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::GameObject;
using platform::Button;
using platform::Ref;
using namespace ui;

namespace {

// Size of one card, shared by both card templates and by the offer and search lists, so a card
// fills its cell. The rightmost field ends at 1510 + 160 = 1670, inside the 1680 width; a new
// column has to fit in that too.
constexpr platform::Vector2 kCard{1680, 110};

// The final true asks MakeRect for a background picture. The colour line uses that Image without a
// null test, so the flag must stay true here.
GameObject* Panel(GameObject* parent, const std::string& name, platform::Rect r, platform::Color32 colour) {
    GameObject* g = MakeRect(parent, name, r, true);
    g->GetComponent<platform::Image>()->color = colour.ToColor();
    return g;
}

// Returns the label it was given, so it can wrap a MakeLabel call and still pass the pointer on.
platform::Text* Left(platform::Text* t) {
    t->alignment = platform::TextAnchor::MiddleLeft;
    return t;
}

// The line card: also the search result card.
void LineCard(GameObject* card) {
    // The raw image alone: it shows the preview and takes the presses (a second picture on
    // the same object would be drawn in its place).
    GameObject* picture = MakeRect(card, "OfferObjectTexture", {5, 5, 100, 100}, false);
    picture->AddComponent<platform::RawImage>();
    // No pointer to these children is kept: OfferSystem receives the template alone, so whatever
    // fills a card has to find them by object name. Renaming one here means changing the code that
    // looks it up. OlderCard uses the same names for the fields both cards have.
    Left(MakeLabel(card, "OfferObjectNameText", {115, 58, 270, 45}, "", 26));
    Left(MakeLabel(card, "OfferObjectMarkaText", {115, 10, 130, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectModelText", {250, 10, 130, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectCodeText", {395, 58, 160, 45}, "", 22));
    Left(MakeLabel(card, "OfferObjectAciklamaText", {395, 10, 300, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectMeasurement", {560, 58, 170, 45}, "", 20));
    MakeInput(card, "OfferObjectCountText", {740, 30, 100, 50}, "Adet");
    MakeInput(card, "OfferObjectDiscount", {850, 30, 140, 50}, "İskonto");
    // The price label is kept in a variable because the discount mark becomes its child and so
    // moves and hides with it. The mark's position is relative to the label: 10 + 210 leaves 10
    // free of the 230 width, and 18 is about half of the 40 height.
    platform::Text* price = MakeLabel(card, "OfferPriceText", {1000, 58, 230, 40}, "", 22);
    // The discount mark: a line through the list price.
    GameObject* mark = MakeRect(price->gameObject(), "DiscountMark", {10, 18, 210, 3}, true);
    mark->GetComponent<platform::Image>()->color = platform::Color32(200, 40, 40, 255).ToColor();
    // Starts hidden, so a fresh card shows its list price without the line through it.
    mark->SetActive(false);
    MakeLabel(card, "OfferObjectIskontoFiyat", {1000, 12, 230, 40}, "", 22);
    MakeLabel(card, "OfferCountyPriceText", {1240, 40, 260, 50}, "", 26);
    MakeLabel(card, "OfferObjectIskontoText", {1240, 5, 260, 30}, "", 18);
    MakeInput(card, "AlternativeCode", {1510, 30, 160, 50}, "Stok No");
}

// The older list's card.
void OlderCard(GameObject* card) {
    // This card has no picture, code, measurement or discount field, so code that handles both
    // kinds of card can't count on finding those children.
    Left(MakeLabel(card, "OfferObjectNameText", {20, 58, 300, 45}, "", 26));
    Left(MakeLabel(card, "OfferObjectMarkaText", {20, 10, 300, 40}, "", 20));
    Left(MakeLabel(card, "OfferObjectModelText", {330, 58, 200, 45}, "", 20));
    Left(MakeLabel(card, "OfferObjectAciklamaText", {330, 10, 400, 40}, "", 20));
    MakeInput(card, "OfferObjectCountText", {740, 30, 100, 50}, "Adet");
    platform::Text* price = MakeLabel(card, "OfferPriceText", {1000, 58, 230, 40}, "", 22);
    MakeRect(price->gameObject(), "DiscountMark", {10, 18, 210, 3}, true)->SetActive(false);
    MakeLabel(card, "OfferObjectIskontoFiyat", {1000, 12, 230, 40}, "", 22);
    MakeLabel(card, "OfferCountyPriceText", {1240, 40, 260, 50}, "", 26);
    MakeLabel(card, "OfferObjectIskontoText", {1240, 5, 260, 30}, "", 18);
    MakeInput(card, "AlternativeCode", {1510, 30, 160, 50}, "Stok No");
}

// The save dialog with its customer form, the customer's proposal list and the end-user
// project form; the message panel, the mask, the existing-customer warning and, in the
// designer, the proposal and save-as-project buttons.
void AddProposalPanels(GameObject* canvas, OfferSystem* offer, bool offerScreen) {
    // Taken without a null test: the canvas must already carry SceneTemplates. AddOfferPanels
    // makes sure of that before it calls this function.
    auto* templates = canvas->GetComponent<SceneTemplates>();
    // The handlers keep this reference and test it at the moment of the press, so a button does
    // nothing once the reference is empty.
    Ref<OfferSystem> editor(offer);
    // Turns an OfferSystem method without parameters into a listener. The returned lambda copies
    // both the reference and the method pointer, so it stays valid after this function ends.
    // Methods that take arguments need a lambda of their own, as the anonymous button shows.
    auto on = [editor](void (OfferSystem::*op)()) {
        return [editor, op] {
            if (editor) (editor.get()->*op)();
        };
    };
    GameObject* proposal = templates->MakeTemplate("ProposalCard", {1400, 110});
    // The first entry spells out std::tuple so that the list's element type can be deduced; the
    // others convert to it. Each column starts 10 after the previous one ends, for example 20 +
    // 140 = 160 and then 170.
    for (auto [name, x, w] : {std::tuple{"ProposalID", 20, 140}, {"CustomerName", 170, 320}, {"CreaterName", 500, 300},
                              {"StoreName", 810, 260}, {"ProposalDate", 1080, 300}})
        Left(MakeLabel(proposal, name, {float(x), 30, float(w), 50}, "", 24));
    // Shares the date's column: it fills heights 0 to 30 and the date starts at 30, so the two
    // texts meet without overlapping.
    MakeLabel(proposal, "ProposalTotalPrice", {1080, 0, 300, 30}, "", 20);
    // Covers the whole card so that a press anywhere on it counts. It is made after the labels and
    // therefore lies over them, which is why its picture is made fully transparent instead of
    // being given a colour.
    GameObject* bg = MakeButton(proposal, "BackGround", {0, 0, 1400, 110}, "")->gameObject();
    bg->GetComponent<platform::Image>()->color = platform::Color(1, 1, 1, 0);
    // Unlike the proposal card, this row gets no button.
    GameObject* item = templates->MakeTemplate("ProposalItemCard", {1400, 80});
    Left(MakeLabel(item, "Quantity", {20, 15, 120, 50}, "", 24));
    Left(MakeLabel(item, "ProductCode", {160, 15, 300, 50}, "", 24));
    Left(MakeLabel(item, "ProductName", {480, 15, 800, 50}, "", 24));

    // The form, the proposal list and the end-user form below all fill this panel's full 1520 by
    // 880, so one of them should be active at a time. The customer form is the one left active at
    // the start.
    GameObject* save = Panel(canvas, "SavePanel", {200, 100, 1520, 880}, {250, 250, 252, 252});
    save->SetActive(false);
    GameObject* form = MakeRect(save, "CreateCustomerPanel", {0, 0, 1520, 880});
    MakeLabel(form, "CustomerHeader", {20, 790, 1480, 60}, "Müşteri Bilgileri", 34);
    platform::InputField* first = MakeInput(form, "Firstname", {60, 690, 680, 70}, "Ad");
    platform::InputField* last = MakeInput(form, "Lastname", {780, 690, 680, 70}, "Soyad");
    platform::InputField* mail = MakeInput(form, "MailAddress", {60, 590, 680, 70}, "E-posta");
    platform::InputField* phone = MakeInput(form, "PhoneNumber", {780, 590, 680, 70}, "Telefon");
    platform::InputField* assigned = MakeInput(form, "AssignedProjectTitle", {60, 490, 1400, 70}, "Proje adı");
    Button* anonymous = MakeButton(form, "AnonymousButton", {60, 360, 440, 90}, "Anonim Teklif");
    Button* newCustomer = MakeButton(form, "NewCustomerButton", {540, 360, 440, 90}, "Yeni Müşteri");
    Button* newSave = MakeButton(form, "NewCustomerSaveButton", {1020, 360, 440, 90}, "Projeyi Kaydet");
    newSave->gameObject()->SetActive(false);
    // A child of the save panel itself, not of the form, so it remains when the form is swapped
    // for the list or the end-user form.
    Button* closeSave = MakeButton(save, "CloseSaveButton", {1260, 20, 240, 70}, "Kapat");

    GameObject* list = MakeRect(save, "CustomerProposalListPanel", {0, 0, 1520, 880});
    list->SetActive(false);
    // Both headers occupy the same place, so showing one means hiding the other. The proposal
    // header starts visible, while the item header and the back button start hidden.
    GameObject* listHeader = MakeLabel(list, "ProposalListHeader", {20, 790, 1480, 60}, "Teklifler", 34)->gameObject();
    GameObject* itemHeader = MakeLabel(list, "ProposalItemListHeader", {20, 790, 1480, 60}, "Teklif Kalemleri", 34)->gameObject();
    itemHeader->SetActive(false);
    GameObject* content = MakeListContent(list, "ProposalContent", {60, 200, 1400, 570}, {1400, 110});
    Button* back = MakeButton(list, "BackToProposalListButton", {60, 100, 300, 80}, "Geri");
    back->gameObject()->SetActive(false);
    Button* pdf = MakeButton(list, "ProposalPdfButton", {400, 100, 300, 80}, "PDF");
    Button* sendMail = MakeButton(list, "SendMailButton", {740, 100, 300, 80}, "Mail Gönder");
    sendMail->gameObject()->SetActive(false);

    GameObject* user = MakeRect(save, "UserProjectPanel", {0, 0, 1520, 880});
    user->SetActive(false);
    platform::InputField* title = MakeInput(user, "ProjectTitle", {60, 600, 1400, 70}, "Proje adı");
    Button* userSave = MakeButton(user, "UserProjectSaveButton", {60, 480, 440, 90}, "Projeyi Kaydet");

    // Sits at height 1005, just above the mask, which ends at 1000, so a message stays readable
    // while the mask is shown. Its right edge at 460 + 1000 = 1460 also keeps clear of the offer
    // screen's save button at 1500.
    GameObject* message = Panel(canvas, "ErrorMessagePanel", {460, 1005, 1000, 70}, {255, 255, 255, 245});
    message->SetActive(false);
    platform::Text* messageText = MakeLabel(message, "ErrorMessages", {20, 5, 960, 60}, "", 26);
    GameObject* warning = Panel(canvas, "ExistingUserWarningPanel", {560, 470, 800, 160}, {255, 255, 255, 245});
    warning->SetActive(false);
    MakeLabel(warning, "ExistingUserText", {20, 80, 760, 70}, "Bu e-posta ile kayıtlı müşteri var.", 26);
    Button* warningClose = MakeButton(warning, "CloseExistingUserButton", {280, 10, 240, 60}, "Tamam");
    // Made after the save panel so that it lies over it. The save panel ends at 100 + 880 = 980,
    // inside the mask's 1000.
    GameObject* mask = Panel(canvas, "SaveMaskPanel", {0, 0, 1920, 1000}, {0, 0, 0, 60});
    mask->SetActive(false);
    GameObject* sendPanels[2] = {};
    Button* sendCloses[2] = {};
    // Index 0 is SendProposalPanel and index 1 is SendProposalPanelNonAR. They share one place on
    // the screen and each has its own close button, wired below to its own method, so the indices
    // must match the assignments and listeners further down.
    for (int i = 0; i < 2; ++i) {
        sendPanels[i] = Panel(canvas, i ? "SendProposalPanelNonAR" : "SendProposalPanel", {560, 390, 800, 300},
                              {255, 255, 255, 245});
        sendPanels[i]->SetActive(false);
        sendCloses[i] = MakeButton(sendPanels[i], "CloseButton", {280, 10, 240, 60}, "Kapat");
    }
    // The designer's save choices, where the quick project offers them.
    if (platform::Transform* options = offerScreen ? nullptr : canvas->transform()->Find("SaveOptionSelectionPanel"))
        offer->SaveOptionPanel = options->gameObject();

    // The references are handed over before any listener is added. Panels and buttons go in as
    // objects, to be shown and hidden, while input fields go in as components, to have their text
    // read.
    offer->SavePanel = save;
    offer->CreateCustomerPanel = form;
    offer->CustomerProposalListPanel = list;
    offer->UserProjectPanel = user;
    offer->ErrorMessagePanel = message;
    offer->ErrorMessages = messageText;
    offer->AnonymousButton = anonymous->gameObject();
    offer->NewCustomerButton = newCustomer->gameObject();
    offer->NewCustomerSaveButton = newSave->gameObject();
    offer->ExistingUserWarningPanel = warning;
    offer->SaveMaskPanel = mask;
    offer->SendProposalPanel = sendPanels[0];
    offer->SendProposalPanelNonAR = sendPanels[1];
    offer->ProposalListHeader = listHeader;
    offer->ProposalItemListHeader = itemHeader;
    offer->BackToProposalListButton = back->gameObject();
    offer->ProposalContent = content->transform();
    offer->ProposalPrefab = proposal;
    offer->ProposalItemPrefab = item;
    offer->SendMailButton = sendMail->gameObject();
    offer->Firstname = first;
    offer->Lastname = last;
    offer->MailAddress = mail;
    offer->PhoneNumber = phone;
    offer->ProjectTitle = title;
    offer->AssignedProjectTitle = assigned;

    // Written out because the method takes an argument, which the helper above can't pass. The
    // flag is copied into the lambda, so it outlives this call.
    anonymous->onClick.AddListener([editor, offerScreen] {
        if (editor) editor->SaveProposalAnonymously(offerScreen);
    });
    newCustomer->onClick.AddListener(on(&OfferSystem::CreateCustomer));
    // The customer form and the end-user form share this one check, so a change to CheckCustomer
    // affects both ways of saving.
    newSave->onClick.AddListener(on(&OfferSystem::CheckCustomer));
    userSave->onClick.AddListener(on(&OfferSystem::CheckCustomer));
    closeSave->onClick.AddListener(on(&OfferSystem::CloseSavePanel));
    // Going back reloads the list through the method of the current screen; the PDF button below
    // makes the same kind of choice.
    back->onClick.AddListener(on(offerScreen ? &OfferSystem::GetProposalList : &OfferSystem::GetProposalListDesign));
    // The designer is the non-AR screen.
    pdf->onClick.AddListener(on(offerScreen ? &OfferSystem::GetProposalPDF : &OfferSystem::GetProposalPDFNonAR));
    sendMail->onClick.AddListener(on(&OfferSystem::SendProposalMail));
    warningClose->onClick.AddListener(on(&OfferSystem::CloseExistingUserPanel));
    sendCloses[0]->onClick.AddListener(on(&OfferSystem::CloseSendProposalPanel));
    sendCloses[1]->onClick.AddListener(on(&OfferSystem::CloseSendProposalPanelNonAR));

    // The designer gets no such button here, since AddOfferPanels has already given it
    // ProposalButton.
    if (offerScreen) {
        MakeButton(canvas, "SaveProposalButton", {1500, 1005, 300, 70}, "Teklifi Kaydet")
            ->onClick.AddListener(on(&OfferSystem::OpenSavePanel));
    }
}

}  // namespace

// Both pointers must be valid. Call it once per canvas and scripts pair: only SceneTemplates and
// the mail template are looked up before being added, so a second call would add another
// OfferSystem and another set of panels. For the designer, SaveOptionSelectionPanel must already
// be on the canvas, because it is searched for during this call. The returned component belongs to
// the scripts object.
OfferSystem* AddOfferPanels(GameObject* canvas, GameObject* scripts, bool offerScreen) {
    auto* templates = canvas->GetComponent<SceneTemplates>();
    if (!templates) templates = canvas->AddComponent<SceneTemplates>();
    GameObject* lineTemplate = templates->MakeTemplate("OfferSceneItem", kCard);
    LineCard(lineTemplate);
    GameObject* olderTemplate = templates->MakeTemplate("OfferItem", kCard);
    OlderCard(olderTemplate);

    auto* offer = scripts->AddComponent<OfferSystem>();
    if (!scripts->GetComponent<myEmailTemplateStringOffer>()) scripts->AddComponent<myEmailTemplateStringOffer>();
    // Only the card objects are handed over, already filled with their children.
    offer->offerSceneItem = lineTemplate;
    offer->offerItem = olderTemplate;
    offer->PreviewImage = build::SolidTexture({200, 200, 205, 255}, 16);
    Ref<OfferSystem> editor(offer);

    if (!offerScreen) {
        // The designer's info button opens the offer while no product is selected; made
        // first, so the panels cover it.
        // With a product selected it lists the product's fabrics instead.
        MakeButton(canvas, "InfoTexturesInObjectButton", {180, 160, 140, 100}, "Teklif")->onClick.AddListener([editor] {
            // Looked up at each press instead of captured. The branch depends on whether SCRIPTS
            // carries the fabrics component; the selection itself is not tested here. If the
            // object or the component is absent, the press opens the offer.
            GameObject* scripts = GameObject::Find("SCRIPTS");
            if (auto* fabrics = scripts ? scripts->GetComponent<TexturesOnMyObjectScript>() : nullptr)
                fabrics->ShowSelectedObjectTextures();
            else if (editor) editor->ShowOffer();
        });
        // The proposal and save-as-project buttons: beneath every other control of the
        // screen, so that none of them is covered.
        Button* proposal = MakeButton(canvas, "ProposalButton", {180, 760, 160, 100}, "Teklif Kaydet");
        proposal->onClick.AddListener([editor] {
            if (editor) editor->DesignSceneSaveProposal();
        });
        Button* saveProject = MakeButton(canvas, "SaveProjectButton", {180, 650, 160, 100}, "Proje Kaydet");
        saveProject->onClick.AddListener([editor] {
            if (editor) editor->CreateProjectDesign(false);
        });
        // Each call moves its button to the very front of the child order, so the later one wins:
        // ProposalButton ends up first and SaveProjectButton second. The two don't overlap, as 650
        // + 100 = 750 stays under 760.
        saveProject->transform()->SetAsFirstSibling();
        proposal->transform()->SetAsFirstSibling();
    }

    // ---- The offer panel.
    GameObject* panel = Panel(canvas, "OfferPanel", {100, 60, 1720, 940}, {246, 246, 248, 250});
    MakeLabel(panel, "OfferTitle", {460, 870, 800, 60}, "TEKLİF", 40);
    // 860 high inside a panel of 940, which leaves the strip above it for the title at 870.
    GameObject* form = MakeRect(panel, "OfferFormPanel", {0, 0, 1720, 860});
    form->AddComponent<SalesPriceRepository>();
    // The second value is the column's x inside the line card, and the added 20 is the x of the
    // list content below. "Kod" therefore lands at 20 + 395 = 415, right over the card's code
    // text. Moving a column in LineCard means changing its entry here as well.
    for (auto [caption, at, w] : {std::tuple{"Ürün", 115, 270}, {"Kod", 395, 160}, {"Ölçü", 560, 170}, {"Adet", 740, 100},
                                  {"İskonto %", 850, 140}, {"Birim Fiyat", 1000, 230}, {"Tutar", 1240, 260},
                                  {"Stok No", 1510, 160}})
        MakeLabel(form, std::string("Header ") + caption, {20.f + at, 800, float(w), 44}, caption, 22);
    // Ends at 200 + 590 = 790, just clear of the captions at 800.
    GameObject* content = MakeListContent(form, "OfferedObjectsContent", {20, 200, kCard.x, 590}, kCard);
    Left(MakeLabel(form, "OfferTotalPriceText", {20, 140, 880, 50}, "", 30));

    Button* discountButton = MakeButton(form, "DiscountButton", {20, 80, 200, 50}, "İndirim");
    platform::Text* amountLabel = MakeLabel(form, "DiscountAmount", {240, 80, 150, 50}, "Genel İndirim", 22);
    platform::InputField* amount = MakeInput(form, "DiscountAmountText", {400, 80, 160, 50}, "0");
    platform::Text* type = MakeLabel(form, "DiscountType", {570, 80, 50, 50}, "%", 28);
    Button* changeType = MakeButton(form, "ChangeDiscountType", {630, 80, 120, 50}, "% / -");
    platform::Text* discountedLabel = MakeLabel(form, "DiscountedPrice", {760, 80, 230, 50}, "İndirimli Toplam", 22);
    platform::Text* discounted = Left(MakeLabel(form, "DiscountedPriceText", {1000, 80, 700, 50}, "", 28));
    // Everything in the discount row except the button that opens it starts hidden. The list type
    // is written out because the pointers are of different classes and share only the Component
    // base.
    for (platform::Component* c : std::initializer_list<platform::Component*>{amountLabel, amount, type, changeType,
                                                                              discountedLabel, discounted})
        c->gameObject()->SetActive(false);

    Button* removeSelected = MakeButton(form, "RemoveSelectedButton", {20, 10, 260, 60}, "Seçilenleri Sil");
    removeSelected->gameObject()->SetActive(false);
    Button* removeAll = MakeButton(form, "RemoveAllButton", {300, 10, 260, 60}, "Tümünü Sil");
    Button* openSearch = MakeButton(form, "SearchProductsButton", {580, 10, 260, 60}, "Ürün Ara");
    Button* closeOffer = MakeButton(form, "CloseOfferButton", {1440, 10, 260, 60}, "Kapat");
    // The two screens complement each other: the offer screen keeps the search button and hides
    // close, the designer does the reverse. Both buttons are still created, so the wiring below
    // needs no special case.
    if (!offerScreen) openSearch->gameObject()->SetActive(false);
    if (offerScreen) closeOffer->gameObject()->SetActive(false);

    // ---- The product search.
    GameObject* search = Panel(canvas, "OfferSearchPanel", {100, 60, 1720, 940}, {240, 242, 246, 252});
    search->SetActive(false);
    platform::InputField* field = MakeInput(search, "SearchField", {20, 860, 1200, 60}, "Ürün adı veya kodu");
    Button* searchButton = MakeButton(search, "SearchButton", {1240, 860, 220, 60}, "Ara");
    // The returned content is not stored in OfferSystem, unlike the offer's own list, so it has to
    // be reached by its name.
    MakeListContent(search, "FoundObjectsContent", {20, 120, kCard.x, 720}, kCard);
    Button* addSelected = MakeButton(search, "AddSelectedButton", {20, 20, 320, 80}, "Seçilenleri Ekle");
    addSelected->gameObject()->SetActive(false);
    Button* closeSearch = MakeButton(search, "CloseSearchButton", {1400, 20, 300, 80}, "Kapat");

    // ---- Messages.
    GameObject* message = Panel(canvas, "SearchMessagePanel", {460, 1005, 1000, 70}, {40, 44, 52, 235});
    platform::Text* messageText = MakeLabel(message, "SearchMessage", {20, 5, 960, 60}, "", 28);
    messageText->color = platform::Color::white();
    message->SetActive(false);
    // Has no close button of its own; OfferSystem receives the object and is left to show and hide
    // it.
    GameObject* warning = Panel(canvas, "OfferWarningPanel", {560, 470, 800, 120}, {255, 255, 255, 240});
    MakeLabel(warning, "OfferWarningText", {20, 10, 760, 100}, "Teklife eklenecek ürün bulunamadı.", 28);
    warning->SetActive(false);

    offer->offerPanelGO = panel;
    offer->OfferSearchPanel = search;
    offer->offerWarningPanelGO = warning;
    // The same content is stored twice, here as the object and on the next line as its transform,
    // so both fields must be changed together.
    offer->OfferedObjectsContent = content;
    offer->OfferedObjectContentGO = content->transform();
    offer->RemoveSelectedButton = removeSelected->gameObject();
    offer->AddSelectedButton = addSelected->gameObject();
    // Replaces the whole collection with a single entry, the button that opens the discount row.
    // The row's other parts go into separate fields.
    offer->DiscountTexts = {discountButton->gameObject()};
    offer->DiscountedPriceText = discounted;
    offer->DiscountedPrice = discountedLabel;
    offer->DiscountAmount = amountLabel;
    offer->DiscountType = type;
    offer->ChangeDiscountType = changeType->gameObject();
    offer->DiscountAmountText = amount;
    offer->SearchField = field;
    offer->SearchMessage = messageText;
    offer->SearchMessagePanel = message;
    // The offer screen starts with the panel open; in the designer it stays hidden until the info
    // button's handler shows it.
    panel->SetActive(offerScreen);

    discountButton->onClick.AddListener([editor] {
        if (editor) editor->OpenCloseDiscountText();
    });
    // The finished text is passed straight on as a string, so SetDiscount has to cope with empty
    // or non-numeric input itself.
    amount->onEndEdit.AddListener([editor](const std::string& text) {
        if (editor) editor->SetDiscount(text);
    });
    changeType->onClick.AddListener([editor] {
        if (editor) editor->ChangeDiscount();
    });
    removeSelected->onClick.AddListener([editor] {
        if (editor) editor->RemoveSelected();
    });
    // Order66 is the method behind the button captioned "Tümünü Sil", which means delete all.
    removeAll->onClick.AddListener([editor] {
        if (editor) editor->Order66();
    });
    openSearch->onClick.AddListener([editor] {
        if (editor) editor->OpenSearchPanel();
    });
    closeOffer->onClick.AddListener([editor] {
        if (editor) editor->CloseOfferPanel();
    });
    // Ending the edit and pressing the search button lead to the same method. The text argument is
    // ignored because the field itself was handed over as SearchField.
    field->onEndEdit.AddListener([editor](const std::string&) {
        if (editor) editor->SearchObjects();
    });
    searchButton->onClick.AddListener([editor] {
        if (editor) editor->SearchObjects();
    });
    addSelected->onClick.AddListener([editor] {
        if (editor) editor->AddSelected();
    });
    closeSearch->onClick.AddListener([editor] {
        if (editor) editor->CloseSearchPanel();
    });

    // Runs last so that the save dialog and its messages become later siblings and lie over the
    // offer and search panels. It also relies on the SceneTemplates and the OfferSystem set up
    // above.
    AddProposalPanels(canvas, offer, offerScreen);
    return offer;
}

}  // namespace scenes
