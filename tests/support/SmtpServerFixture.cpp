/*
 * Runs a real mail server as a child process for tests and reads back what it received. The
 * constructor starts the Python script with pipes on its input and output and returns once the
 * script has printed its port. Closing the input pipe later tells it to end. Messages come back
 * through the spool folder as numbered file pairs, which are parsed into envelope data and raw
 * text whose headers and body are decoded on request. The certificate for STARTTLS is made by the
 * openssl program on first use and shared by later servers.
 */
#include "tests/support/SmtpServerFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/mail/SmtpClient.h"
#include "platform/web/WebRequest.h"

extern char** environ;

namespace testsupport {

namespace {

std::filesystem::path Here() { return std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/support"; }

// The system interpreter comes first because Debian's aiosmtpd package installs for it; another
// python3 earlier on the PATH, such as a virtual environment's, may lack the module.
std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Runs a program to its end with no shell; its exit status.
int Run(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which must stay unchanged until the spawn. The
    // spawn call takes non-const pointers but does not write through them, hence the cast.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn call returns an error number and does not set errno. -1 stands both for a program
    // that did not start and, below, for one ended by a signal.
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Base64Decode(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ') clean += c;
    // Each four characters decode to three bytes; the extra three are spare room. For "aGVsbG8="
    // the buffer has 8 / 4 * 3 + 3 = 9 bytes, n is 6, one '=' is taken off and "hello" remains.
    std::string out(clean.size() / 4 * 3 + 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) return "<not base64>";
    // EVP_DecodeBlock counts padding as zero bytes in its result, so one byte has to go for each
    // '=' at the end.
    std::size_t pad = 0;
    if (!clean.empty() && clean.back() == '=') ++pad;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// Decodes only words spelled exactly "=?UTF-8?B?...?="; other text, including a word without its
// end mark, is copied as it stands. "=?UTF-8?B?SGk=?= =?UTF-8?B?IQ==?=" gives "Hi!".
std::string DecodeWords(std::string value) {
    std::string out;
    std::size_t i = 0;
    bool lastWasWord = false;
    while (i < value.size()) {
        auto start = value.find("=?UTF-8?B?", i);
        if (start == std::string::npos) {
            out += value.substr(i);
            break;
        }
        std::string between = value.substr(i, start - i);
        // Blanks between two encoded words are not part of the text.
        if (!(lastWasWord && between.find_first_not_of(" \t") == std::string::npos)) out += between;
        // The opening mark is ten characters long. Base64 has no '?', so the first "?=" after it
        // closes the word.
        auto end = value.find("?=", start + 10);
        if (end == std::string::npos) {
            out += value.substr(start);
            break;
        }
        out += Base64Decode(value.substr(start + 10, end - start - 10));
        i = end + 2;
        lastWasWord = true;
    }
    return out;
}

// The unsigned char parameter matters: tolower is undefined for negative values, which bytes above
// 127 can be as plain char.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

const TestCertificate& ThrowawayCertificate() {
    // The static is set once, even with several threads calling. If openssl fails, the exception
    // leaves it unset and the next call tries again. The folder is static as well, since the
    // returned paths point into it after the lambda has ended.
    static const TestCertificate made = [] {
        static TempDir folder;
        TestCertificate c{folder.Path() / "cert.pem", folder.Path() / "key.pem"};
        // "-nodes" leaves the key without a passphrase, so the server can load it unattended. The
        // alternative names cover clients that connect by name and by address, as an address needs
        // its own IP entry.
        int rc = Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                      "-nodes", "-keyout", c.key.string(), "-out", c.cert.string(), "-days", "2", "-subj",
                      "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        if (rc != 0) throw std::runtime_error("openssl could not make the test certificate");
        return c;
    }();
    return made;
}

std::string ReceivedMail::Header(const std::string& name) const {
    auto headEnd = raw.find("\r\n\r\n");
    std::string head = raw.substr(0, headEnd);
    std::string wanted = Lower(name) + ":";
    std::istringstream lines(head);
    std::string line, value;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line that starts with a blank continues the header above it. Its blank is kept, and
        // DecodeWords drops it when it merely separates two encoded words.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (inside) value += line;
            continue;
        }
        // The next header ends the value, so the first of several headers with the same name wins.
        if (inside) break;
        if (Lower(line.substr(0, wanted.size())) == wanted) {
            inside = true;
            value = line.substr(wanted.size());
        }
    }
    auto first = value.find_first_not_of(' ');
    return DecodeWords(first == std::string::npos ? "" : value.substr(first));
}

bool ReceivedMail::HasHeader(const std::string& name) const {
    // The line break before the name ties the match to the start of a line, so "To" does not match
    // inside "Reply-To:". The head gets one in front too, or its first header could not be found.
    std::string wanted = "\r\n" + Lower(name) + ":";
    std::string head = Lower("\r\n" + raw.substr(0, raw.find("\r\n\r\n")));
    return head.find(wanted) != std::string::npos;
}

std::string ReceivedMail::Body() const {
    auto at = raw.find("\r\n\r\n");
    // Everything after the first blank line is decoded as one base64 text, so this suits
    // single-part messages in that encoding; other content can give "<not base64>".
    return at == std::string::npos ? "" : Base64Decode(raw.substr(at + 4));
}

LocalSmtpServer::LocalSmtpServer(Options options) : options_(std::move(options)) {
    std::vector<std::string> args = {Python(), (Here() / "smtp_server.py").string(), "--spool", spool_.Path().string()};
    if (options_.starttls) {
        const auto& c = ThrowawayCertificate();
        args.insert(args.end(), {"--cert", c.cert.string(), "--key", c.key.string()});
    }
    if (!options_.user.empty()) args.insert(args.end(), {"--user", options_.user, "--password", options_.password});
    std::vector<char*> argv;
    // Pointers are taken only after the last insert, because growing the vector moves its strings.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps these ends out of other children. A stray copy of the input's write end
    // would hide the end of input that stops the server. The duplicates made on 0 and 1 do not
    // carry the flag, so the server keeps those.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Its tracebacks of refused handshakes are expected; they are kept beside the spool.
    std::string log = (spool_.Path() / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the server's ends. With out[1] still open here, the read below would not
    // see the end of output if the server died.
    close(in[0]);
    close(out[1]);
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
    if (rc != 0) throw std::runtime_error("cannot start the SMTP test server");
    pid_ = pid;

    // Wait for "LISTENING <port>", at most 15 s.
    std::string seen;
    // The deadline is fixed once, so output arriving in pieces does not extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (seen.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("the SMTP test server did not start listening");
        pollfd p{stdoutFd_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to give up.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[256];
        ssize_t n = read(stdoutFd_, buf, sizeof buf);
        if (n <= 0) throw std::runtime_error("the SMTP test server ended at start (is python3-aiosmtpd installed?)");
        seen.append(buf, static_cast<std::size_t>(n));
    }
    if (seen.rfind("LISTENING ", 0) != 0) throw std::runtime_error("the SMTP test server said: " + seen);
    // The prefix is ten characters long, and stoi stops at the line break: "LISTENING 41235\n"
    // gives 41235.
    port_ = std::stoi(seen.substr(10));
}

LocalSmtpServer::~LocalSmtpServer() {
    if (stdinFd_ >= 0) close(stdinFd_);  // the server ends when its input closes
    if (pid_ > 0) {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Zero means the server still runs. Past five seconds it is killed, and the blocking
        // waitpid then collects it so that no zombie stays.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            // The poll is also the pause between checks. Reading what arrives keeps the pipe from
            // filling up, which would block a server still writing.
            pollfd p{stdoutFd_, POLLIN, 0};
            poll(&p, 1, 50);  // the output closes as the server ends
            char buf[256];
            if (p.revents) (void)!read(stdoutFd_, buf, sizeof buf);
        }
    }
    if (stdoutFd_ >= 0) close(stdoutFd_);
}

std::vector<ReceivedMail> LocalSmtpServer::Received() const {
    std::vector<ReceivedMail> mails;
    // Files are numbered from 1 without gaps, and the first number lacking either file ends the
    // list. A message counts only once both its text and its envelope exist.
    for (int n = 1;; ++n) {
        auto base = spool_.Path() / std::to_string(n);
        auto eml = base;
        eml += ".eml";
        auto envelope = base;
        envelope += ".json";
        if (!std::filesystem::exists(eml) || !std::filesystem::exists(envelope)) break;
        ReceivedMail m;
        m.raw = ReadFile(eml);
        auto j = nlohmann::json::parse(ReadFile(envelope));
        m.envelopeFrom = j.value("from", "");
        for (const auto& t : j["to"]) m.envelopeTo.push_back(t.get<std::string>());
        // Without a login the value is not a string, and the field stays empty.
        if (j["login"].is_string()) m.login = j["login"].get<std::string>();
        mails.push_back(std::move(m));
    }
    return mails;
}

int UnusedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, and getsockname reads which one. The socket is
    // closed without ever listening.
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

bool StepUntilDone(platform::Engine& engine, const platform::AsyncOperation& operation, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Completion is checked before the deadline, so a finished operation gives true even with a
    // timeout of 0.
    while (!operation.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!platform::SmtpClient::WaitForActivity(20)) platform::WebRequests::WaitForActivity(1);
        // Engine time moves on by a fixed sixtieth of a second a round, however long the waits
        // took; the timeout alone follows the real clock.
        engine.Step(1.f / 60);
    }
    return true;
}

}  // namespace testsupport
