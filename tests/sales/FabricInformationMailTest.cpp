// The design screen's fabric information of the selected product and its two mail forms,
// driven through the UI driver: the fabric list read from the catalog's texture cards,
// the panel's texts, and the mails received by a real local SMTP server, with
// "sending" shown first and then the server's real outcome.
#include <gtest/gtest.h>

#include "backend/AppConfiguration.h"
#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/mail/SmtpClient.h"
#include "platform/render/Renderer.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/Resources.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "products/TexturesOnMyObjectScript.h"
#include "products/TouchControl.h"
#include "sales/AdvancedMailExtension.h"
#include "scenes/SceneBuilding.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/FurnishedRoomFixture.h"
#include "tests/support/SmtpServerFixture.h"

using platform::GameObject;
using testsupport::LocalSmtpServer;

namespace {

// Each call makes a new texture, so a part and a card never share one object and can only be
// matched by the picture's name.
std::shared_ptr<platform::Texture2D> Named(const std::string& name) {
    auto t = std::make_shared<platform::Texture2D>(2, 2);
    t->name = name;
    return t;
}

// Puts a sofa with known pictures into the furnished room and hangs matching cards in the catalog.
// A test then selects the sofa, opens its fabric panel and, for the mail tests, calls MailServer
// before pressing the send button. The configuration and the credential store are shared by the
// whole process, so both are saved in SetUp and put back in TearDown.
class FabricInformationTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    // The base fixture comes first, since the room, the catalog and the temporary folder used
    // below are its work.
    void SetUp() override {
        FurnishedRoomFixture::SetUp();
        platform::Resources::SetFolder(std::filesystem::path(MORVELA_BINARY_DIR) / "app/main/resources");
        savedConfig_ = app::AppConfiguration::Current();
        // ReplaceInstance hands back the store that was in place. The new one writes to a file in
        // the temporary folder, so test passwords never reach the real store.
        savedStore_ = platform::CredentialStore::ReplaceInstance(
            std::make_shared<platform::CredentialStore>(temp_.Path() / "credentials.txt"));
        sofa_ = Place("koltuk_01", "KLT-001", FloorCentre().x - 1, FloorCentre().z, {"KRT-100", "KRT-200"});
        ASSERT_NE(sofa_, nullptr);
        // Tests start with nothing selected; the one about the offer relies on it.
        Touch()->DeselectObject();
        Step(2);
        // The sofa's parts: linen on the seat and the left arm, velvet on the back, the
        // rest without a picture.
        const std::pair<const char*, const char*> looks[] = {{"Govde", "keten_bej"},     {"Arkalik", "kadife_lacivert"},
                                                              {"Kolcak_Sol", "keten_bej"}, {"Kolcak_Sag", ""},
                                                              {"Ayak_1", ""}, {"Ayak_2", ""}, {"Ayak_3", ""}, {"Ayak_4", ""}};
        // Parts are looked up by name, inactive ones included. An empty picture name clears the
        // texture, so such a part has nothing to match a card with.
        for (const auto& [part, texture] : looks) {
            platform::Renderer* found = nullptr;
            for (auto* r : sofa_->GetComponentsInChildren<platform::Renderer>(true))
                if (r->gameObject()->name() == part) found = r;
            ASSERT_NE(found, nullptr) << part;
            found->material()->SetMainTexture(*texture ? Named(texture) : nullptr);
        }
        // The order of the parts decides the order of the listed fabrics, so it is pinned here. If
        // the model changes, this fails first and explains a different brand order later.
        std::vector<std::string> order;
        for (auto* r : sofa_->GetComponentsInChildren<platform::Renderer>(true)) order.push_back(r->gameObject()->name());
        ASSERT_EQ(order, (std::vector<std::string>{"Govde", "Arkalik", "Kolcak_Sol", "Kolcak_Sag", "Ayak_1", "Ayak_2",
                                                   "Ayak_3", "Ayak_4"}));
        // The catalog's texture cards: two carry the linen's picture, one the velvet,
        // one a wood nothing on the sofa shows.
        Card("KTN-BEJ", "keten_bej", "Ev <b>Tekstil</b> & Co", "https://ornek.test/kumas?a=1&b=2");
        Card("KTN-BEJ-2", "keten_bej", "İkinci Kartela", "https://ornek.test/ikinci");
        // The page address is deliberately no web address: the mail has to list this card without
        // passing the address on.
        Card("KDF-LACIVERT", "kadife_lacivert", "Kadife Evi", "javascript:alert(1)");
        Card("CEVIZ", "ceviz", "Ahşap", "");
    }
    // The saved state goes back before the base fixture tears down, so later tests see the
    // original configuration and store.
    void TearDown() override {
        app::AppConfiguration::Install(savedConfig_);
        platform::CredentialStore::ReplaceInstance(savedStore_);
        FurnishedRoomFixture::TearDown();
    }

    // Fills in the card's fields directly, without a catalog download. The card has to hang under
    // the texture content object, where the catalog keeps its cards.
    void Card(const std::string& code, const std::string& picture, const std::string& brand, const std::string& page) {
        auto* catalog = GameObject::Find("SCRIPTS")->GetComponent<CatalogActivationSystem>();
        GameObject* card = scenes::ui::MakeRect(catalog->textureContentGO.get(), "Card " + code, {0, 0, 100, 100});
        auto* r = card->AddComponent<TextureProperties>();
        r->kodu = code;
        r->dokuAdi = code + " adı";
        r->kumas = Named(picture);
        r->markaAdi = brand;
        r->Sezon = "2026";
        r->urunSayfaURL = page;
    }

    // A server of these options, the mail account pointed at it and the given password
    // in the device's credential store.
    void MailServer(LocalSmtpServer::Options options, const std::string& storedPassword, int port = 0) {
        // The new server is running before the old one is destroyed, so a test may call this
        // repeatedly, once per case. Messages received by the earlier server are gone afterwards.
        smtp_ = std::make_unique<LocalSmtpServer>(options);
        // Starts from the saved configuration each time, so settings from an earlier call do not
        // pile up.
        app::AppConfiguration c = savedConfig_;
        c.smtp.host = "127.0.0.1";
        // A given port replaces only the address the client uses. The server still runs on its own
        // port, so Received() can be asked even when the client was sent elsewhere.
        c.smtp.port = port ? port : smtp_->Port();
        c.smtp.enableSSL = true;
        c.smtp.user = options.user;
        // The local server's certificate is a throwaway one, so the client has to be told to
        // accept its issuer.
        c.smtp.caFile = testsupport::ThrowawayCertificate().cert.string();
        app::AppConfiguration::Install(c);
        // Installing resets the content address: the devserver's again.
        Assets::MorvelaConfiguration::SetBaseUrl(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
        // The connection check before a mail reads the content server's standard list.
        Assets::MorvelaConfiguration::SetDownloadLocation(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
        // This lands in the temporary store that SetUp installed. An empty password plays the
        // device on which none was saved.
        platform::CredentialStore::Instance().Set(SMTPServer::PasswordKey, storedPassword);
    }

    // Selects the sofa by pressing on it in the scene, as a user would, and then opens the panel.
    // The selection is checked in between because without one the same button opens the offer
    // instead.
    void SelectSofaAndOpenFabrics() {
        ASSERT_TRUE(Ui().Press(PointOf(sofa_)).ok);
        Step(2);
        ASSERT_EQ(Touch()->selectedObject.get(), sofa_);
        ASSERT_TRUE(Ui().Click("InGameUI/InfoTexturesInObjectButton").ok);
        Step(1);
    }

    // Leaves out references whose object has been destroyed, so the count is that of living items.
    // The raw pointers are good only until the panel closes.
    std::vector<GameObject*> Items() const {
        std::vector<GameObject*> out;
        for (auto& g : Listing()->textureObjects)
            if (g) out.push_back(g.get());
        return out;
    }
    static TexturesOnMyObjectScript* Listing() {
        return GameObject::Find("SCRIPTS")->GetComponent<TexturesOnMyObjectScript>();
    }
    // The named child must exist and carry a Text; the lookup is not checked.
    static std::string ChildText(GameObject* item, const char* child) {
        return item->transform()->Find(child)->gameObject()->GetComponent<platform::Text>()->text;
    }
    std::string Report(const char* panel = "InGameUI/mailsendreportPanel/MailReportText") {
        std::string text;
        platform::UiDriver::TextOf(platform::UiDriver::Resolve(panel), text);
        return text;
    }
    // Frames until the report leaves "sending", waiting on the mail worker in between.
    bool UntilSent(const char* panel = "InGameUI/mailsendreportPanel/MailReportText") {
        // Returns true as soon as the report is anything but "sending", which includes a report
        // that never got that far. Callers therefore check for "sending" first. The limit of 3000
        // rounds turns a stuck mail into a failed test instead of an endless wait.
        for (int i = 0; i < 3000; ++i) {
            if (Report(panel) != GUIScript::kMailSending) return true;
            // The web requests are waited on only when the mail worker was idle, because the
            // connection check runs before the mail does. The frame after it lets the screen pick
            // up the outcome.
            if (!platform::SmtpClient::WaitForActivity(5)) platform::WebRequests::WaitForActivity(5);
            Step(1);
        }
        return false;
    }
    // Sets the field's text directly instead of typing it through the UI driver, so odd addresses
    // can be entered as they are.
    void TypeRecipient(const std::string& to) {
        Gui()->toMailInputField->SetText(to);
    }

    GameObject* sofa_ = nullptr;
    // Null until a test calls MailServer; tests that send nothing run without a mail server.
    std::unique_ptr<LocalSmtpServer> smtp_;
    app::AppConfiguration savedConfig_;
    std::shared_ptr<platform::CredentialStore> savedStore_;
};

TEST_F(FabricInformationTest, TheInfoButtonListsEachFabricOfTheSelectedProductOncePerCard) {
    SelectSofaAndOpenFabrics();
    // The button's press left the sofa selected.
    EXPECT_EQ(Touch()->selectedObject.get(), sofa_);
    EXPECT_TRUE(Shows("InGameUI/ObjectsTexturesPanel"));
    // The linen of the seat is listed at the arm, its last part, after the velvet of the
    // back; two cards with the linen's picture give two items.
    std::vector<std::string> brands;
    // Brands identify the items here because each card was given a different one.
    for (GameObject* item : Items()) brands.push_back(ChildText(item, "BrandNameText"));
    EXPECT_EQ(brands, (std::vector<std::string>{"Kadife Evi", "Ev <b>Tekstil</b> & Co", "İkinci Kartela"}));
    ASSERT_EQ(Items().size(), 3u);
    EXPECT_EQ(ChildText(Items()[1], "SezonText"), "2026");
    EXPECT_EQ(Items()[1]->GetComponent<TextureDetailItemURL>()->TextureURL, "https://ornek.test/kumas?a=1&b=2");
    for (GameObject* item : Items()) EXPECT_EQ(item->transform()->parent()->gameObject()->name(), "SelectedObjectTexturesContent");
    EXPECT_EQ(platform::UiDriver::Resolve("InGameUI/ObjectsTexturesPanel/ObjDetailKoduText")->GetComponent<platform::Text>()->text,
              "KLT-001");
    EXPECT_FALSE(Listing()->zatenVar);

    // A second listing before the panel closes appends the same fabrics again.
    Listing()->ShowSelectedObjectTextures();
    // Three items from the button and three from this call; the listing does not clear the earlier
    // ones.
    EXPECT_EQ(Items().size(), 6u);

    // Closing destroys the items and empties the list.
    std::vector<platform::Ref<GameObject>> made(Listing()->textureObjects.begin(), Listing()->textureObjects.end());
    ASSERT_TRUE(Ui().Click("InGameUI/ObjectsTexturesPanel/CloseObjectsTexturesButton").ok);
    Step(1);
    EXPECT_FALSE(Shows("InGameUI/ObjectsTexturesPanel"));
    EXPECT_TRUE(Listing()->textureObjects.empty());
    for (auto& g : made) EXPECT_FALSE(g);
    EXPECT_EQ(Touch()->selectedObject.get(), sofa_);
}

// One button has two uses, and the selection decides between them. The empty list at the end shows
// that the fabric path was not taken at all.
TEST_F(FabricInformationTest, WithoutASelectionTheInfoButtonOpensTheOffer) {
    // The sofa is not meant for offers, so the offer display warns.
    sofa_->GetComponent<ObjectProperties>()->teklifeDahilEdilecekMi = false;
    ASSERT_TRUE(Ui().Click("InGameUI/InfoTexturesInObjectButton").ok);
    Step(2);
    EXPECT_TRUE(Shows("InGameUI/OfferWarningPanel"));
    EXPECT_FALSE(Shows("InGameUI/ObjectsTexturesPanel"));
    EXPECT_TRUE(Listing()->textureObjects.empty());
}

// Follows one mail from the typed address to the message the server stored. The brand and the page
// address contain markup characters, so the body shows whether catalog texts are escaped.
TEST_F(FabricInformationTest, TheFabricListReachesTheServerWithEscapedTextsAfterSending) {
    MailServer({}, LocalSmtpServer::Options{}.password);
    SelectSofaAndOpenFabrics();
    ASSERT_TRUE(Ui().Type("InGameUI/ObjectsTexturesPanel/toMailInputField", "musteri@ornek.test").ok);
    ASSERT_TRUE(Ui().Click("InGameUI/ObjectsTexturesPanel/SendMailButton").ok);
    // Read straight after the click, before UntilSent runs any frames.
    EXPECT_EQ(Report(), GUIScript::kMailSending);
    EXPECT_TRUE(smtp_->Received().empty()) << "sending is shown before the server has the message";
    ASSERT_TRUE(UntilSent());
    EXPECT_EQ(Report(), GUIScript::kMailSent);
    const auto received = smtp_->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].envelopeTo, std::vector<std::string>{"musteri@ornek.test"});
    EXPECT_EQ(received[0].Header("Subject"), "Kumaş Listeniz");
    const std::string html = received[0].Body();
    EXPECT_NE(html.find("Ev &lt;b&gt;Tekstil&lt;/b&gt; &amp; Co"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>Tekstil</b>"), std::string::npos);
    // Inside the quoted link target the ampersand is escaped too, so a=1&b=2 arrives as
    // a=1&amp;b=2.
    EXPECT_NE(html.find("\"https://ornek.test/kumas?a=1&amp;b=2\""), std::string::npos);
    // The velvet card loses only its link; its code is still expected in the list below.
    EXPECT_EQ(html.find("javascript:"), std::string::npos);
    for (const char* code : {"KTN-BEJ", "KTN-BEJ-2", "KDF-LACIVERT"}) EXPECT_NE(html.find(code), std::string::npos) << code;
    // No part of the sofa shows the wood, so its card must not be mailed.
    EXPECT_EQ(html.find("CEVIZ"), std::string::npos);
}

// Each failure first shows "sending" and then the failure in red, never the success.
TEST_F(FabricInformationTest, MailFailuresAreShownAsFailures) {
    struct Case {
        const char* name;
        bool starttls;
        const char* storedPassword;
        bool unreachable;
    };
    // Each case spoils one thing and leaves the others in order, so the failure has a single
    // cause.
    const Case cases[] = {
        {"a wrong password", true, "yanlis-parola", false},
        {"a server without STARTTLS", false, "smtp-test-pass", false},
        {"an unreachable server", true, "smtp-test-pass", true},
        {"no password on the device", true, "", false},
    };
    // Selected once for all cases; the fabric panel stays open while the servers change.
    SelectSofaAndOpenFabrics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case, so a switched-off STARTTLS does not carry over to the next
        // one.
        LocalSmtpServer::Options options;
        options.starttls = c.starttls;
        MailServer(options, c.storedPassword, c.unreachable ? testsupport::UnusedPort() : 0);
        TypeRecipient("musteri@ornek.test");
        ASSERT_TRUE(Ui().Click("InGameUI/ObjectsTexturesPanel/SendMailButton").ok);
        EXPECT_EQ(Report(), GUIScript::kMailSending);
        ASSERT_TRUE(UntilSent());
        // Only the beginning is compared, which leaves room for a reason after the fixed text.
        EXPECT_TRUE(Report().starts_with(GUIScript::kMailFailed)) << Report();
        auto* text = platform::UiDriver::Resolve("InGameUI/mailsendreportPanel/MailReportText")->GetComponent<platform::Text>();
        EXPECT_EQ(text->color, platform::Color(1, 0, 0, 1));
        // Without a message on the server, the reported failure is a real one and not a mail that
        // arrived after all.
        EXPECT_TRUE(smtp_->Received().empty());
        ASSERT_TRUE(Ui().Click("InGameUI/mailsendreportPanel/CloseMailReportButton").ok);
    }
}

TEST_F(FabricInformationTest, BadRecipientsAndAnEmptyListAreRefusedBeforeConnecting) {
    MailServer({}, LocalSmtpServer::Options{}.password);
    SelectSofaAndOpenFabrics();
    // Two addresses in one field, a line break that would begin another header, a display name, a
    // missing @ and an empty field: all get the same answer, since exactly one plain address is
    // accepted.
    for (const char* to : {"a@ornek.test, b@ornek.test", "a@ornek.test;b@ornek.test", "a@ornek.test\nBcc: b@ornek.test",
                           "Ali <a@ornek.test>", "ornek.test", ""}) {
        SCOPED_TRACE(to);
        TypeRecipient(to);
        ASSERT_TRUE(Ui().Click("InGameUI/ObjectsTexturesPanel/SendMailButton").ok);
        // Half a second of frames gives a mail started by mistake time to change the report or
        // reach the server.
        RunFor(0.5);
        EXPECT_EQ(Report(), GUIScript::kMailCheckAddress);
        ASSERT_TRUE(Ui().Click("InGameUI/mailsendreportPanel/CloseMailReportButton").ok);
    }
    // A product whose parts match no card lists nothing, and nothing is mailed.
    ASSERT_TRUE(Ui().Click("InGameUI/ObjectsTexturesPanel/CloseObjectsTexturesButton").ok);
    // Every part gets the unknown picture, also those that had none. The sofa is still selected,
    // so opening the panel again lists it anew.
    for (auto* r : sofa_->GetComponentsInChildren<platform::Renderer>(true)) r->material()->SetMainTexture(Named("bilinmeyen"));
    ASSERT_TRUE(Ui().Click("InGameUI/InfoTexturesInObjectButton").ok);
    Step(1);
    EXPECT_TRUE(Items().empty());
    // The address is a good one this time, so only the empty list can be the reason for the
    // refusal.
    TypeRecipient("musteri@ornek.test");
    ASSERT_TRUE(Ui().Click("InGameUI/ObjectsTexturesPanel/SendMailButton").ok);
    RunFor(0.5);
    EXPECT_EQ(Report(), GUIScript::kMailNoFabrics);
    // Covers the refused addresses as well, since the same server ran through the whole test.
    EXPECT_TRUE(smtp_->Received().empty());
}

}  // namespace
