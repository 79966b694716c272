#pragma once
// Mail through an SMTP server on libcurl. Each send runs its whole SMTP conversation on a
// worker thread of its own; the outcome is posted back and handed over on the main
// thread at the start of a frame (MailPolling, made on the first send of an engine), so
// a routine can co_await the send and its completion handler runs in the frame loop.
//
// With TLS required the connection is secured by STARTTLS after the greeting and the
// mail fails when the server does not offer it; the server's certificate is always
// verified (against the system's trusted certificates and, when given, a CA file). The
// client logs in with user and password (the mechanisms the server offers); it never
// sends a password in clear except to this machine. No credentials are built in.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Engine.h"
#include "platform/mail/MailMessage.h"

namespace platform {

struct SmtpSettings {
    std::string host;
    int port = 587;
    bool requireTls = true;
    std::string user;
    std::string password;
    int timeoutMs = 100000;
    // A PEM file of further certificates to trust ("" for the system's only).
    std::string caFile;
};

class MailSend final : public AsyncOperation {
public:
    // Done only on the main thread, in the frame that hands the outcome over.
    bool IsDone() const override { return done_; }
    // The server accepted the message.
    bool Succeeded() const { return done_ && error_.empty() && !cancelled_; }
    bool Cancelled() const { return cancelled_; }
    // Empty on success; otherwise the reason ("Login denied", "STARTTLS denied", ...).
    const std::string& Error() const { return error_; }
    // The last reply code of the server (0 when none came).
    long ServerReply() const { return serverReply_; }
    const std::string& UserState() const { return userState_; }
    // Stops a send under way; it ends cancelled.
    void Cancel();

private:
    friend class SmtpClient;
    struct Private {};

public:
    MailSend(Private, std::string userState) : userState_(std::move(userState)) {}

private:
    bool done_ = false;
    bool cancelled_ = false;
    std::string error_;
    long serverReply_ = 0;
    std::string userState_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

class SmtpClient {
public:
    using Completed = std::function<void(const MailSend&)>;

    // "" when a send with these settings can begin: a plain host name or address, a port
    // of 1..65535, a time-out above 0, a password only together with a user, and no
    // login without TLS to another machine.
    static std::string SettingsProblem(const SmtpSettings& settings);

    // Starts the send of `message` and returns at once. The completion handler runs on
    // the main thread in the frame in which the send becomes done. A settings or message
    // fault gives a send that is already done, failed with the reason, without a call of
    // the handler.
    static std::shared_ptr<MailSend> SendAsync(const SmtpSettings& settings, const MailMessage& message,
                                               std::string userState, Completed onCompleted = {});

    // A send that never began: already done, failed with `error`.
    static std::shared_ptr<MailSend> Failed(std::string error, std::string userState);

    // Main thread: hands over every finished send (MailPolling calls it each frame).
    static void DispatchCompleted();
    // Waits up to maxMs for a send to finish (returns at once when none is under way).
    // True when a finished send waits to be handed over.
    static bool WaitForActivity(int maxMs);
    // Sends started and not yet handed over.
    static std::size_t ActiveCount();
};

class MailPolling final : public Subsystem {
public:
    int Order() const override { return -99; }
    void BeginFrame() override { SmtpClient::DispatchCompleted(); }
};

}  // namespace platform
