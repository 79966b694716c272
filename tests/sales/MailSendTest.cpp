// Mail from the device end to end: the packaged account and templates, the password from
// the credential store, a real local SMTP server with STARTTLS and login.
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/AppConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"
#include "platform/ui/InputField.h"
#include "sales/AdvancedMailExtension.h"
#include "sales/MailBodies.h"
#include "tests/support/SmtpServerFixture.h"

using testsupport::LocalSmtpServer;

namespace {

// Points into the build tree through a macro the build must define, so these tests read the
// resource files the build produced.
const std::filesystem::path kBuiltResources = std::filesystem::path(MORVELA_BINARY_DIR) / "app/main/resources";

// The fixture shares its name with platform::MailSend, so inside it the send type has to be
// written with its namespace. SetUp already runs Prepare with default options. A test that needs
// another server calls Prepare again, and the guards in there make that repeatable.
class MailSend : public ::testing::Test {
protected:
    void SetUp() override { Prepare(LocalSmtpServer::Options{}); }

    // A server of these options, the configuration pointing the packaged account at it,
    // the password in a credential store of a fresh data folder.
    void Prepare(LocalSmtpServer::Options options) {
        // The old server goes first. Assigning the new one directly would construct it while the
        // old one is still running.
        server_.reset();
        server_ = std::make_unique<LocalSmtpServer>(options);
        // Saved only on the first call. A second Prepare in the same test would otherwise save the
        // test's own configuration, and TearDown would put that back.
        if (!savedConfig_) savedConfig_ = app::AppConfiguration::Current();
        // Starts from the defaults and not from the current configuration, so neither the host's
        // settings nor an earlier case's changed port carries over.
        app::AppConfiguration c = app::AppConfiguration::Defaults();
        c.smtp.host = "127.0.0.1";
        // The port is known only once the server exists, so the server has to be made before the
        // configuration is filled.
        c.smtp.port = server_->Port();
        c.smtp.enableSSL = true;
        c.smtp.user = options.user;
        c.smtp.caFile = testsupport::ThrowawayCertificate().cert.string();
        app::AppConfiguration::Install(c);
        auto store = std::make_shared<platform::CredentialStore>(temp_.Path() / "credentials.txt");
        // Stored under the key that getServer looks up. The same options feed the server and the
        // store, so login works unless a test overwrites the entry afterwards.
        store->Set(SMTPServer::PasswordKey, options.password);
        auto previous = platform::CredentialStore::ReplaceInstance(store);
        // The flag is separate because the previous store may itself be null. A null savedStore_
        // alone could not tell "nothing was there" from "not saved yet".
        if (!storeSaved_) savedStore_ = previous;
        storeSaved_ = true;
        // Set on every Prepare, because PlaceholdersAreReplacedInTheMapsOrder points the resources
        // at a folder of its own and TearDown does not reset it.
        platform::Resources::SetFolder(kBuiltResources);
    }

    void TearDown() override {
        // The optional is still empty if Prepare failed before it saved anything, and then there
        // is nothing to put back.
        if (savedConfig_) app::AppConfiguration::Install(*savedConfig_);
        platform::CredentialStore::ReplaceInstance(savedStore_);
    }

    // The design screen's objects the sender reads: the two recipient fields and the
    // two mail bodies on "SCRIPTS".
    void DesignScreen(const std::string& fabricRecipient, const std::string& offerRecipient) {
        auto field = [](const char* name, const std::string& text) {
            platform::GameObject::Create(name)->AddComponent<platform::InputField>()->SetText(text);
        };
        field("toMailInputField", fabricRecipient);
        field("toMailInputFieldOffer", offerRecipient);
        scripts_ = platform::GameObject::Create("SCRIPTS");
        fabric_ = scripts_->AddComponent<myEmailTemplateString>();
        offer_ = scripts_->AddComponent<myEmailTemplateStringOffer>();
    }

    // Steps the engine until the send is done and hands the same send back, so a call can be
    // wrapped in place. A timeout is only an EXPECT failure here. The caller's own check of
    // Succeeded() then decides whether the test goes on.
    std::shared_ptr<platform::MailSend> Finish(std::shared_ptr<platform::MailSend> send) {
        EXPECT_TRUE(testsupport::StepUntilDone(engine_, *send));
        return send;
    }

    // Members are destroyed in reverse order, so the server goes before the temporary folder, and
    // the engine goes last.
    platform::Engine engine_;
    testsupport::TempDir temp_;
    std::unique_ptr<LocalSmtpServer> server_;
    std::optional<app::AppConfiguration> savedConfig_;
    std::shared_ptr<platform::CredentialStore> savedStore_;
    bool storeSaved_ = false;
    // These three stay null until DesignScreen runs. Tests that pass the recipient and body
    // directly never set them.
    platform::GameObject* scripts_ = nullptr;
    myEmailTemplateString* fabric_ = nullptr;
    myEmailTemplateStringOffer* offer_ = nullptr;
};

}  // namespace

TEST_F(MailSend, FabricListReachesTheServerWithEscapedTexts) {
    // The blanks around the first address are deliberate: the envelope and the To header below
    // must hold it without them. The second address must not be used, because kind 1 takes the
    // fabric field.
    DesignScreen(" musteri@example.test ", "baska@example.test");
    FabricMailEntry e;
    e.textureName = "Keten 01";
    e.marka = "<b>Keten</b> & Co";
    e.seri = "Yaz \"24\"";
    e.dokuAdi = "Düz";
    e.kodu = "KT-01";
    e.renk = "Bej";
    e.tur = "%100 pamuk";
    e.aciklama = "280 gr";
    e.textureUrl = "https://katalog.example.test/urun?id=5&dil=tr";
    // A second entry whose name tries to close the src attribute and whose link is a script.
    // Everything else equals the first entry, so both rows go through the same template code.
    FabricMailEntry scripted = e;
    scripted.textureName = "x\" onerror=\"alert(1)";
    scripted.textureUrl = "javascript:alert(1)";
    fabric_->TextureImageServer = "http://gorsel.example.test/";
    // The body has to be calculated before sending, since sendMessage mails the text the component
    // holds at that moment.
    fabric_->CalculateMailTemp({e, scripted});

    platform::LogCapture log;
    // The third argument turns the log lines on, and the last picks the source: 1 for the fabric
    // field and body, 2 for the offer's.
    auto send = Finish(AdvancedMailExtension::sendMessage("NUVSmtpConf", "NUVMailTemp", true, 1));
    ASSERT_TRUE(send->Succeeded()) << send->Error();
    EXPECT_TRUE(log.HasLine("Got server"));
    EXPECT_TRUE(log.HasLine("Got template"));
    EXPECT_TRUE(log.HasLine("AdvancedMailExtension Message sent."));

    auto mails = server_->Received();
    ASSERT_EQ(mails.size(), 1u);
    const auto& m = mails[0];
    EXPECT_EQ(m.login, "magaza@morvela.test");
    EXPECT_EQ(m.envelopeTo, std::vector<std::string>{"musteri@example.test"});
    EXPECT_EQ(m.Header("To"), "musteri@example.test");
    EXPECT_EQ(m.Header("From"), "\"Quarlin Styler\" <bilgi@morvela.example>");
    EXPECT_EQ(m.Header("Subject"), "Kumaş Listeniz");
    EXPECT_EQ(m.Header("Content-Type"), "text/html; charset=utf-8");
    const std::string body = m.Body();
    // Compares the decoded body with the whole template, so a change to line ends, encoding or
    // length on the way would show, not just one in the parts checked below.
    EXPECT_EQ(body, fabric_->myMailTemplate);
    EXPECT_NE(body.find("Mobil Uygulama İçerisinde Hazırladığınız Kumaş Kombinasyonunu"), std::string::npos);
    EXPECT_NE(body.find("<b>Kumaş Adı :</b>&lt;b&gt;Keten&lt;/b&gt; &amp; Co"), std::string::npos);
    EXPECT_NE(body.find("<b>Seri : </b>Yaz &quot;24&quot;"), std::string::npos);
    // The percent sign must arrive unchanged: "%100" in a value is plain text, neither a format
    // nor a URL escape.
    EXPECT_NE(body.find("<b>kKompozisyon : </b>%100 pamuk"), std::string::npos);
    // Names in a URL path are percent-encoded, so the blank in "Keten 01" becomes %20. The server
    // address already ends in a slash and the folder follows it directly.
    EXPECT_NE(body.find("src=\"http://gorsel.example.test/furnitureapptextures/Keten%2001.jpg\""), std::string::npos);
    // In an attribute only the ampersand needs escaping here. The browser turns &amp; back into &,
    // so the link still carries both query values.
    EXPECT_NE(body.find("<a href=\"https://katalog.example.test/urun?id=5&amp;dil=tr\""), std::string::npos);
    // The script link must be absent altogether. Escaping would not be enough, as it has no
    // character that escaping changes.
    EXPECT_EQ(body.find("javascript:"), std::string::npos);
    EXPECT_EQ(body.find("onerror=\""), std::string::npos);
    // The name is kept but can no longer end the attribute: each quote becomes %22, the equals
    // sign %3D and the brackets %28 and %29.
    EXPECT_NE(body.find("furnitureapptextures/x%22%20onerror%3D%22alert%281%29.jpg"), std::string::npos);
    EXPECT_NE(body.find("Quarlin Styler"), std::string::npos);
}

TEST_F(MailSend, OfferMailTakesTheOfferRecipientWhateverTheFabricFieldHolds) {
    DesignScreen("kumas@example.test", "teklif@example.test");
    OfferMailHeader header{"Ayşe <Satış>", "T-7", "Ali & Veli", "555 01 02", "Salon"};
    // Prices arrive as finished text, so the mail does no arithmetic of its own. The figures still
    // agree: 2 times 1.234,50 is 2.469,00.
    offer_->CalculateMailTemp(header, {OfferMailLine{"KOLTUK-3", "Üçlü <koltuk>", 2, "1.234,50 TRY", "2.469,00 TRY"}},
                              "2.469,00 TRY");
    auto send = Finish(AdvancedMailExtension::sendMessage("NUVSmtpConf", "NUVMailTempOffer", true, 2));
    ASSERT_TRUE(send->Succeeded()) << send->Error();
    auto mails = server_->Received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].envelopeTo, std::vector<std::string>{"teklif@example.test"});
    EXPECT_EQ(mails[0].Header("Subject"), "Fiyat Teklifiniz");
    std::string body = mails[0].Body();
    EXPECT_NE(body.find("<b>Hazırlayan : </b>Ayşe &lt;Satış&gt;"), std::string::npos);
    EXPECT_NE(body.find("<b>Müşteri Adı </b>: Ali &amp; Veli"), std::string::npos);
    EXPECT_NE(body.find("\t<td>Üçlü &lt;koltuk&gt;</td>"), std::string::npos);
    EXPECT_NE(body.find("<b>Toplam Fiyat : 2.469,00 TRY</b>"), std::string::npos);
}

TEST_F(MailSend, PlaceholdersAreReplacedInTheMapsOrder) {
    ReplacementInstructions r("AD", "Ali");
    r.add("ADRES", "İzmir");  // never matches: "AD" took its beginning first
    // A repeated key throws and leaves the first value in place: the mail below still says "Ali",
    // not "Veli".
    EXPECT_THROW(r.add("AD", "Veli"), std::invalid_argument);
    // The packaged templates carry no placeholder; one with body and subject placeholders:
    testsupport::TempDir resources;
    // The account is read from the same resource folder as the template, so it has to be copied
    // before the folder is switched.
    for (const char* name : {"NUVSmtpConf.smtp"})
        std::filesystem::copy_file(kBuiltResources / name, resources.Path() / name);
    MailTemplate t;
    t._fromAddress = "bilgi@morvela.example";
    t._to = "musteri@example.test";
    t._subject = "Sayın AD";
    t._body = "AD ADRES";
    // Written through the same record description that the loader uses, so the file has the member
    // names and types it expects.
    auto bytes = platform::nrbf::Write(MailTemplate::Serialised().ToObject(t));
    platform::DataFolder::WriteBytes(resources.Path() / "Yer.mail", bytes);
    platform::Resources::SetFolder(resources.Path());

    auto send = Finish(AdvancedMailExtension::sendMessage("NUVSmtpConf", "Yer", r, true, false));
    ASSERT_TRUE(send->Succeeded()) << send->Error();
    auto mails = server_->Received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].Header("Subject"), "Sayın Ali");
    // "AD" is replaced first and also hits the start of "ADRES". The body "AD ADRES" becomes "Ali
    // AliRES", and no "ADRES" is left for the second entry to find.
    EXPECT_EQ(mails[0].Body(), "Ali AliRES");
}

// Every failure ends the send failed, with the reason in the debug log; nothing arrives.
TEST_F(MailSend, FailuresAreShownAsFailures) {
    struct Case {
        const char* name;
        bool starttls;
        std::string password;  // stored on the device
        bool serverUnreachable;
        // A part of the expected error text. "onnect" leaves out the first letter so that it
        // matches with either capitalisation.
        const char* reason;
    };
    const Case cases[] = {
        {"wrong password", true, "yanlis-parola", false, "Login denied"},
        {"server refuses STARTTLS", false, "smtp-test-pass", false, "STARTTLS"},
        {"unreachable server", true, "smtp-test-pass", true, "onnect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalSmtpServer::Options options;
        // The client must then give up and not send in plain text, because Prepare sets enableSSL,
        // which makes TLS required.
        options.starttls = c.starttls;
        Prepare(options);
        // Has to follow Prepare, which stores the password the server accepts. From here on the
        // device may hold a different one.
        platform::CredentialStore::Instance().Set(SMTPServer::PasswordKey, c.password);
        if (c.serverUnreachable) {
            auto config = app::AppConfiguration::Current();
            // Only the client's port changes. The server keeps running, so its empty mailbox at
            // the end of the case means something.
            config.smtp.port = testsupport::UnusedPort();
            app::AppConfiguration::Install(config);
        }
        platform::LogCapture log;
        auto send = AdvancedMailExtension::sendMessageTo("NUVSmtpConf", "NUVMailTemp", "musteri@example.test", "<p/>",
                                                         true);
        // Checked before the first engine step, since Finish would drive the send to its end.
        EXPECT_FALSE(send->IsDone()) << "shown as sending until the server answers";
        Finish(send);
        EXPECT_FALSE(send->Succeeded());
        EXPECT_NE(send->Error().find(c.reason), std::string::npos) << send->Error();
        EXPECT_TRUE(log.HasLine("AdvancedMailExtension " + send->Error())) << log.Joined();
        EXPECT_FALSE(log.Contains("Message sent."));
        EXPECT_TRUE(server_->Received().empty());
    }
}

// Refused before any connection: the send is already failed when it returns.
TEST_F(MailSend, RefusesBadRecipientsAndAMissingPasswordBeforeConnecting) {
    struct Case {
        const char* name;
        std::string recipient;
        const char* reason;
    };
    // Several addresses are refused here and not split. Only the copy lists of a template are
    // split at semicolons.
    const Case cases[] = {
        {"a comma", "musteri@example.test,diger@example.test", "more than one address"},
        {"a semicolon", "musteri@example.test;diger@example.test", "more than one address"},
        {"a line break", "musteri@example.test\r\nBcc: diger@example.test", "control character"},
        {"a display name", "Ali <musteri@example.test>", "display name"},
        {"no address", "musteri", "\"@\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        auto send = AdvancedMailExtension::sendMessageTo("NUVSmtpConf", "NUVMailTemp", c.recipient, "<p/>", true);
        // No engine step has run yet, so a finished send here means the address was checked during
        // the call itself.
        EXPECT_TRUE(send->IsDone());
        EXPECT_FALSE(send->Succeeded());
        EXPECT_NE(send->Error().find(c.reason), std::string::npos) << send->Error();
        EXPECT_TRUE(log.Contains("Exception caught in process: the recipient"));
    }
    // Deleted only after the loop. With the password missing earlier, the address cases could fail
    // for that reason instead of their own.
    platform::CredentialStore::Instance().Delete(SMTPServer::PasswordKey);
    auto send = AdvancedMailExtension::sendMessageTo("NUVSmtpConf", "NUVMailTemp", "musteri@example.test", "<p/>", true);
    EXPECT_TRUE(send->IsDone());
    EXPECT_NE(send->Error().find("no SMTP password is set on this device"), std::string::npos) << send->Error();
    // One frame gives a connection that was started by mistake a chance to move before the mailbox
    // is checked.
    engine_.Step(1.f / 60);
    EXPECT_TRUE(server_->Received().empty());
}

TEST_F(MailSend, QuietSendsLogNothingWhenTheyComplete) {
    platform::LogCapture log;
    auto send = Finish(AdvancedMailExtension::sendMessageTo("NUVSmtpConf", "NUVMailTemp", "musteri@example.test",
                                                            "<p/>", false));
    EXPECT_TRUE(send->Succeeded()) << send->Error();
    // Nothing at all from the mail code may be logged, while the received mail below shows that
    // the send really took place.
    EXPECT_FALSE(log.Contains("AdvancedMail"));
    EXPECT_EQ(server_->Received().size(), 1u);
}

// Needs no mail server, so it does without the fixture and swaps the credential store itself. The
// store must be in place before getServer, which fills in the password.
TEST(MailResources, PackagedFilesReadAsTheirRecords) {
    platform::Resources::SetFolder(kBuiltResources);
    testsupport::TempDir data;
    auto store = std::make_shared<platform::CredentialStore>(data.Path() / "c.txt");
    store->Set(SMTPServer::PasswordKey, "cihaz-parolasi");
    auto saved = platform::CredentialStore::ReplaceInstance(store);
    auto server = AdvancedMailExtension::getServer("NUVSmtpConf", false);
    auto fabric = AdvancedMailExtension::getTemplate("NUVMailTemp", false);
    auto offer = AdvancedMailExtension::getTemplate("NUVMailTempOffer", false);
    // Put back before the first ASSERT, because a failed ASSERT leaves the test at once and would
    // keep the temporary store installed.
    platform::CredentialStore::ReplaceInstance(saved);
    ASSERT_TRUE(server && fabric && offer);
    EXPECT_EQ(server->port(), 587);
    EXPECT_TRUE(server->enableSSL());
    EXPECT_FALSE(server->useDefaultCredentials());
    // In milliseconds, as getSmtpClient passes the value on as timeoutMs: 100000 is 100 seconds.
    EXPECT_EQ(server->timeout(), 100000);
    EXPECT_EQ(server->pass(), "cihaz-parolasi") << "from the credential store, never the resource";
    EXPECT_TRUE(fabric->isHTML());
    EXPECT_EQ(fabric->mailPriority(), platform::MailPriority::Normal);
    EXPECT_EQ(platform::MailAddressProblem(fabric->fromAddress()), "");
    EXPECT_EQ(offer->subject(), "Fiyat Teklifiniz");
}

TEST(MailResources, DamagedAndForeignFilesAreRefusedWithAClearError) {
    testsupport::TempDir folder;
    auto original = *platform::DataFolder::ReadBytes(kBuiltResources / "NUVSmtpConf.smtp");
    auto put = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
        platform::DataFolder::WriteBytes(folder.Path() / name, bytes);
    };
    auto truncated = original;
    // Half the bytes keep the stream header, so reading starts normally and fails inside the
    // record. That separates this case from "Metin", which has no header.
    truncated.resize(original.size() / 2);
    put("Yarim.smtp", truncated);
    put("Sablon.smtp", *platform::DataFolder::ReadBytes(kBuiltResources / "NUVMailTemp.mail"));
    // A well-formed stream of another class. It must be refused by its class name, so being
    // readable is not enough.
    platform::nrbf::Object foreign;
    foreign.className = "System.Diagnostics.Process";
    foreign.members = {{"StartInfo", std::string("cmd")}};
    put("Yabanci.smtp", platform::nrbf::Write(foreign));
    // An account file that carries a password is refused as a whole, even with the rest of the
    // record in order.
    SMTPServer withPassword;
    withPassword._host = "smtp.example.test";
    withPassword._pass = "acik-parola";
    put("Parolali.smtp", platform::nrbf::Write(SMTPServer::Serialised().ToObject(withPassword)));
    SMTPServer shortRecord;
    auto shortObject = SMTPServer::Serialised().ToObject(shortRecord);
    // Drops the last of the eight members, which gives the "7 members instead of 8" below.
    shortObject.members.pop_back();
    put("Eksik.smtp", platform::nrbf::Write(shortObject));
    auto wrongType = SMTPServer::Serialised().ToObject(shortRecord);
    // Index 2 is _port in the record's member order. The text "587" is refused and not converted
    // to a number.
    wrongType.members[2].value = std::string("587");
    put("Tur.smtp", platform::nrbf::Write(wrongType));
    put("Metin.smtp", {'h', 'o', 's', 't', '=', 'x'});
    platform::Resources::SetFolder(folder.Path());

    struct Case {
        const char* name;
        const char* reason;
    };
    // "Yarim" appears twice to check two parts of one message: the position and the cause. "Yok"
    // was never written, and the name with ".." is refused as a name before any file is looked
    // for.
    const Case cases[] = {
        {"Yarim", "Yarim.smtp: at byte"},
        {"Yarim", "truncated"},
        {"Sablon", "class MailTemplate, not SMTPServer"},
        {"Yabanci", "class System.Diagnostics.Process, not SMTPServer"},
        {"Parolali", "holds a password"},
        {"Eksik", "7 members instead of 8"},
        {"Tur", "member _port is not a 32-bit integer"},
        {"Metin", "no stream header"},
        {"Yok", "no resource \"Yok.smtp\""},
        {"../NUVSmtpConf", "not a resource name"},
    };
    for (const auto& c : cases) {
        platform::LogCapture log;
        std::string error;
        EXPECT_FALSE(AdvancedMailExtension::getServer(c.name, true, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(log.Contains("Exception caught in process: ")) << c.name;
        EXPECT_FALSE(log.HasLine("Got server"));
    }
    // The folder is shared by the whole process, and the temporary one disappears when the test
    // ends.
    platform::Resources::SetFolder(kBuiltResources);
}

TEST(MailAccount, AccountsThatCannotSendGiveNoClient) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*adjust)(SMTPServer&);
        const char* reason;
    };
    const Case cases[] = {
        {"no host", [](SMTPServer& s) { s._host = ""; }, "names no server"},
        {"port 0", [](SMTPServer& s) { s._port = 0; }, "port 0"},
        {"default credentials", [](SMTPServer& s) { s._useDefaultCredentials = true; }, "default credentials"},
        {"no user", [](SMTPServer& s) { s._user = ""; }, "no user"},
        {"no password", [](SMTPServer& s) { s._pass = ""; }, "morvela set-smtp-password"},
    };
    for (const auto& c : cases) {
        // Each case starts from a complete account and breaks exactly one thing, so the reported
        // problem can only come from that change.
        SMTPServer s;
        s._host = "smtp.example.test";
        s._user = "magaza@example.test";
        s._pass = "p";
        c.adjust(s);
        std::string problem;
        EXPECT_FALSE(s.getSmtpClient(&problem)) << c.name;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
    }
    SMTPServer ok;
    ok._host = "smtp.example.test";
    ok._user = "magaza@example.test";
    ok._pass = "p";
    ok._enableSSL = true;
    ok._timeout = 1500;
    // The problem text is optional, so a null pointer is accepted. The port is not set here, and
    // 587 below is the record's own default.
    auto settings = ok.getSmtpClient(nullptr);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->requireTls);
    EXPECT_EQ(settings->timeoutMs, 1500);
    EXPECT_EQ(settings->port, 587);
}

TEST(MailTemplateMessage, CopyListsSplitAtEverySemicolonAndKeepTheirParts) {
    MailTemplate t;
    t._fromAddress = "bilgi@morvela.example";
    t._to = "musteri@example.test";
    t._cc = "a@example.test; b@example.test";
    // Empty text must give an empty list, not a list with one empty address.
    t._bcc = "";
    auto m = t.getMailMessage();
    EXPECT_EQ(m.cc, (std::vector<std::string>{"a@example.test", " b@example.test"}));
    EXPECT_TRUE(m.bcc.empty());
    EXPECT_EQ(m.Problem(), "") << "blanks around an address are dropped by the client";
    t._cc = "tek@example.test";
    t._bcc = "x@example.test;y@example.test";
    m = t.getMailMessage();
    EXPECT_EQ(m.cc, std::vector<std::string>{"tek@example.test"});
    EXPECT_EQ(m.bcc, (std::vector<std::string>{"x@example.test", "y@example.test"}));
}
