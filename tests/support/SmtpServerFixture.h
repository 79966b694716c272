#pragma once
// A real SMTP server for the mail tests: tests/support/smtp_server.py (Debian's
// python3-aiosmtpd) on a free loopback port, with STARTTLS on a throwaway certificate and
// AUTH PLAIN/LOGIN. Start-up waits until the server reports that it listens (reading
// its output with a time limit); received messages are read back from its spool folder.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/DevServerFixture.h"

namespace platform {
class Engine;
class AsyncOperation;
}  // namespace platform

namespace testsupport {

// A self-signed certificate for "localhost" and 127.0.0.1, made once per test program.
struct TestCertificate {
    std::filesystem::path cert;
    std::filesystem::path key;
};
const TestCertificate& ThrowawayCertificate();

struct ReceivedMail {
    std::string raw;                  // as the server received it
    std::string envelopeFrom;
    std::vector<std::string> envelopeTo;
    std::string login;                // the user that logged in

    // The header's value (unfolded; encoded words decoded), "" when missing.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
    // The body, base64 decoded.
    std::string Body() const;
};

class LocalSmtpServer {
public:
    struct Options {
        bool starttls = true;
        std::string user = "magaza@morvela.test";
        std::string password = "smtp-test-pass";
    };
    explicit LocalSmtpServer(Options options);
    LocalSmtpServer() : LocalSmtpServer(Options{}) {}
    ~LocalSmtpServer();
    LocalSmtpServer(const LocalSmtpServer&) = delete;
    LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;

    int Port() const { return port_; }
    const Options& Settings() const { return options_; }
    // Every message received so far, in order.
    std::vector<ReceivedMail> Received() const;

private:
    Options options_;
    TempDir spool_;
    int pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    int port_ = 0;
};

// A loopback port on which nothing listens.
int UnusedPort();

// Runs frames until the operation is done, waiting on mail workers and web sockets in
// between; false when timeoutMs of real time pass first.
bool StepUntilDone(platform::Engine& engine, const platform::AsyncOperation& operation, int timeoutMs = 30000);

}  // namespace testsupport
