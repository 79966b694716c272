#pragma once
// The offer editor on "SCRIPTS" of the designer and of the offer screen: one line card per
// product with its count, percent discount, unit price, discounted unit price and line
// total, the two subtotals and a global discount in percent or as an amount; the product
// search and add by code; the older offer list and its export.
//
// Money is exact: every line keeps its prices, discount and total as decimals in its
// OfferSceneItem, taken from the product record's backend decimals, and the totals are
// summed from those records; texts are only written for display. Each line keeps its own
// currency; totals over several currencies are shown per currency.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/data/DateTime.h"
#include "platform/data/Decimal.h"
#include "platform/json/RecordTable.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "sales/MailBodies.h"
#include "sales/ProposalRecords.h"

class ObjectProperties;
class OnWall;
class Repository;

// The record of one offer line, on its card.
class OfferSceneItem : public platform::Component {
    PLATFORM_COMPONENT(OfferSceneItem)
public:
    std::int32_t Id = 0;
    std::int32_t ProposalId = 0;
    std::int32_t DisplayOrder = 0;
    std::int32_t ProductId = 0;
    std::int32_t Quantity = 0;
    // Unit list price.
    platform::Decimal Price;
    // Unit price after the line's own discount (the product's sales price on a line
    // priced at it; 0 before any discount on a line without one).
    platform::Decimal SalesPrice;
    std::optional<std::string> SalesType;
    platform::Decimal TotalPrice;
    std::optional<std::string> CurrencyCode;
    std::optional<std::string> Notes;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;

    // The line's discount in percent, 0 to 100 (not a backend field).
    platform::Decimal DiscountPercent;
    // Priced at the product's own sales price: no discount of its own can be typed.
    bool SalesPriced = false;
    // A line of a loaded proposal: its fields act on this card alone.
    bool LoadedLine = false;

    static const platform::json::RecordTable<OfferSceneItem>& JsonFields();
};

// One product of the older offer list.
struct Offer {
    Offer() : renkKodlari(std::vector<std::string>{}) {}
    std::string objeninIsmi;
    std::string markaAdi;
    std::string model;
    std::string aciklamasi;
    float birimFiyat = 0;
    std::optional<std::vector<std::string>> renkKodlari;
    std::int32_t adet = 0;
    float tutar = 0;

    static const platform::json::RecordTable<Offer>& JsonFields();
};

// Amounts per currency code, in the order the codes first came.
struct CurrencyAmounts {
    std::vector<std::pair<std::string, platform::Decimal>> sums;
    void Add(const std::string& code, const platform::Decimal& amount);
    bool Mixed() const { return sums.size() > 1; }
    // The one currency's sum; 0 when there is none or more than one.
    platform::Decimal Single() const;
};

// The answer of one sales request: its own object, so two flows never read each other's.
struct SalesReply {
    bool ok = false;
    // The reply text, or "ERROR" after a failed request.
    std::string text = "ERROR";
};

class OfferSystem : public platform::Component {
    PLATFORM_COMPONENT(OfferSystem)
public:
    platform::Ref<platform::Transform> OfferedObjectContentGO;
    // Card template of the older list.
    platform::Ref<platform::GameObject> offerItem;
    platform::Ref<platform::GameObject> RemoveSelectedButton;
    platform::Ref<platform::GameObject> AddSelectedButton;
    // Line card template, also the search result card.
    platform::Ref<platform::GameObject> offerSceneItem;
    platform::Ref<platform::GameObject> SaveOfferButton;
    platform::Ref<platform::GameObject> WebServiceButton;
    std::shared_ptr<platform::Texture2D> PreviewImage;
    // The global discount as typed.
    std::string Discount;
    std::vector<platform::Ref<platform::GameObject>> DiscountTexts;
    // Currency suffix of the product added or shown last (" TRY" without a code); only
    // the totals of an empty offer use it.
    std::string currency;
    std::vector<Offer> offerList;
    std::vector<platform::Ref<platform::GameObject>> offerSceneObjectList;
    std::vector<platform::Ref<platform::GameObject>> OfferSceneObjects;
    std::vector<platform::Ref<ObjectProperties>> OfferSceneObjectProperties;
    std::vector<platform::Ref<platform::GameObject>> FoundOfferSceneObjects;
    // Records of the result cards, same order; owned by holder objects outside the scene.
    std::vector<std::shared_ptr<platform::GameObject>> FoundObjectList;
    std::vector<std::string> OfferSelectedObjects;
    std::vector<std::string> SearchSelectedObjects;
    platform::Ref<platform::Text> DiscountedPriceText;
    platform::Ref<platform::Text> DiscountedPrice;
    platform::Ref<platform::Text> DiscountAmount;
    platform::Ref<platform::Text> DiscountType;
    platform::Ref<platform::GameObject> ChangeDiscountType;
    platform::Ref<platform::InputField> DiscountAmountText;
    std::int32_t kacTaneVarSayac = 0;
    std::vector<platform::Ref<platform::GameObject>> sahnedekiObjeler;
    // Subtotals of the lines without and with their own discount, and the grand total,
    // while the offer holds one currency (0 otherwise; the per-currency sums are below).
    platform::Decimal toplamFiyat;
    platform::Decimal discountedToplamFiyat;
    platform::Decimal discountedSalePrice;
    CurrencyAmounts toplamByCurrency, discountedByCurrency, grandByCurrency;
    bool tekliflikUrunVarMi = false;
    double warningStartTime = -1e9;
    platform::Ref<platform::GameObject> OfferedObjectsContent;
    bool DiscountVisible = false;
    bool DiscountPercentage = true;
    platform::Ref<platform::InputField> SearchField;
    platform::Ref<platform::Text> SearchMessage;
    bool CancelDownload = false;
    platform::Ref<platform::GameObject> SearchMessagePanel;
    platform::Ref<platform::GameObject> SendMailButton;
    std::int32_t ProposalID = 0;
    bool zatenVar = false;
    platform::Ref<platform::GameObject> offerPanelGO;
    platform::Ref<platform::GameObject> OfferSearchPanel;
    platform::Ref<platform::GameObject> offerWarningPanelGO;

    // ---- Customers, proposal save, quick project, proposal lists, PDF and mail.
    // The anonymous customer's e-mail: the build's MORVELA_ANONYMOUS_CUSTOMER_EMAIL.
    static std::string AnonymousCustomerEmail;
    std::string Response;
    std::optional<std::string> CurrentCustomerID;
    bool Anonymous = false;
    bool SaveProjectOnly = false;
    // The offer holds the lines of a saved proposal opened here: a save makes a new one.
    bool LoadedProposal = false;
    // The opened proposal's load has ended (its lines and saved total are in, or it failed).
    bool ProposalLoadEnded = false;
    platform::Ref<platform::GameObject> SavePanel, CreateCustomerPanel, CustomerProposalListPanel, UserProjectPanel;
    platform::Ref<platform::GameObject> ErrorMessagePanel;
    platform::Ref<platform::Text> ErrorMessages;
    platform::Ref<platform::GameObject> AnonymousButton, NewCustomerButton, NewCustomerSaveButton;
    platform::Ref<platform::GameObject> SaveOptionPanel, ExistingUserWarningPanel, SaveMaskPanel;
    platform::Ref<platform::GameObject> SendProposalPanel, SendProposalPanelNonAR;
    platform::Ref<platform::GameObject> ProposalListHeader, ProposalItemListHeader, BackToProposalListButton;
    platform::Ref<platform::Transform> ProposalContent;
    platform::Ref<platform::GameObject> ProposalPrefab, ProposalItemPrefab;
    platform::Ref<platform::InputField> Firstname, Lastname, MailAddress, PhoneNumber, ProjectTitle, AssignedProjectTitle;

    platform::Routine<SalesReply> CreateRequest(std::string url, std::string json);
    // The customer id of an e-mail: nullopt on a failed lookup, an empty text when none has it.
    platform::Routine<std::optional<std::string>> GetCustomer(std::string mail);
    platform::Routine<std::optional<std::string>> LookUpTypedCustomer();
    platform::Routine<SalesReply> AddTypedCustomer();
    void CreateCustomer();
    // A save for the customer typed into the form, started by no control: a customer found
    // by the address is only taken; a new one is created and the proposal saved for it.
    void CreateCustomerDesign();
    // The connection notice on the search message panel for a second, started by no control.
    void NoInternetConnection();
    void SaveProposalAnonymously(bool offerScene);
    void SaveProposal();
    void SaveProposalDesign();
    void DesignSceneSaveProposal();
    void CreateProjectDesign(bool saveProjectOnly);
    void SaveAsProject();
    void CheckCustomer();
    void CreateProject();
    void GetProposalList();
    void GetProposalListDesign();
    void GetProposalDetail(std::int32_t id);
    void GetProposalPDF();
    // The designer's PDF button; the same as GetProposalPDF.
    void GetProposalPDFNonAR();
    void SendProposalMail();
    platform::Routine<> AddProposal(std::string id);
    // The proposal body of the current lines.
    std::string ProposalBody(const std::string& title, const std::string& customerId) const;

    void OpenSavePanel();
    void CloseSavePanel();
    void OpenCreateCustomerPanel();
    void OpenCustomerProposalListPanel();
    void OpenUserSavePanel();
    void OpenSaveOptionPanel();
    void CloseExistingUserPanel();
    void OpenSendProposalPanel();
    void CloseSendProposalPanel();
    void OpenSendProposalPanelNonAR();
    void CloseSendProposalPanelNonAR();
    void SayOnPanel(const std::string& tr, const std::string& en);
    // A refused step: its reason on the panel, which then goes (and the save mask with it).
    platform::Routine<> Refuse(std::string tr, std::string en);

    platform::Routine<> CreateCustomerRoutine();
    platform::Routine<> CreateCustomerDesignRoutine();
    platform::Routine<> SaveAnonymousRoutine(bool offerScene);
    platform::Routine<> SaveProposalRoutine(bool designer, std::string customerId);
    platform::Routine<> StaffCheckRoutine();
    platform::Routine<> QuickProjectRoutine(bool endUser);
    platform::Routine<bool> RoomAndDesign(std::string description);
    platform::Routine<> ProposalListRoutine(std::string customerId);
    platform::Routine<> ProposalListDesignRoutine();
    // Proposal cards under ProposalContent, newest first, in place of the cards there.
    void BuildProposalCards(const std::vector<Assets::HOQIntegration::DataModel::ProposalShortList>& list);
    platform::Routine<> ProposalDetailRoutine(std::int32_t id);
    platform::Routine<> ProposalPdfRoutine(std::int32_t id);
    platform::Routine<> ProposalMailRoutine(std::int32_t id);

    void Start() override;
    void Update() override;

    // Opening the offer from the placed products.
    void ShowOffer();
    // The designer's lines were built from other placed products than the room holds now
    // (or never built): a save or a mail would send another room.
    bool LinesStale() const;
    // Builds the lines again from the placed products when they are stale, and waits until
    // every product (and grouped member) has its line.
    platform::Routine<> RebuildStaleLines();
    platform::Routine<> GetObjectPropertiesAndAddToOffer(platform::Ref<platform::GameObject> object);
    void AddObject(ObjectProperties* object, OnWall* onWall = nullptr);
    void AddScript(platform::GameObject* offerItem, ObjectProperties* object);
    // The count or discount field of every card whose name text is kodu was edited.
    void ChangeObjectCount(const std::string& kodu);
    void ChangeObjectDiscount(const std::string& kodu);
    void CalculateTotalPrice();
    void CalculateDiscountedPrice();
    void ChangeDiscount();
    void OpenCloseDiscountText();
    // The global discount entry ended: takes its text and recomputes the grand total.
    void SetDiscount(const std::string& text);
    void SelectedOfferItem(const std::string& name);
    void SelectDeselectObject(const std::string& name, bool select);
    void RemoveSelected();
    void Order66();
    void ClearAllLists();
    void OpenOfferPanel();
    void CloseOfferPanel();
    void OpenOfferWarningPanel();
    void CloseOfferWarningPanel();
    platform::Routine<> GetPreviewImage(std::string url, platform::Ref<platform::RawImage> image);

    // Product search and add by code.
    void OpenSearchPanel();
    void SearchObjects();
    platform::Routine<> GetObjects();
    void AddObjectSearchPanel(ObjectProperties* object, OnWall* onWall = nullptr);
    platform::Routine<> GetPreviewImage(std::string url, platform::Ref<ObjectProperties> object);
    void SelectedSearchItems(const std::string& name);
    void SelectDeselectFoundObject(const std::string& name, bool select);
    void AddSelected();
    void CloseSearchPanel();
    platform::Routine<> AddObjectWithCode(std::string id);

    // An ERP price for a card: an offer line takes it as its price (sales price and total
    // follow from its discount and count); a result card's record takes it as well.
    void ApplyErpPrice(platform::GameObject* card, const platform::Decimal& price);

    // The older offer list and its export.
    void LegacyShowOffer();
    void ExportOffer();
    static std::string FindMalzemeAdi(const std::string& targetKod);

    // Money text of the lines and totals: "N" in tr-TR, a blank and the code (TRY when
    // empty): 1234.5 EUR -> "1.234,50 EUR".
    static std::string Money(const platform::Decimal& amount, const std::string& currencyCode);
    // Sums per currency joined by " + "; an empty list shows 0 in `currency`.
    std::string MoneyText(const CurrencyAmounts& amounts) const;
    // GetPreviewURL() + the catalog tree node's PreviewURL + ".jpg" for a product code; empty
    // when the code is not in the object catalog or its node has no preview.
    static std::string CatalogPreviewURL(const std::optional<std::string>& code);
    // The one pricing rule of a line with a discount of its own: its unit price less the
    // percent is rounded to kuruş (halves away from zero), and its total is that unit price
    // times the count, never rounded apart. A saved line's SalesPrice x Quantity is thus its
    // TotalPrice, and a proposal reopened adds up to the totals it was saved with.
    static platform::Decimal DiscountedUnitPrice(const platform::Decimal& price, const platform::Decimal& percent);
    static platform::Decimal LineTotal(const OfferSceneItem& item);
    // The line records in card order.
    std::vector<OfferSceneItem*> Lines() const;
    // Lines are still coming: a product's lookup or a group member's add is under way.
    bool AddsPending() const { return pendingAdds_ > 0; }
    // The lines hold more than one currency.
    bool MixedCurrencies() const;
    // The offer mail's table from the current lines, with the discounted grand total;
    // false (with the message shown) when the offer holds several currencies.
    bool CalculateOfferMail(const OfferMailHeader& header);
    std::vector<OfferMailLine> MailLines() const;
    // Refuses (with the message shown) an offer of several currencies before a save or a mail.
    bool CheckSingleCurrency();

    // A one-line message on the search message panel for `seconds` (both languages given;
    // "EN" takes the English one).
    void ShowMessage(const std::string& tr, const std::string& en, double seconds);

    // The count or discount field of this one card was edited (a card of a loaded
    // proposal may share its product with another line).
    void ChangeCountOn(const std::vector<platform::GameObject*>& cards);
    void ChangeDiscountOn(const std::vector<platform::GameObject*>& cards);

private:
    // While a saved proposal loads: every item a line of its own.
    bool separateLines_ = false;
    // The placed products the lines were built from, and the adds by code still running.
    std::vector<platform::Ref<platform::GameObject>> linesFrom_;
    int pendingAdds_ = 0;
    // The older list's cards, in the order of offerList.
    std::vector<platform::Ref<platform::GameObject>> legacyCards_;
    void LegacyTotal();
    std::vector<platform::GameObject*> OfferedPlacedProducts() const;
    void BuildLinesFrom(const std::vector<platform::GameObject*>& placed);
    bool EndUser() const;
    bool InOfferScene() const;
    std::vector<platform::GameObject*> CardsNamed(const std::string& name) const;
    void RecomputeLine(platform::GameObject* card, OfferSceneItem& item);
    void MakeCardTexts(platform::GameObject* card, const ObjectProperties& o);
    void ShowPanel(platform::GameObject* panel, bool show);
    platform::Decimal globalDiscount_;
    std::uint64_t messageTicket_ = 0;
    platform::Routine<> MessageFor(double seconds, std::uint64_t ticket);
};
