/*
 * Runs a devserver inside the test process and steps web requests to their end on the calling
 * thread. SetUp makes a content folder inside the fixture's temporary folder, lets Configure
 * adjust the options and starts the server; LogIn then posts a form to it and drives the request
 * through the same polling loop as the other waits. UseDataFolder is a separate call, because it
 * repoints process-wide storage.
 */
#include "tests/support/DevServerFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"

namespace testsupport {

std::filesystem::path TestSeedPath() { return std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/support/test-seed.json"; }

TempDir::TempDir() {
    auto pattern = (std::filesystem::temp_directory_path() / "morvela-test-XXXXXX").string();
    // mkdtemp replaces the six X's in pattern's own buffer, so pattern holds the real folder name
    // afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, std::string_view content) const {
    auto path = path_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        platform::WebRequests::Poll();
        // Asked after the poll and before the deadline, so even a timeout of 0 polls once and can
        // still succeed.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        platform::WebRequests::WaitForActivity(5);
    }
}

bool RunUntilDone(const platform::AsyncOperation& operation, int timeoutMs) {
    return RunUntil([&] { return operation.IsDone(); }, timeoutMs);
}

void DevServerFixture::SetUp() {
    contentDir_ = temp_.Path() / "content";
    std::filesystem::create_directories(contentDir_);
    devserver::DevServerOptions options;
    options.seedFile = TestSeedPath();
    options.contentDir = contentDir_;
    // Runs after the defaults are set, so an override can replace either; contentDir_ keeps naming
    // the temporary folder.
    Configure(options);
    server_ = std::make_unique<devserver::DevServer>(options);
    server_->Start();
}

std::filesystem::path DevServerFixture::UseDataFolder() {
    const std::filesystem::path data = temp_.Path() / "data";
    std::filesystem::create_directories(data);
    platform::DataFolder::SetPath(data);
    platform::StoredSettings::ConfigureInstance(data);
    return data;
}

void DevServerFixture::TearDown() {
    if (server_) server_->Stop();
    server_.reset();
}

std::string DevServerFixture::LogIn(const TestAccount& account) {
    platform::WWWForm form;
    form.AddField("grant_type", "password");
    form.AddField("username", account.userName);
    form.AddField("password", account.password);
    auto request = platform::WebRequest::Post(Url("/token"), form);
    EXPECT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->Error(), "") << request->Text();
    // With exceptions turned off, a reply that is not JSON parses to a discarded value, which
    // fails is_object below.
    auto reply = nlohmann::json::parse(request->Text(), nullptr, false);
    if (!reply.is_object() || !reply.contains("access_token")) {
        ADD_FAILURE() << "no token for " << account.userName;
        return {};
    }
    return reply["access_token"].get<std::string>();
}

}  // namespace testsupport
