#pragma once
// Starts the devserver in-process for a test and steps web requests until they finish.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/AsyncOperation.h"
#include "tools/devserver/DevServer.h"

namespace testsupport {

// Accounts of tests/support/test-seed.json.
struct TestAccount {
    const char* userName;
    const char* password;
    const char* id;
};
inline constexpr TestAccount kStaff{"staff@test", "staff-pass", "11"};
inline constexpr TestAccount kOddNames{"a&b = c d", "p&ss = w\xC3\xB6rd %20+", "12"};
inline constexpr TestAccount kEndUser{"enduser@test", "end-pass", "21"};

std::filesystem::path TestSeedPath();

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Writes a file below the folder (creating its folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, std::string_view content) const;

private:
    std::filesystem::path path_;
};

// Polls the web requests and waits on their sockets until done or timeoutMs of real time.
bool RunUntilDone(const platform::AsyncOperation& operation, int timeoutMs = 20000);
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// A devserver on an ephemeral port with the test seed (or the given options), whose
// content folder is contentDir; stopped with the fixture.
class DevServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Override to change the server's options before it starts.
    virtual void Configure(devserver::DevServerOptions&) {}

    devserver::DevServer& Server() { return *server_; }
    std::string Url(std::string_view path) const { return server_->BaseUrl() + std::string(path); }
    // The access token of a password grant, or "" (with a test failure) when it fails.
    std::string LogIn(const TestAccount& account);
    // A data folder of the test's own: the application's files and its stored settings.
    std::filesystem::path UseDataFolder();

    TempDir temp_;
    std::filesystem::path contentDir_;

private:
    std::unique_ptr<devserver::DevServer> server_;
};

}  // namespace testsupport
