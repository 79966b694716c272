// The SMTP client against a real local SMTP server (STARTTLS, AUTH), and the checks
// that keep typed or packaged text from adding headers or recipients.
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Engine.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpClient.h"
#include "tests/support/SmtpServerFixture.h"

using platform::MailMessage;
using platform::SmtpClient;
using platform::SmtpSettings;
using testsupport::LocalSmtpServer;

namespace {

// Settings with which a send succeeds, taken from the running server. The failure tests start from
// these and spoil one thing, so the reason they get can come only from that.
SmtpSettings SettingsFor(const LocalSmtpServer& server) {
    SmtpSettings s;
    s.host = "127.0.0.1";
    s.port = server.Port();
    s.requireTls = true;
    s.user = server.Settings().user;
    s.password = server.Settings().password;
    s.timeoutMs = 20000;
    // The server's certificate is a throwaway one, so the client has to be told to trust it;
    // clearing this path is the "certificate not trusted" case below.
    s.caFile = testsupport::ThrowawayCertificate().cert.string();
    return s;
}

// A message that passes the checks made before connecting; the refusal cases each spoil one part
// of it.
MailMessage SimpleMessage() {
    MailMessage m;
    m.fromAddress = "bilgi@morvela.test";
    m.to = {"musteri@example.test"};
    m.subject = "Deneme";
    m.body = "<p>Merhaba</p>";
    m.isHtml = true;
    return m;
}

// What a mail panel does: show "sending", wait for the send, then show its outcome.
platform::Routine<> SendAndReport(SmtpSettings settings, MailMessage message, std::vector<std::string>* shown) {
    // The settings and the message are taken by value, so the routine's own copies last over its
    // suspension. The list behind `shown` belongs to the caller and must outlive the routine.
    auto send = SmtpClient::SendAsync(settings, message, "panel");
    shown->push_back("sending");
    co_await send;
    shown->push_back(send->Succeeded() ? "sent" : "failed: " + send->Error());
}

}  // namespace

TEST(MailClient, ARoutineAwaitsTheServersAnswer) {
    LocalSmtpServer server;
    platform::Engine engine;
    std::vector<std::string> shown;
    SmtpSettings good = SettingsFor(server);
    SmtpSettings bad = good;
    // Only the password differs, which pins the second outcome on the login.
    bad.password = "yanlis";
    auto first = engine.StartRoutine(SendAndReport(good, SimpleMessage(), &shown));
    // StartRoutine runs the routine up to its first wait before it returns, so "sending" is shown
    // before a frame has been stepped.
    EXPECT_EQ(shown, std::vector<std::string>{"sending"});
    ASSERT_TRUE(testsupport::StepUntilDone(engine, first));
    auto second = engine.StartRoutine(SendAndReport(bad, SimpleMessage(), &shown));
    ASSERT_TRUE(testsupport::StepUntilDone(engine, second));
    EXPECT_EQ(shown, (std::vector<std::string>{"sending", "sent", "sending", "failed: Login denied (server reply 535)"}));
    // Two sends, one mail: the refused login delivered nothing.
    EXPECT_EQ(server.Received().size(), 1u);
}

TEST(MailClient, SendsOverStarttlsWithLoginAndHandsTheOutcomeToTheFrameLoop) {
    LocalSmtpServer server;
    platform::Engine engine;
    MailMessage m;
    m.fromAddress = "bilgi@morvela.test";
    // Quotes and letters outside ASCII both need special treatment in a header, and the name must
    // come out of it unchanged.
    m.fromName = "Mağaza \"Merkez\"";
    m.to = {"musteri@example.test"};
    m.cc = {"a@example.test", " b@example.test"};  // a blank after ";" in a template
    m.bcc = {"gizli@example.test"};
    m.subject = "Kumaş listeniz – Şubat";
    // Multi-byte letters and an unbroken run of 200 characters: the body is compared whole at the
    // end, so no transfer encoding may fold, split or lengthen it.
    m.body = "<p>Çok güzel kumaşlar</p>\n" + std::string(200, 'x');
    m.isHtml = true;
    m.priority = platform::MailPriority::High;

    std::thread::id completedOn;
    int completions = 0;
    // The handler writes to locals of the test by reference; they are still alive because
    // StepUntilDone waits for the send. The send already counts as done when the handler runs.
    auto send = SmtpClient::SendAsync(SettingsFor(server), m, "state", [&](const platform::MailSend& s) {
        completedOn = std::this_thread::get_id();
        ++completions;
        EXPECT_TRUE(s.IsDone());
    });
    EXPECT_FALSE(send->IsDone()) << "the conversation runs on a worker";
    ASSERT_TRUE(testsupport::StepUntilDone(engine, *send));
    EXPECT_TRUE(send->Succeeded()) << send->Error();
    EXPECT_EQ(send->UserState(), "state");
    EXPECT_EQ(completions, 1);
    // The handler ran on the thread that steps the engine, not on the worker, which is why the
    // plain counter above needs no lock.
    EXPECT_EQ(completedOn, std::this_thread::get_id());

    auto mails = server.Received();
    ASSERT_EQ(mails.size(), 1u);
    const auto& r = mails[0];
    EXPECT_EQ(r.login, "magaza@morvela.test");
    EXPECT_EQ(r.envelopeFrom, "bilgi@morvela.test");
    // The envelope lists To, Cc and Bcc recipients in that order, and the blank before the second
    // copy address is gone.
    EXPECT_EQ(r.envelopeTo, (std::vector<std::string>{"musteri@example.test", "a@example.test", "b@example.test",
                                                      "gizli@example.test"}));
    // Address and name are looked for separately inside the header, which leaves the quoting
    // around the name open.
    EXPECT_NE(r.Header("From").find("<bilgi@morvela.test>"), std::string::npos);
    EXPECT_NE(r.Header("From").find("Mağaza \"Merkez\""), std::string::npos) << r.Header("From");
    EXPECT_EQ(r.Header("To"), "musteri@example.test");
    EXPECT_EQ(r.Header("Cc"), "a@example.test, b@example.test");
    EXPECT_FALSE(r.HasHeader("Bcc")) << "blind copies stay in the envelope";
    EXPECT_EQ(r.Header("Subject"), "Kumaş listeniz – Şubat");
    EXPECT_EQ(r.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(r.Header("X-Priority"), "1");
    EXPECT_FALSE(r.Header("Date").empty());
    EXPECT_FALSE(r.Header("Message-ID").empty());
    EXPECT_EQ(r.Body(), m.body);
}

// Each failure of the conversation ends the send failed with the reason; nothing arrives.
TEST(MailClient, ServerSideFailuresEndTheSendFailed) {
    // `starttls` shapes the server and `adjust` the client's settings; `reason` is a fragment the
    // error must contain.
    struct Case {
        const char* name;
        bool starttls;
        void (*adjust)(SmtpSettings&);
        const char* reason;
    };
    // "onnect" leaves out its first letter so that it matches with a capital or a small one.
    const Case cases[] = {
        {"wrong password", true, [](SmtpSettings& s) { s.password = "yanlis"; }, "Login denied"},
        {"no STARTTLS offered", false, [](SmtpSettings&) {}, "STARTTLS"},
        {"certificate not trusted", true, [](SmtpSettings& s) { s.caFile.clear(); }, "certificate"},
        {"nothing listens", true, [](SmtpSettings& s) { s.port = testsupport::UnusedPort(); }, "onnect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalSmtpServer::Options options;
        options.starttls = c.starttls;
        // A server per case, so the check for an empty mailbox speaks of this case alone.
        LocalSmtpServer server(options);
        platform::Engine engine;
        SmtpSettings s = SettingsFor(server);
        c.adjust(s);
        bool called = false;
        auto send = SmtpClient::SendAsync(s, SimpleMessage(), "state", [&](const platform::MailSend&) { called = true; });
        ASSERT_TRUE(testsupport::StepUntilDone(engine, *send));
        EXPECT_FALSE(send->Succeeded());
        EXPECT_TRUE(called);
        EXPECT_NE(send->Error().find(c.reason), std::string::npos) << send->Error();
        // `s` is the adjusted copy, so the wrong password is looked for as well. The password must
        // not be empty here: find("") matches at 0 and the check would fail.
        EXPECT_EQ(send->Error().find(s.password), std::string::npos) << "no password in the reason";
        EXPECT_TRUE(server.Received().empty());
    }
}

// Faults found before any connection: the send is done at once, failed, and the
// completion handler is not called.
TEST(MailClient, RefusesFaultyMessagesAndSettingsBeforeConnecting) {
    struct Case {
        const char* name;
        void (*adjust)(SmtpSettings&, MailMessage&);
        const char* reason;
    };
    const Case cases[] = {
        {"two recipients joined by a comma",
         [](SmtpSettings&, MailMessage& m) { m.to = {"a@example.test, b@example.test"}; }, "more than one address"},
        {"a line break adding a header",
         [](SmtpSettings&, MailMessage& m) { m.to = {"a@example.test\r\nBcc: x@example.test"}; }, "control character"},
        {"a display name", [](SmtpSettings&, MailMessage& m) { m.to = {"Ali <a@example.test>"}; }, "display name"},
        {"an empty copy part", [](SmtpSettings&, MailMessage& m) { m.cc = {"a@example.test", ""}; }, "copy recipient"},
        {"a subject with a line break", [](SmtpSettings&, MailMessage& m) { m.subject = "A\r\nBcc: x@y.test"; },
         "subject"},
        {"no sender", [](SmtpSettings&, MailMessage& m) { m.fromAddress = ""; }, "sender"},
        {"no host", [](SmtpSettings& s, MailMessage&) { s.host = ""; }, "host"},
        {"a host that is an address with a path", [](SmtpSettings& s, MailMessage&) { s.host = "x.test/evil"; },
         "host"},
        {"login without TLS to another machine",
         [](SmtpSettings& s, MailMessage&) {
             // Host and TLS change together: the case covers a login in clear to a machine other
             // than the loopback address, and says nothing about loopback itself.
             s.host = "smtp.example.test";
             s.requireTls = false;
         },
         "in clear"},
    };
    platform::Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSettings s;
        s.host = "127.0.0.1";
        // Nothing listens on this port, so a fault that slipped past the checks would end in a
        // connection error instead of the expected reason.
        s.port = testsupport::UnusedPort();
        s.user = "u@example.test";
        s.password = "p";
        MailMessage m = SimpleMessage();
        c.adjust(s, m);
        bool called = false;
        auto send = SmtpClient::SendAsync(s, m, "state", [&](const platform::MailSend&) { called = true; });
        // Checked before a frame is stepped: the refusal comes from SendAsync itself.
        EXPECT_TRUE(send->IsDone());
        EXPECT_FALSE(send->Succeeded());
        EXPECT_NE(send->Error().find(c.reason), std::string::npos) << send->Error();
        // One frame gives a handler queued by mistake the chance to run before `called` is
        // checked.
        engine.Step(1.f / 60);
        EXPECT_FALSE(called);
    }
    // Refused sends must not stay in the count of active ones.
    EXPECT_EQ(SmtpClient::ActiveCount(), 0u);
}

// MailAddressProblem returns an empty text for a good address and the reason otherwise. Blanks
// around an address are allowed, but a line break or a tab is a control character and is refused
// even at the end.
TEST(MailAddress, AcceptsOnePlainAddressOnly) {
    for (const char* ok : {"a@b.info", "name@mail.company.com", " ali.veli+teklif@magaza.com.tr ", "O'Neil@x-y.co"})
        EXPECT_EQ(platform::MailAddressProblem(ok), "") << ok;
    struct Bad {
        const char* text;
        const char* reason;
    };
    const Bad bad[] = {
        {"", "empty"},
        {"musteri", "\"@\""},
        {"a@@b.com", "\"@\""},
        {"a@b", "\".\""},
        {"a;b@c.com", "more than one"},
        {"a@c.com,b@c.com", "more than one"},
        {"a@b.com\n", "control"},
        {"a@b.com\tx", "control"},
        {"Ali <a@b.com>", "display name"},
        {"a b@c.com", "blanks"},
        {"şule@b.com", "ASCII"},
        {".a@b.com", "misplaced"},
        {"a..b@c.com", "misplaced"},
        {"a@-b.com", "\"-\""},
        {"a@b_c.com", "holds"},
        {"a@b..com", "empty"},
    };
    for (const auto& b : bad) {
        std::string p = platform::MailAddressProblem(b.text);
        EXPECT_NE(p.find(b.reason), std::string::npos) << "'" << b.text << "' gives: " << p;
    }
}
