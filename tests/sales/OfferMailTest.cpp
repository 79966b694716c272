// The offer mail from the designer's offer panel, through a real local SMTP server: the
// report shows "sending" and then the server's answer; the table's texts arrive escaped.
#include <gtest/gtest.h>

#include "editor/GUIScript.h"
#include "platform/mail/SmtpClient.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/Resources.h"
#include "platform/web/WebRequest.h"
#include "sales/AdvancedMailExtension.h"
#include "tests/sales/OfferTestSupport.h"
#include "tests/support/SmtpServerFixture.h"

namespace {

// Sends one offer mail through the offer panel to an SMTP server running inside the test, then
// compares the report text on screen and the body the server received. The configuration, the
// content addresses and the credential store must be in place before the button is pressed. The
// store is shared by the whole process, so the one it displaces is kept in savedStore_ and put
// back ahead of the base teardown.
class OfferMailTest : public offertest::OfferFixture {
protected:
    void TearDown() override {
        platform::CredentialStore::ReplaceInstance(savedStore_);
        OfferFixture::TearDown();
    }
    std::string Report() {
        std::string t;
        platform::UiDriver::TextOf(platform::UiDriver::Resolve("InGameUI/mailsendreportPanelOffer/MailReportText"), t);
        return t;
    }
    testsupport::LocalSmtpServer smtp_;
    std::shared_ptr<platform::CredentialStore> savedStore_;
};

TEST_F(OfferMailTest, TheOfferTableReachesTheServerEscapedAfterSending) {
    Start();
    app::AppConfiguration c = app::AppConfiguration::Current();
    c.smtp.host = "127.0.0.1";
    c.smtp.port = smtp_.Port();
    c.smtp.enableSSL = true;
    c.smtp.user = smtp_.Settings().user;
    // The local server presents a throwaway certificate, so the client is handed that same
    // certificate as its authority for the encrypted connection.
    c.smtp.caFile = testsupport::ThrowawayCertificate().cert.string();
    app::AppConfiguration::Install(c);
    // Installing resets the content addresses: the devserver's again.
    const std::string content = Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/";
    Assets::MorvelaConfiguration::SetBaseUrl(content);
    Assets::MorvelaConfiguration::SetDownloadLocation(content);
    auto store = std::make_shared<platform::CredentialStore>(temp_.Path() / "credentials.txt");
    // The password travels through the credential store rather than the SMTP configuration, and
    // has to equal the one the server was set up with.
    store->Set(SMTPServer::PasswordKey, smtp_.Settings().password);
    savedStore_ = platform::CredentialStore::ReplaceInstance(store);
    platform::Resources::SetFolder(std::filesystem::path(MORVELA_BINARY_DIR) / "app/main/resources");

    Place("KLT-001", "Koltuk <i>A</i> & Co");
    Step(2);
    OpenOffer(1);
    ASSERT_TRUE(ui_->Type("InGameUI/OfferPanel/OfferMailPanel/toMailInputFieldOffer", "musteri@ornek.test").ok);
    ASSERT_TRUE(ui_->Click("InGameUI/OfferPanel/OfferMailPanel/SendMailOfferButton").ok);
    // Read before the test runs another frame, so the sending text has to come from the click
    // itself.
    EXPECT_EQ(Report(), GUIScript::kMailSending);
    // Ends as soon as the report changes from the sending text, whatever the answer is. The cap of
    // 3000 turns makes a mail that gets no answer fail below instead of hanging. Stepping the
    // engine lets the screen take up what arrived.
    for (int i = 0; i < 3000 && Report() == GUIScript::kMailSending; ++i) {
        if (!platform::SmtpClient::WaitForActivity(5)) platform::WebRequests::WaitForActivity(5);
        Step(1);
    }
    EXPECT_EQ(Report(), GUIScript::kMailSent);
    const auto received = smtp_.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].envelopeTo, std::vector<std::string>{"musteri@ornek.test"});
    const std::string html = received[0].Body();
    EXPECT_NE(html.find("Koltuk &lt;i&gt;A&lt;/i&gt; &amp; Co"), std::string::npos) << html;
    // Finding the escaped name does not rule out a raw copy elsewhere in the body, so that is
    // looked for separately.
    EXPECT_EQ(html.find("<i>A</i>"), std::string::npos);
    EXPECT_NE(html.find("24.999,90"), std::string::npos) << "the unit price in the culture's form";
}

}  // namespace
