// Customers, proposal saves, the quick project, proposal lists, loading, PDF and mail,
// against the devserver's demo seed through the UI driver.
#include <nlohmann/json.hpp>

#include "app/Localization.h"
#include "editor/GUIScript.h"
#include "platform/device/Device.h"
#include "projects/Repository.h"
#include "tests/sales/OfferTestSupport.h"
#include "tests/support/SmtpServerFixture.h"

namespace {

using json = nlohmann::json;

platform::Routine<> Post(OfferSystem* offer, std::string url, std::string body, std::optional<SalesReply>* out) {
    *out = co_await offer->CreateRequest(std::move(url), std::move(body));
}
using offertest::kLines;

constexpr const char* kForm = "SavePanel/CreateCustomerPanel";
constexpr const char* kList = "SavePanel/CustomerProposalListPanel";

class ProposalFlowsTest : public offertest::OfferFixture {
protected:
    // The store the designer and offer screen read (made before the scene loads).
    RepositoryState& Store() {
        if (!platform::GameObject::Find("Repository")) {
            platform::GameObject* g = platform::GameObject::Create("Repository");
            platform::DontDestroyOnLoad(g);
            g->AddComponent<RoomRepository>();
            g->AddComponent<WallRepository>();
            g->AddComponent<MorvelaObjectRepository>();
            g->AddComponent<RoomDesignRepository>();
        }
        return platform::GameObject::Find("Repository")->GetComponent<Repository>()->State();
    }
    std::string Canvas() const { return "InGameUI/"; }
    void Begin(bool offerScreen, bool project = false) {
        offerScreen_ = offerScreen;
        Start(offerScreen);
        RepositoryState& s = Store();
        s.Project = project;
        // The designer in 3D, its sketch closed, as after a room was made.
        if (platform::GameObject* sketch = platform::UiDriver::Resolve("InGameUI/SketchAppartment")) sketch->SetActive(false);
        Step(2);
        Server().ClearRequests();
    }
    void Type(const std::string& field, const std::string& text) {
        auto r = ui_->Type(Canvas() + kForm + "/" + field, text);
        ASSERT_TRUE(r.ok) << r.message;
    }
    void Click(const std::string& path) {
        auto r = ui_->Click(Canvas() + path);
        ASSERT_TRUE(r.ok) << path << ": " << r.message;
    }
    std::string Msg() { return TextAt(Canvas() + "ErrorMessagePanel/ErrorMessages"); }
    bool WaitMessage(const std::string& text) {
        return Until([&] { return Shows(Canvas() + "ErrorMessagePanel") && Msg() == text; });
    }
    // Waits until the panel hides again after a flow.
    bool Idle() {
        return Until([&] { return !Shows(Canvas() + "ErrorMessagePanel") && !Shows(Canvas() + "SaveMaskPanel"); });
    }
    std::vector<json> Bodies(const std::string& path) {
        std::vector<json> out;
        for (const auto& q : Server().Requests())
            if (q.path == path) out.push_back(json::parse(q.body));
        return out;
    }
    json StoredProposals() { return Server().State()["Proposals"]; }
    template <class R>
    void StartRoutineOn(R routine) {
        Offer()->StartRoutine(std::move(routine));
    }
    bool offerScreen_ = false;
};

// Typed, found and anonymous customers in the offer screen; the body carries the lines'
// exact amounts; the mail button shows only after a saved proposal.
TEST_F(ProposalFlowsTest, OfferScreenSavesForNewFoundAndAnonymousCustomersWithExactBodies) {
    Begin(true);
    OfferSystem::AnonymousCustomerEmail = "anonim@morvela.test";
    StartRoutineOn(Offer()->AddObjectWithCode("KLT-001"));
    ASSERT_TRUE(Until([&] { return Offer()->Lines().size() == 1; }));
    StartRoutineOn(Offer()->AddObjectWithCode("SHP-001"));
    ASSERT_TRUE(Until([&] { return Offer()->Lines().size() == 2; }));
    const std::string sofa = Offer()->Lines()[0]->gameObject()->name();
    const std::string table = Offer()->Lines()[1]->gameObject()->name();
    TypeInto(sofa, "OfferObjectCountText", "3");
    TypeInto(table, "OfferObjectDiscount", "15");
    ASSERT_EQ(Offer()->Lines()[0]->Quantity, 3);
    const OfferSystem& offer = *Offer();
    const std::string total = (offer.toplamFiyat + offer.discountedToplamFiyat).ToString();
    const std::string sales = offer.discountedSalePrice.ToString();

    // A new customer: looked up, created, the proposal saved for it.
    Click("SaveProposalButton");
    Type("Firstname", "Deniz");
    Type("Lastname", "Kaya");
    Type("MailAddress", "deniz@ornek.com.tr");
    Type("PhoneNumber", "05321234567");
    EXPECT_FALSE(Shows(Canvas() + kList + "/SendMailButton"));
    Click(std::string(kForm) + "/NewCustomerButton");
    ASSERT_TRUE(WaitMessage("Teklif kaydedildi."));
    ASSERT_TRUE(Idle());
    auto customers = Bodies("/api/customer/add");
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0], json::parse(R"({"FirstName":"Deniz","LastName":"Kaya","Email":"deniz@ornek.com.tr",
        "Phone":"05321234567","PhoneMobile":"05321234567","Lang":"TR"})"));
    auto adds = Bodies("/api/Proposal/add");
    ASSERT_EQ(adds.size(), 1u);
    const json& body = adds[0];
    EXPECT_EQ(body["Title"], "Lirvo Teklif");
    EXPECT_EQ(body["CustomerId"], "1004");
    ASSERT_EQ(body["ProposalItems"].size(), 2u);
    EXPECT_EQ(body["ProposalItems"][0],
              json::parse(R"({"ProductId":1001,"Quantity":3,"Price":24999.9,"TotalPrice":74999.7,"CurrencyCode":"TRY"})"));
    EXPECT_EQ(body["ProposalItems"][1]["SalesPrice"].dump(), "4037.93");
    for (const auto& q : Server().Requests()) {
        if (q.path == "/api/Proposal/add") {
            EXPECT_NE(q.body.find(R"("TotalPrice":74999.7,)"), std::string::npos) << q.body;
        }
    }
    // Amounts written as the decimals were, without a float's rounding.
    EXPECT_EQ(body["TotalPrice"].dump(), total);
    EXPECT_EQ(body["TotalSalesPrice"].dump(), sales);
    EXPECT_EQ(Offer()->ProposalID, StoredProposals().back()["Id"].get<int>());

    // The same address again: found, its proposals listed, nothing created.
    Server().ClearRequests();
    Click("SaveProposalButton");
    Click(std::string(kForm) + "/NewCustomerButton");
    ASSERT_TRUE(Until([&] { return Shows(Canvas() + kList + "/ProposalContent/ProposalCard"); }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(RequestsTo("/api/customer/add"), 0u);
    EXPECT_EQ(RequestsTo("/api/Proposal/add"), 0u);

    // Anonymous: created when missing, found the next time.
    for (int round = 0; round < 2; ++round) {
        Server().ClearRequests();
        Click("SaveProposalButton");
        Click(std::string(kForm) + "/AnonymousButton");
        ASSERT_TRUE(WaitMessage("Teklif kaydedildi.")) << round << ": " << Msg();
        ASSERT_TRUE(Idle());
        auto made = Bodies("/api/customer/add");
        ASSERT_EQ(made.size(), round == 0 ? 1u : 0u) << round;
        if (round == 0) {
            EXPECT_EQ(made[0]["FirstName"], "Anonim");
            EXPECT_EQ(made[0]["Email"], "anonim@morvela.test");
            EXPECT_EQ(made[0]["Phone"], "05554443322");
        }
        EXPECT_EQ(Bodies("/api/Proposal/add").at(0)["CustomerId"], "1005") << round;
    }
    OfferSystem::AnonymousCustomerEmail = "";
}

// A failed lookup stops the flow with its message; a failed save clears the proposal id
// and keeps the mail button hidden; a changed customer clears the id as well.
TEST_F(ProposalFlowsTest, FailedLookupsAndSavesStopAndNeverLeaveAnotherProposalToMail) {
    Begin(true);
    StartRoutineOn(Offer()->AddObjectWithCode("KLT-001"));
    ASSERT_TRUE(Until([&] { return Offer()->Lines().size() == 1; }));
    Offer()->CurrentCustomerID = "1001";
    Offer()->ProposalID = 6001;
    Click("SaveProposalButton");
    Type("MailAddress", "yeni@ornek.com");
    Server().ScriptFault("/api/customer/FindByEmail/", {.status = 500, .body = "{}", .times = 1});
    Click(std::string(kForm) + "/NewCustomerButton");
    ASSERT_TRUE(WaitMessage("Müşteri bilgisi alınamadı"));
    Step(120);
    EXPECT_FALSE(Offer()->CurrentCustomerID.has_value()) << "the earlier customer was kept";
    EXPECT_EQ(Offer()->ProposalID, 0);
    EXPECT_EQ(RequestsTo("/api/customer/add") + RequestsTo("/api/Proposal/add"), 0u);

    // The customer is made, the save fails.
    Type("Firstname", "Yeni");
    Server().ScriptFault("/api/Proposal/add/", {.status = 500, .body = "{}", .times = 1});
    Click(std::string(kForm) + "/NewCustomerButton");
    ASSERT_TRUE(WaitMessage("Teklif oluşturulamadı."));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Offer()->ProposalID, 0);
    EXPECT_FALSE(Offer()->SendMailButton->activeSelf());

    // The anonymous customer's failed lookup: stopped with its message, the earlier
    // proposal no longer named for a mail.
    OfferSystem::AnonymousCustomerEmail = "anonim@morvela.test";
    Offer()->ProposalID = 6001;
    Server().ClearRequests();
    Server().ScriptFault("/api/customer/FindByEmail/", {.status = 500, .body = "{}", .times = 1});
    Offer()->SaveProposalAnonymously(true);
    ASSERT_TRUE(WaitMessage("Müşteri bilgisi alınamadı"));
    Step(120);
    EXPECT_EQ(Offer()->ProposalID, 0);
    EXPECT_EQ(RequestsTo("/api/Proposal/add"), 0u);
    OfferSystem::AnonymousCustomerEmail = "";
}

// The quick project from the designer's quick decoration: the requests it sends, its input
// checks, and a failed room step that puts the earlier selection back.
TEST_F(ProposalFlowsTest, QuickProjectSendsItsChainChecksItsInputsAndUndoesAFailedRoomStep) {
    Begin(false, false);
    RepositoryState& s = Store();
    ZAV::Integration::ZAVConnectionPool::FirstName = "Ayşe";
    ZAV::Integration::ZAVConnectionPool::LastName = "Yılmaz";

    struct Check {
        const char* mail;
        const char* phone;
        const char* message;
    };
    for (const Check& c : {Check{"a@b.comm", "05321234567", "Geçersiz mail adresi"},
                           Check{"kötü", "123", "Geçersiz mail adresi"},
                           Check{"a@b.com.tr", "5321234567", "Geçersiz telefon numarası"},
                           Check{"a@b.com.tr", "15321234567", "Geçersiz telefon numarası"}}) {
        if (!Shows("InGameUI/SavePanel")) Click("SaveProjectButton");
        Type("MailAddress", c.mail);
        Type("PhoneNumber", c.phone);
        Offer()->CreateProject();
        ASSERT_TRUE(WaitMessage(c.message)) << c.mail << " " << c.phone << ": " << Msg();
        EXPECT_FALSE(Shows("InGameUI/SaveMaskPanel"));
    }
    EXPECT_EQ(RequestsTo("/api/Projects/AddQuick"), 0u);

    // A failing room step: the selection before it comes back, with the message.
    auto before = std::make_shared<ZAV::Data::ProjectVM>();
    before->Id = 77;
    s.SelectedProject = before;
    Type("Firstname", "Deniz");
    Type("Lastname", "Kaya");
    Type("MailAddress", "deniz@ornek.com.tr");
    Type("PhoneNumber", "");
    Server().ScriptFault("/api/Projects/AddRoom/", {.status = 500, .body = "{}", .times = 1});
    Offer()->CreateProject();
    ASSERT_TRUE(WaitMessage("Proje oluşturuldu, oda veya tasarım oluşturulamadı"));
    ASSERT_TRUE(Until([&] { return !Shows("InGameUI/SaveMaskPanel"); }));
    EXPECT_EQ(s.SelectedProject, before);
    EXPECT_FALSE(s.Project);
    EXPECT_EQ(RequestsTo("/api/Proposal/add"), 0u);

    // The whole chain: an empty title names the project after the salesperson; the room
    // and the design get their fixed names; the new customer's first proposal is saved.
    Server().ClearRequests();
    Type("Firstname", "Ece");
    Type("MailAddress", "ece@ornek.com");
    if (!Shows("InGameUI/SavePanel")) Click("SaveProjectButton");
    Click(std::string(kForm) + "/NewCustomerSaveButton");
    ASSERT_TRUE(WaitMessage("Teklif kaydedildi."));
    ASSERT_TRUE(Idle());
    auto quick = Bodies("/api/Projects/AddQuick");
    ASSERT_EQ(quick.size(), 1u);
    EXPECT_EQ(quick[0], json::parse(R"({"CustomerName":"Ece Kaya","CustomerPhone":"01234567890",
        "CustomerMail":"ece@ornek.com","ProjectName":"Quarlin_Ayşe Yılmaz","Address":"","RespondJson":true})"));
    EXPECT_EQ(Bodies("/api/Projects/AddRoom").at(0)["Description"], "Salon");
    EXPECT_EQ(Bodies("/api/Projects/AddRoomDesign").at(0)["Title"], "DefaultDesign");
    EXPECT_EQ(Bodies("/api/Projects/AddRoomDesign").at(0)["Description"], "Tasarim");
    ASSERT_TRUE(s.Project && s.SelectedProject && s.SelectedRoom && s.SelectedDesign);
    auto adds = Bodies("/api/Proposal/add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]["Title"], "TestTeklif");
    EXPECT_EQ(adds[0]["CustomerId"], s.SelectedProject->CustomerId.value_or("?"));
    EXPECT_TRUE(Offer()->SendMailButton->activeSelf());
}

// The designer's proposal button lists the project customer's proposals newest first; a
// card shows its items and names the proposal the PDF and mail requests send.
TEST_F(ProposalFlowsTest, ListsNewestFirstAndACardNamesThePdfAndMailProposal) {
    Begin(false, true);
    RepositoryState& s = Store();
    s.SelectedProject = std::make_shared<ZAV::Data::ProjectVM>();
    s.SelectedProject->CustomerId = "1001";
    // A second proposal of the customer, newer than the seed's.
    std::optional<SalesReply> made;
    Offer()->StartRoutine(Post(Offer(), Server().BaseUrl() + "/api/Proposal/add",
                               R"({"CustomerId":"1001","Title":"Yeni","ProposalItems":[]})", &made));
    ASSERT_TRUE(Until([&] { return made.has_value(); }));
    Click("ProposalButton");
    ASSERT_TRUE(Until([&] { return Shows(std::string("InGameUI/") + kList + "/ProposalContent/ProposalCard"); }));
    platform::Transform* content = platform::UiDriver::Resolve(std::string("InGameUI/") + kList + "/ProposalContent")->transform();
    std::vector<std::string> ids;
    for (int i = 0; i < content->childCount(); ++i)
        ids.push_back(offercards::TextOf(content->GetChild(i)->gameObject(), "ProposalID"));
    std::vector<std::pair<std::string, std::string>> seeded;  // date, id
    for (const auto& p : StoredProposals())
        if (p["CustomerId"] == "1001") seeded.emplace_back(p["OrderDate"], std::to_string(p["Id"].get<int>()));
    std::stable_sort(seeded.begin(), seeded.end(), [](auto& a, auto& b) { return b.first < a.first; });
    std::vector<std::string> expected;
    for (auto& [date, pid] : seeded) expected.push_back(pid);
    ASSERT_GE(expected.size(), 2u) << "the seed gives this customer several proposals";
    EXPECT_EQ(ids, expected);
    EXPECT_FALSE(content->GetChild(0)->Find("ProposalTotalPrice")->gameObject()->activeSelf());

    // The card's click: its id, then the PDF opened and the mail sent for it.
    auto r = ui_->Click(std::string("InGameUI/") + kList + "/ProposalContent/ProposalCard/BackGround");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_TRUE(Idle());
    const int clicked = Offer()->ProposalID;
    EXPECT_EQ(std::to_string(clicked), ids.front());
    ASSERT_TRUE(Shows(std::string("InGameUI/") + kList + "/BackToProposalListButton"));
    Server().ClearRequests();
    Offer()->GetProposalPDF();
    ASSERT_TRUE(Idle());
    const std::string pdf = Server().BaseUrl() + "/files/proposals/" + std::to_string(clicked) + ".pdf";
    EXPECT_TRUE(platform::Device::Current().WasOpened(pdf)) << pdf;
    auto sent = BackendRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "id=" + std::to_string(clicked));

    // A PDF address on another host, or not http(s), is not opened.
    for (const char* address : {"http://elsewhere.example/x.pdf", "file:///etc/passwd", "javascript:alert(1)"}) {
        const size_t opened = platform::Device::Current().openedUrls().size();
        Server().ScriptFault("/api/proposal/GetProposalPDF/",
                             {.status = 200, .body = json{{"StatusCode", "200"}, {"Result", address}}.dump(), .times = 1});
        Offer()->GetProposalPDF();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(platform::Device::Current().openedUrls().size(), opened) << address;
    }

    // The mail's outcome: sent only when the reply says so.
    struct Mail {
        const char* name;
        int status;
        std::string body;
        const char* message;
    };
    const char* failed = "Teklif maili gönderilemedi";
    const Mail mails[] = {
        {"sent", 0, "", "Teklif maili gönderildi"},
        {"500", 500, "{}", failed},
        {"200 without a Result", 200, "{}", failed},
        {"200 with an HTML page", 200, "<html>Hata</html>", failed},
        {"200 with a null Result", 200, R"({"StatusCode":"200","ErrorMessage":null,"Result":null})", failed},
        {"200 with a false Result", 200, R"({"StatusCode":"200","Result":false})", failed},
        {"200 with an error envelope", 200, R"({"StatusCode":"400","ErrorMessage":"E-posta yok","Result":true})", failed},
    };
    for (const Mail& m : mails) {
        SCOPED_TRACE(m.name);
        if (m.status) Server().ScriptFault("/api/Proposal/SendProposal/", {.status = m.status, .body = m.body, .times = 1});
        Offer()->SendProposalMail();
        ASSERT_TRUE(WaitMessage(m.message));
        ASSERT_TRUE(Idle());
    }
    EXPECT_EQ(Server().State()["ProposalMails"].size(), 1u);
}

// A saved proposal opened in the offer screen: one line per item with its own prices and
// currency, the saved total shown; saving it again makes a new proposal.
TEST_F(ProposalFlowsTest, LoadedProposalKeepsEachItemsLineAndSavesAsANewProposal) {
    Begin(true);
    const std::string body = R"({"Title":"Eski","CustomerId":"1001","TotalPrice":30000,"TotalSalesPrice":28123.45,
        "ProposalItems":[{"ProductId":1001,"Quantity":2,"Price":12000.5,"TotalPrice":24001,"CurrencyCode":"EUR"},
                         {"ProductId":1001,"Quantity":1,"Price":9000,"SalesPrice":8000.25,"TotalPrice":8000.25,"CurrencyCode":"EUR"},
                         {"ProductId":0,"Quantity":1,"Price":5}]})";
    std::optional<SalesReply> made;
    Offer()->StartRoutine(Post(Offer(), Server().BaseUrl() + "/api/Proposal/add", body, &made));
    ASSERT_TRUE(Until([&] { return made.has_value(); }));
    ASSERT_TRUE(made->ok) << made->text;
    const int id = json::parse(made->text)["Result"]["Id"];
    RepositoryState& s = Store();
    s.Proposal = true;
    s.ProposalID = id;
    engine_->Scenes().LoadScene("OfferScene");
    ASSERT_TRUE(Until([&] { return Offer() && Offer()->Lines().size() == 2; }));
    Step(5);
    auto lines = Offer()->Lines();
    ASSERT_EQ(lines.size(), 2u) << "the item without a product id is left out";
    EXPECT_EQ(lines[0]->Quantity, 2);
    EXPECT_EQ(lines[0]->Price.ToString(), "12000.5");
    EXPECT_FALSE(lines[0]->SalesPriced);
    EXPECT_EQ(lines[0]->TotalPrice.ToString(), "24001.0");
    EXPECT_EQ(lines[1]->Quantity, 1);
    EXPECT_TRUE(lines[1]->SalesPriced);
    EXPECT_EQ(lines[1]->TotalPrice.ToString(), "8000.25");
    for (auto* line : lines) EXPECT_EQ(line->CurrencyCode.value_or(""), "EUR");
    EXPECT_EQ(Offer()->DiscountedPriceText->text, "28.123,45 EUR");
    EXPECT_TRUE(Offer()->SendMailButton->activeSelf());

    // The first line's count acts on its own card only.
    platform::GameObject* first = lines[0]->gameObject();
    platform::InputField* count = nullptr;
    if (auto* t = first->transform()->Find("OfferObjectCountText")) count = t->gameObject()->GetComponent<platform::InputField>();
    ASSERT_NE(count, nullptr);
    count->SetText("3");
    count->onEndEdit.Invoke("3");
    Step(2);
    EXPECT_EQ(lines[0]->Quantity, 3);
    EXPECT_EQ(lines[1]->Quantity, 1);

    // Saved again for its customer: a new proposal, said so.
    Server().ClearRequests();
    Offer()->CurrentCustomerID = "1001";
    Offer()->SaveProposal();
    ASSERT_TRUE(WaitMessage("Yeni teklif oluşturuldu"));
    ASSERT_TRUE(Idle());
    auto adds = Bodies("/api/Proposal/add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_FALSE(adds[0].contains("Id"));
    EXPECT_EQ(adds[0]["ProposalItems"].size(), 2u);
    EXPECT_NE(Offer()->ProposalID, id);
}

// Two flows started together each read their own answer.
TEST_F(ProposalFlowsTest, TwoRequestsStartedTogetherKeepTheirOwnAnswers) {
    Begin(true);
    std::optional<SalesReply> slow, fast;
    Server().ScriptFault("/api/customer/FindByEmail/", {.delayMs = 300, .times = 1});
    const std::string base = Server().BaseUrl();
    Offer()->StartRoutine(Post(Offer(), base + "/api/customer/FindByEmail/?id=musteri%40morvela.test", "GET", &slow));
    Offer()->StartRoutine(Post(Offer(), base + "/api/Proposal/get/?id=6001", "GET", &fast));
    ASSERT_TRUE(Until([&] { return slow && fast; }));
    EXPECT_NE(slow->text.find("Zeynep"), std::string::npos) << slow->text;
    EXPECT_NE(fast->text.find("\"Id\":6001"), std::string::npos) << fast->text;
}

// The designer's save-as-project button: with a project the design screen's save choices,
// for an end-user account the project title form, else the customer form.
TEST_F(ProposalFlowsTest, SaveAsProjectButtonOpensTheSaveChoicesTheUserFormOrTheCustomerForm) {
    struct Case {
        const char* name;
        bool project, endUser;
        const char* shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {"project", true, false, "InGameUI/SaveOptionSelectionPanel", {"InGameUI/SavePanel"}},
        {"end user", false, true, "InGameUI/SavePanel/UserProjectPanel",
         {"InGameUI/SaveOptionSelectionPanel", "InGameUI/SavePanel/CreateCustomerPanel"}},
        {"staff", false, false, "InGameUI/SavePanel/CreateCustomerPanel", {"InGameUI/SaveOptionSelectionPanel", "InGameUI/SavePanel/UserProjectPanel"}},
    };
    Begin(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store().Project = c.project;
        Store().User = c.endUser;
        Click("SaveProjectButton");
        Step(1);
        EXPECT_TRUE(Shows(c.shown));
        for (const char* h : c.hidden) EXPECT_FALSE(Shows(h)) << h;
        EXPECT_TRUE(Offer()->NewCustomerSaveButton->activeSelf());
        EXPECT_FALSE(Offer()->AnonymousButton->activeSelf());
        platform::UiDriver::Resolve("InGameUI/SaveOptionSelectionPanel")->SetActive(false);
        Offer()->CloseSavePanel();
        Step(1);
    }
    Store().User = false;
}

// The send-proposal panels and the existing-customer warning close by their own buttons.
TEST_F(ProposalFlowsTest, SendProposalPanelsAndTheWarningOpenAndCloseByTheirButtons) {
    struct Case {
        const char* panel;
        void (OfferSystem::*open)();
    };
    const Case cases[] = {
        {"SendProposalPanel", &OfferSystem::OpenSendProposalPanel},
        {"SendProposalPanelNonAR", &OfferSystem::OpenSendProposalPanelNonAR},
    };
    Begin(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        const std::string panel = Canvas() + c.panel;
        EXPECT_FALSE(Shows(panel));
        (Offer()->*c.open)();
        EXPECT_TRUE(Shows(panel));
        Click(std::string(c.panel) + "/CloseButton");
        EXPECT_FALSE(Shows(panel));
    }
    Offer()->ExistingUserWarningPanel->SetActive(true);
    Click("ExistingUserWarningPanel/CloseExistingUserButton");
    EXPECT_FALSE(Shows(Canvas() + "ExistingUserWarningPanel"));
}

}  // namespace

namespace {

using platform::Decimal;

class ProposalTotalsTest : public ProposalFlowsTest {
protected:
    void Designer() {
        Assets::ModuleConfiguration::OFFER_Scene = false;
        engine_->Scenes().LoadScene("Non_AR_Morvela");
        Step(3);
        if (platform::GameObject* sketch = platform::UiDriver::Resolve("InGameUI/SketchAppartment")) sketch->SetActive(false);
        Step(2);
    }
    // A placed product at an exact price (a guest placement: no refresh changes it).
    static void PlaceAt(const std::string& name, const char* price, std::int32_t productId) {
        ObjectProperties* r = Place("", name);
        r->GuestUser = true;
        r->Price = Decimal::Parse(price);
        r->ProductId = productId;
        r->currencyCode = "TRY";
    }
    static Decimal Amount(const json& record, const char* key) {
        return record.contains(key) ? Decimal::Parse(record[key].dump()) : Decimal();
    }
};

// Whatever the prices, counts and discounts, a line's total is its rounded unit price times
// its count, so a proposal saved and opened again shows the very totals it was saved with.
TEST_F(ProposalTotalsTest, SavedProposalsReopenWithExactlyTheTotalsTheyWereSavedWith) {
    Begin(false);
    struct Line {
        const char* price;
        std::int32_t productId;
        const char* count;
        const char* discount;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        const char* global;
        bool amount;
        const char* firstSales;  // the first line's saved unit price after its discount
        const char* firstTotal;
        const char* grandText;
    };
    const std::string form = "InGameUI/OfferPanel/OfferFormPanel/";
    for (const Case& k :
         {Case{"a third off a hundred", {{"33.33", 1001, "3", "10"}}, "", false, "30.00", "90.00", "90,00 TRY"},
          Case{"a thousand of a million",
               {{"1234567.89", 1011, "1000", "12,5"}, {"0.01", 1003, "1000", ""}},
               "7,5",
               false,
               "1080246.90",
               "1080246900.00",
               "1.080.246.909,25 TRY"},
          Case{"full discount and an amount",
               {{"999999.99", 1007, "7", "33,33"}, {"19.99", 1008, "1000", "100"}, {"4750.5", 1009, "3", ""}},
               "1000,5",
               true,
               "666699.99",
               "4666899.93",
               "4.680.150,93 TRY"}}) {
        SCOPED_TRACE(k.name);
        Designer();
        for (size_t i = 0; i < k.lines.size(); ++i) PlaceAt("L" + std::to_string(i), k.lines[i].price, k.lines[i].productId);
        Step(2);
        OpenOffer(k.lines.size());
        for (size_t i = 0; i < k.lines.size(); ++i) {
            TypeInto("L" + std::to_string(i), "OfferObjectCountText", k.lines[i].count);
            if (*k.lines[i].discount) TypeInto("L" + std::to_string(i), "OfferObjectDiscount", k.lines[i].discount);
        }
        if (*k.global) {
            ASSERT_TRUE(ui_->Click(form + "DiscountButton").ok);
            if (k.amount) {
                ASSERT_TRUE(ui_->Click(form + "ChangeDiscountType").ok);
            }
            ASSERT_TRUE(ui_->Type(form + "DiscountAmountText", k.global).ok);
            Step(2);
        }
        const std::string subtotalText = TextAt(form + "OfferTotalPriceText");
        const std::string grandText = TextAt(form + "DiscountedPriceText");
        EXPECT_EQ(grandText, k.grandText);

        Server().ClearRequests();
        Offer()->CurrentCustomerID = "1001";
        Offer()->SaveProposal();
        ASSERT_TRUE(WaitMessage("Teklif kaydedildi."));
        ASSERT_TRUE(Idle());
        auto adds = Bodies("/api/Proposal/add");
        ASSERT_EQ(adds.size(), 1u);
        const json body = adds[0];
        ASSERT_EQ(body["ProposalItems"].size(), k.lines.size());
        Decimal sum;
        for (const json& item : body["ProposalItems"]) {
            Decimal sales = Amount(item, "SalesPrice"), price = Amount(item, "Price");
            const bool discounted = !sales.IsZero() && sales != price;
            const Decimal unit = discounted ? sales : (Amount(item, "TotalPrice").IsZero() ? Decimal() : price);
            EXPECT_EQ(Amount(item, "TotalPrice"), unit * Decimal(item["Quantity"].get<int>())) << item.dump();
            sum += Amount(item, "TotalPrice");
        }
        EXPECT_EQ(Amount(body["ProposalItems"][0], "SalesPrice"), Decimal::Parse(k.firstSales));
        EXPECT_EQ(Amount(body["ProposalItems"][0], "TotalPrice"), Decimal::Parse(k.firstTotal));
        EXPECT_EQ(Amount(body, "TotalPrice"), sum);
        EXPECT_EQ(OfferSystem::Money(Amount(body, "TotalPrice"), "TRY"), subtotalText);
        EXPECT_EQ(OfferSystem::Money(Amount(body, "TotalSalesPrice"), "TRY"), grandText);

        // Opened again from the saved proposal.
        RepositoryState& s = Store();
        s.Proposal = true;
        s.ProposalID = Offer()->ProposalID;
        Assets::ModuleConfiguration::OFFER_Scene = true;
        engine_->Scenes().LoadScene("OfferScene");
        Step(2);
        ASSERT_TRUE(Until([&] {
            return Offer() && Offer()->LoadedProposal && Offer()->Lines().size() == k.lines.size() &&
                   !Shows("InGameUI/SearchMessagePanel") && !Offer()->DiscountedPriceText->text.empty();
        }));
        Step(3);
        auto lines = Offer()->Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            const json& saved = body["ProposalItems"][i];
            EXPECT_EQ(lines[i]->Quantity, saved["Quantity"].get<int>()) << i;
            EXPECT_EQ(lines[i]->TotalPrice, Amount(saved, "TotalPrice")) << i;
            EXPECT_EQ(offercards::TextOf(lines[i]->gameObject(), "OfferCountyPriceText"),
                      OfferSystem::Money(Amount(saved, "TotalPrice"), "TRY"))
                << i;
        }
        auto subtotal = [] { return platform::GameObject::Find("OfferTotalPriceText")->GetComponent<platform::Text>()->text; };
        EXPECT_EQ(subtotal(), subtotalText);
        EXPECT_EQ(Offer()->DiscountedPriceText->text, grandText);
        // A change that changes nothing keeps the lines' sum.
        platform::GameObject* first = lines[0]->gameObject();
        auto typed = ui_->Type(std::string(kLines) + "/" + first->name() + "/OfferObjectCountText",
                               std::to_string(lines[0]->Quantity));
        ASSERT_TRUE(typed.ok) << typed.message;
        Step(2);
        EXPECT_EQ(subtotal(), subtotalText);
    }
}

}  // namespace

namespace {

// The room changed after the offer was last opened: the save and the mail list the
// products placed now, not the lines of the last opened offer.
TEST_F(ProposalTotalsTest, SaveAndMailAreMadeFromTheRoomAsItIsNow) {
    Begin(false);
    Place("SHP-001", "Sehpa");
    Step(2);
    OpenOffer(1);
    Click("OfferPanel/OfferFormPanel/CloseOfferButton");
    platform::Object::Destroy(platform::GameObject::Find("SHP-001"));
    Place("MSA-001", "Masa");
    Step(2);
    Offer()->CurrentCustomerID = "1001";
    Offer()->SaveProposal();
    ASSERT_TRUE(WaitMessage("Teklif kaydedildi."));
    ASSERT_TRUE(Idle());
    auto adds = Bodies("/api/Proposal/add");
    ASSERT_EQ(adds.size(), 1u);
    ASSERT_EQ(adds[0]["ProposalItems"].size(), 1u);
    EXPECT_EQ(adds[0]["ProposalItems"][0]["ProductId"], 1007);
    EXPECT_EQ(adds[0]["TotalPrice"].dump(), "12500");

    // A grouped product placed since: each member has its line in the mail.
    auto* group = Place("GRP-001", "Grup");
    group->GroupedObject = true;
    group->GroupedObjects = std::vector<std::string>{"SND-001", "KLT-001"};
    Step(2);
    ASSERT_TRUE(Offer()->LinesStale());
    platform::GameObject::Find("SCRIPTS")->GetComponent<GUIScript>()->SendMailOffer();
    auto* mail = platform::GameObject::Find("SCRIPTS")->GetComponent<myEmailTemplateStringOffer>();
    ASSERT_TRUE(Until([&] {
        mail = platform::GameObject::Find("SCRIPTS")->GetComponent<myEmailTemplateStringOffer>();
        return mail && !mail->myMailTemplate.empty();
    }));
    for (const char* part : {"Masa", "Sandalye", "Kadife Koltuk", "12.500,00 TRY", "24.999,90 TRY"})
        EXPECT_NE(mail->myMailTemplate.find(part), std::string::npos) << part;
    EXPECT_EQ(mail->myMailTemplate.find("Sehpa"), std::string::npos);
    EXPECT_FALSE(Offer()->LinesStale());
}

// An end user's proposal carries the total it was shown, though no global discount applies.
TEST_F(ProposalTotalsTest, EndUserProposalCarriesItsTotal) {
    Begin(false);
    Store().User = true;
    Place("SHP-001", "Sehpa");
    Place("MSA-001", "Masa");
    Step(2);
    OpenOffer(2);
    Offer()->CurrentCustomerID = "1001";
    Offer()->SaveProposal();
    ASSERT_TRUE(WaitMessage("Teklif kaydedildi."));
    ASSERT_TRUE(Idle());
    auto adds = Bodies("/api/Proposal/add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]["TotalPrice"].dump(), "17250.5");
    EXPECT_EQ(adds[0]["TotalSalesPrice"].dump(), "17250.5");
}

}  // namespace

namespace {

// Every refused save says why and then takes its panel down; nothing is sent, and in the
// designer a refused proposal makes no quick project either.
TEST_F(ProposalFlowsTest, RefusedSavesSayWhyAndTakeTheirPanelDown) {
    Begin(true);
    StartRoutineOn(Offer()->AddObjectWithCode("KLT-001"));
    StartRoutineOn(Offer()->AddObjectWithCode("KTP-001"));
    ASSERT_TRUE(Until([&] { return Offer()->Lines().size() == 2; }));
    struct Case {
        const char* name;
        std::function<void()> start;
        const char* message;
    };
    OfferSystem::AnonymousCustomerEmail = "";
    for (const Case& k : {Case{"several currencies",
                               [&] {
                                   Offer()->CurrentCustomerID = "1001";
                                   Offer()->SaveProposal();
                               },
                               "Teklifte birden fazla para birimi var"},
                          Case{"no customer",
                               [&] {
                                   Offer()->CurrentCustomerID.reset();
                                   Offer()->SaveProposal();
                               },
                               "Teklif oluşturulamadı."},
                          Case{"anonymous without an address",
                               [&] {
                                   Click("SaveProposalButton");
                                   Click(std::string(kForm) + "/AnonymousButton");
                               },
                               "Teklif oluşturulamadı."},
                          Case{"failed customer lookup", [&] {
                                   Click("SaveProposalButton");
                                   Type("MailAddress", "yeni@ornek.com");
                                   Server().ScriptFault("/api/customer/FindByEmail/", {.status = 500, .body = "{}", .times = 1});
                                   Click(std::string(kForm) + "/NewCustomerButton");
                               },
                               "Müşteri bilgisi alınamadı"}}) {
        SCOPED_TRACE(k.name);
        Server().ClearRequests();
        k.start();
        ASSERT_TRUE(WaitMessage(k.message)) << Msg();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(RequestsTo("/api/Proposal/add"), 0u);
        if (Shows(Canvas() + "SavePanel")) Click("SavePanel/CloseSaveButton");
    }
}

// Replies of a backend that misbehaves to a create.
struct BadCreateReply {
    const char* name;
    devserver::Fault fault;
};
const BadCreateReply kBadCreateReplies[] = {
    {"an HTML page with status 200", {.status = 200, .body = "<html>Bakım</html>", .contentType = "text/html"}},
    {"an error envelope inside 200, with a record",
     {.status = 200, .body = R"({"StatusCode":"409","ErrorMessage":"Kayıt yapılamadı","Result":{"Id":"1077"}})"}},
    {"a success envelope with a record without an id", {.status = 200, .body = R"({"StatusCode":200,"Result":{}})"}},
    {"an empty reply", {.status = 200, .body = ""}},
    {"500", {.status = 500, .body = R"({"Result":null,"ErrorMessage":"down"})"}},
};

// The offer screen's customer create counts only a reply that names the stored customer;
// otherwise it ends in its own message and no proposal goes out.
TEST_F(ProposalFlowsTest, ACustomerIsMadeOnlyFromAReplyThatNamesTheStoredCustomer) {
    Begin(true);
    StartRoutineOn(Offer()->AddObjectWithCode("KLT-001"));
    ASSERT_TRUE(Until([&] { return Offer()->Lines().size() == 1; }));
    for (const auto& c : kBadCreateReplies) {
        SCOPED_TRACE(c.name);
        Server().ClearRequests();
        Server().ScriptFault("/api/customer/add/", c.fault);
        if (!Shows(Canvas() + "SavePanel")) Click("SaveProposalButton");
        Type("Firstname", "Deniz");
        Type("MailAddress", "deniz@ornek.com.tr");
        Type("PhoneNumber", "05321234567");
        Click(std::string(kForm) + "/NewCustomerButton");
        ASSERT_TRUE(WaitMessage("Müşteri oluşturulamadı.")) << Msg();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(RequestsTo("/api/customer/add"), 1u);
        EXPECT_EQ(RequestsTo("/api/Proposal/add"), 0u);
        EXPECT_FALSE(Offer()->CurrentCustomerID.has_value());
        Server().ClearFaults();
    }
}

// The designer's quick project counts only a reply that names the stored project; otherwise
// the staff refusal shows, no room is asked for and the earlier selection stays.
TEST_F(ProposalFlowsTest, AQuickProjectIsMadeOnlyFromAReplyThatNamesTheStoredProject) {
    Begin(false, false);
    RepositoryState& s = Store();
    auto before = std::make_shared<ZAV::Data::ProjectVM>();
    before->Id = 77;
    for (const auto& c : kBadCreateReplies) {
        SCOPED_TRACE(c.name);
        s.SelectedProject = before;
        Server().ClearRequests();
        Server().ScriptFault("/api/Projects/AddQuick/", c.fault);
        if (!Shows("InGameUI/SavePanel")) Click("SaveProjectButton");
        Type("Firstname", "Ece");
        Type("MailAddress", "ece@ornek.com");
        Type("PhoneNumber", "05321234567");
        Offer()->CreateProject();
        ASSERT_TRUE(WaitMessage("Proje oluşturulamadı. Admin mail adresinize proje oluşturamazsınız")) << Msg();
        ASSERT_TRUE(Until([&] { return !Shows("InGameUI/SaveMaskPanel"); }));
        EXPECT_EQ(RequestsTo("/api/Projects/AddRoom"), 0u);
        EXPECT_EQ(s.SelectedProject, before);
        Server().ClearFaults();
    }
}

TEST_F(ProposalFlowsTest, DesignerQuickProjectOfARefusedProposalMakesNothing) {
    Begin(false, false);
    Place("KLT-001");
    Place("KTP-001");
    Step(2);
    OpenOffer(2);
    Click("OfferPanel/OfferFormPanel/CloseOfferButton");
    Click("SaveProjectButton");
    Type("Firstname", "Ece");
    Type("MailAddress", "ece@ornek.com");
    Click(std::string(kForm) + "/NewCustomerSaveButton");
    ASSERT_TRUE(WaitMessage("Teklifte birden fazla para birimi var")) << Msg();
    ASSERT_TRUE(Idle());
    for (const char* path : {"/api/Projects/AddQuick", "/api/Projects/AddRoom", "/api/Projects/AddRoomDesign", "/api/Proposal/add"})
        EXPECT_EQ(RequestsTo(path), 0u) << path;
    EXPECT_FALSE(Store().Project);
}

}  // namespace

namespace {

// The quick project's address check takes letters of every script.
TEST_F(ProposalFlowsTest, QuickProjectAddressCheckTakesLettersOfEveryScript) {
    Begin(false, false);
    struct Case {
        const char* mail;
        bool ok;
    };
    for (const Case& k : {Case{"çağla.öztürk@firma.com", true}, Case{"ayse@şirket.com.tr", true},
                          Case{"Øystein-Ås@døme.no", true}, Case{"a@b.comm", false}, Case{"çağla@firma", false},
                          Case{"iki@@firma.com", false}}) {
        SCOPED_TRACE(k.mail);
        Server().ClearRequests();
        if (!Shows("InGameUI/SavePanel")) Click("SaveProjectButton");
        Type("Firstname", "Çağla");
        Type("MailAddress", k.mail);
        Type("PhoneNumber", "05321234567");
        Offer()->CreateProject();
        if (k.ok) {
            ASSERT_TRUE(Until([&] { return RequestsTo("/api/Projects/AddQuick") == 1; }));
            ASSERT_TRUE(Idle());
            EXPECT_EQ(Bodies("/api/Projects/AddQuick").at(0)["CustomerMail"], k.mail);
        } else {
            ASSERT_TRUE(WaitMessage("Geçersiz mail adresi")) << Msg();
            EXPECT_EQ(RequestsTo("/api/Projects/AddQuick"), 0u);
        }
        Store().Project = false;
    }
}

}  // namespace

namespace {

// Staff whose project is refused see the red message for 3 s (the Turkish one smaller),
// then the panel as it was and the save dialog again.
class StaffProjectRefusalTest : public ProposalFlowsTest {
protected:
    void Run(const char* lang, const char* message, int fontDuring, int fontAfter) {
        Begin(false, false);
        platform::StoredSettings::Instance().SetString("Dil", lang);
        if (!Shows("InGameUI/SavePanel")) Click("SaveProjectButton");
        Type("MailAddress", "ece@ornek.com");
        Type("PhoneNumber", "05321234567");
        Server().ScriptFault("/api/Projects/AddQuick/", {.status = 500, .body = "{}", .times = 1});
        Offer()->CreateProject();
        ASSERT_TRUE(WaitMessage(message)) << Msg();
        auto* image = Offer()->ErrorMessagePanel->GetComponent<platform::Image>();
        EXPECT_EQ(image->color, platform::Color(1, 0, 0, 1));
        EXPECT_EQ(Offer()->ErrorMessages->fontSize, fontDuring);
        RunFor(2.8);
        EXPECT_EQ(image->color, platform::Color(1, 0, 0, 1));
        ASSERT_TRUE(Until([&] { return !Shows("InGameUI/SaveMaskPanel"); }));
        EXPECT_EQ(image->color, platform::Color::white());
        EXPECT_EQ(Offer()->ErrorMessages->fontSize, fontAfter);
        EXPECT_TRUE(Shows("InGameUI/SavePanel/CreateCustomerPanel"));
    }
};

TEST_F(StaffProjectRefusalTest, InTurkishRedAndSmallForThreeSecondsThenWhiteAtTwelve) {
    Run("TR", "Proje oluşturulamadı. Admin mail adresinize proje oluşturamazsınız", 10, 12);
}

TEST_F(StaffProjectRefusalTest, InEnglishRedForThreeSecondsThenWhite) { Run("EN", "Creating Project Failed !", 26, 26); }

}  // namespace

namespace {

// The save for the typed customer, the connection notice and the PDF buttons, against the
// devserver and, for the failures, a backend that refuses or is down.
class SalesOperationsTest : public ProposalFlowsTest {
protected:
    // The backend on a loopback port where nothing listens, as when the store is offline.
    void Unplug() { Backend("http://127.0.0.1:" + std::to_string(testsupport::UnusedPort())); }
    void Replug() { Backend(Server().BaseUrl()); }
    static void Backend(const std::string& url) {
        app::AppConfiguration config = app::AppConfiguration::Current();
        config.backendPresets[static_cast<std::size_t>(ZAV::Integration::ZAV_URL::UrlType::Development)] = url;
        app::AppConfiguration::Install(config);
    }
    // The save dialog's customer form, opened by the designer's proposal button.
    void OpenCustomerForm(const std::string& mail) {
        if (!Shows(Canvas() + kForm)) Click("ProposalButton");
        ASSERT_TRUE(Shows(Canvas() + kForm));
        Type("Firstname", "Ece");
        Type("Lastname", "Demir");
        Type("MailAddress", mail);
        Type("PhoneNumber", "05321234567");
    }
    // Presses the list's PDF button; true when the routine ended with its message down.
    bool PressPdf() {
        auto r = ui_->Click(Canvas() + kList + "/ProposalPdfButton");
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_EQ(Msg(), "Teklif PDF'i hazırlanıyor.");
        EXPECT_TRUE(Shows(Canvas() + "ErrorMessagePanel"));
        return Idle();
    }
    // The screen's PDF button (the designer's is the non-AR one) opens the PDF of the
    // proposal whose card was pressed; refused or unreachable, it opens nothing.
    void PdfButtonOpensThePressedProposal(bool offerScreen) {
        Begin(offerScreen, !offerScreen);
        if (offerScreen) {
            // A known address lists the customer's proposals.
            Click("SaveProposalButton");
            Type("MailAddress", "can.ozturk@example.test");
            Click(std::string(kForm) + "/NewCustomerButton");
        } else {
            Store().SelectedProject = std::make_shared<ZAV::Data::ProjectVM>();
            Store().SelectedProject->CustomerId = "1001";
            Click("ProposalButton");
        }
        ASSERT_TRUE(Until([&] { return Shows(Canvas() + kList + "/ProposalContent/ProposalCard"); }));
        // The designer's list leaves its message up until the next routine.
        if (offerScreen) {
            ASSERT_TRUE(Idle());
        }
        Click(std::string(kList) + "/ProposalContent/ProposalCard/BackGround");
        ASSERT_TRUE(Idle());
        const int id = Offer()->ProposalID;
        ASSERT_EQ(id, 6001);
        auto& device = platform::Device::Current();
        const size_t opened = device.openedUrls().size();

        Server().ClearRequests();
        ASSERT_TRUE(PressPdf());
        const std::string pdf = Server().BaseUrl() + "/files/proposals/" + std::to_string(id) + ".pdf";
        ASSERT_EQ(device.openedUrls().size(), opened + 1);
        EXPECT_EQ(device.openedUrls().back(), pdf);
        const auto asked = BackendRequests();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].path, "/api/proposal/GetProposalPDF/");
        EXPECT_EQ(asked[0].query, "id=" + std::to_string(id));

        // Refused by the backend, and with the backend down: nothing opened, the message gone.
        Server().ScriptFault("/api/proposal/GetProposalPDF", {.status = 500, .body = "{}", .times = 1});
        ASSERT_TRUE(PressPdf());
        Unplug();
        ASSERT_TRUE(PressPdf());
        Replug();
        EXPECT_EQ(device.openedUrls().size(), opened + 1);
    }
};

TEST_F(SalesOperationsTest, OfferScreensPdfButtonOpensThePressedProposalsPdf) { PdfButtonOpensThePressedProposal(true); }

TEST_F(SalesOperationsTest, DesignersNonArPdfButtonOpensThePressedProposalsPdf) { PdfButtonOpensThePressedProposal(false); }

// The save for the customer typed into the designer's form: a new customer is created and
// the proposal saved for it; a known address is only taken; a refused creation and a
// backend that is down stop with their message, take the panels down and save nothing.
TEST_F(SalesOperationsTest, CustomerDesignSaveCreatesTheTypedCustomerTakesAKnownOneAndStopsOnFailures) {
    Begin(false);
    Place("SHP-001", "Sehpa");
    Step(2);
    OpenOffer(1);
    Click("OfferPanel/OfferFormPanel/CloseOfferButton");
    Server().ClearRequests();

    // A new address: looked up, created, the proposal saved for the new customer.
    ASSERT_NO_FATAL_FAILURE(OpenCustomerForm("ece.demir@ornek.com.tr"));
    Offer()->CreateCustomerDesign();
    EXPECT_EQ(Msg(), "Kayıtlı müşteriler kontrol ediliyor.");
    ASSERT_TRUE(WaitMessage("Teklif kaydedildi.")) << Msg();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(RequestsTo("/api/customer/FindByEmail/"), 1u);
    auto customers = Bodies("/api/customer/add");
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0], json::parse(R"({"FirstName":"Ece","LastName":"Demir","Email":"ece.demir@ornek.com.tr",
        "Phone":"05321234567","PhoneMobile":"05321234567","Lang":"TR"})"));
    const std::string made = Server().State()["Customers"].back()["Id"].get<std::string>();
    auto adds = Bodies("/api/Proposal/add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]["CustomerId"], made);
    // The save for the typed customer is the offer screen's own.
    EXPECT_EQ(adds[0]["Title"], "Lirvo Teklif");
    ASSERT_EQ(adds[0]["ProposalItems"].size(), 1u);
    EXPECT_EQ(adds[0]["ProposalItems"][0]["ProductId"], 1003);
    EXPECT_EQ(Offer()->ProposalID, StoredProposals().back()["Id"].get<int>());
    EXPECT_TRUE(Offer()->SendMailButton->activeSelf());

    // The same address: the customer is taken, nothing is created or saved.
    Server().ClearRequests();
    ASSERT_NO_FATAL_FAILURE(OpenCustomerForm("ece.demir@ornek.com.tr"));
    Offer()->CreateCustomerDesign();
    ASSERT_TRUE(WaitMessage("Kayıtlı müşteri bulundu.")) << Msg();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Offer()->CurrentCustomerID.value_or(""), made);
    EXPECT_EQ(RequestsTo("/api/customer/add") + RequestsTo("/api/Proposal/add"), 0u);
    EXPECT_EQ(Offer()->ProposalID, 0) << "the earlier customer's proposal stays named for a mail";

    // The creation refused: its message for 1.5 s, then the dialog and the message gone.
    Server().ClearRequests();
    ASSERT_NO_FATAL_FAILURE(OpenCustomerForm("yeni@ornek.com"));
    Server().ScriptFault("/api/customer/add", {.status = 500, .body = "{}", .times = 1});
    Offer()->CreateCustomerDesign();
    ASSERT_TRUE(WaitMessage("Müşteri oluşturulamadı.")) << Msg();
    RunFor(1.3);
    EXPECT_TRUE(Shows(Canvas() + "ErrorMessagePanel"));
    ASSERT_TRUE(Until([&] { return !Shows(Canvas() + "ErrorMessagePanel"); }));
    EXPECT_FALSE(Shows(Canvas() + "SavePanel"));
    EXPECT_FALSE(Shows(Canvas() + kForm));
    EXPECT_EQ(RequestsTo("/api/customer/add"), 1u);
    EXPECT_EQ(RequestsTo("/api/Proposal/add"), 0u);

    // The backend down: the lookup fails, said so, and nothing follows.
    ASSERT_NO_FATAL_FAILURE(OpenCustomerForm("baska@ornek.com"));
    const size_t proposals = StoredProposals().size();
    Unplug();
    Offer()->CreateCustomerDesign();
    ASSERT_TRUE(WaitMessage("Müşteri bilgisi alınamadı")) << Msg();
    ASSERT_TRUE(Idle());
    Replug();
    EXPECT_FALSE(Offer()->CurrentCustomerID.has_value());
    EXPECT_EQ(Offer()->ProposalID, 0);
    EXPECT_FALSE(Offer()->SendMailButton->activeSelf());
    EXPECT_EQ(StoredProposals().size(), proposals);
}

// The connection notice shows for a second in the screen's language: Turkish, English, and
// Turkish when the screen has no language object (whatever the stored setting says).
TEST_F(SalesOperationsTest, NoInternetNoticeShowsForASecondInTheScreensLanguage) {
    struct Case {
        const char* name;
        const char* language;  // nullptr: no language object
        const char* text;
    };
    const Case cases[] = {
        {"Turkish", "TR", "İnternet Bağlantısı Bulunamadı."},
        {"English", "EN", "No Internet Connection."},
        {"no language object", nullptr, "İnternet Bağlantısı Bulunamadı."},
    };
    Begin(true);
    platform::StoredSettings::Instance().SetString("Dil", "EN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GameObject* package = platform::GameObject::Find("SCRIPTS/TranslationPackage");
        if (c.language) {
            ASSERT_NE(package, nullptr);
            package->GetComponent<Localization>()->DefaultLanguage = c.language;
        } else if (package) {
            platform::Object::Destroy(package);
            Step(1);
        }
        Offer()->NoInternetConnection();
        EXPECT_EQ(Message(), c.text);
        RunFor(0.9);
        EXPECT_EQ(Message(), c.text);
        RunFor(0.2);
        EXPECT_FALSE(Shows("InGameUI/SearchMessagePanel"));
    }
}

}  // namespace
