#pragma once
// The application against an in-process devserver: its own data folder, the devserver
// as the selected backend and content server, a fresh login state, and an engine
// started on scene 0 and driven through the UI driver. Each frame first waits briefly
// on the network, so replies arrive in the frames they would on a device.
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/AppConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptRunner.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/DevServerFixture.h"

namespace testsupport {

// The headers a request carries beyond those every HTTP request has.
std::map<std::string, std::string> OwnHeaders(const devserver::HttpRequest& request);

class AppFixture : public DevServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new start of the application: the settings and credentials read back from the
    // data folder, the login state of a fresh process, a new engine on scene 0.
    void StartApp();
    void StopApp();

    platform::Engine& Engine() { return *engine_; }
    platform::UiDriver& Ui() { return *ui_; }
    platform::ScriptContext& Context() { return *context_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

    // Frames until pred holds; false after timeoutMs of real time.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 20000);
    // Frames for that many seconds of the virtual clock.
    void RunFor(double seconds) { context_->RunFor(seconds); }

    // Writes settings to the data folder before the application starts.
    void StoreSettings(const std::map<std::string, std::string>& texts);
    // The settings as the file on disk holds them now.
    std::unique_ptr<platform::StoredSettings> SettingsOnDisk() const;
    std::string SettingsFileText() const;

    // Types the name and password into the login form and presses the login button.
    void SubmitLogin(const TestAccount& account, bool rememberMe = false);
    void SubmitLogin(const std::string& user, const std::string& password, bool rememberMe = false);
    // Waits until the home panel shows.
    bool WaitForHomePanel(int timeoutMs = 20000);
    bool IsVisible(const std::string& path) const;
    std::string TextAt(const std::string& path) const;
    // Received requests whose path is `path` (compared without regard to case).
    std::vector<devserver::HttpRequest> RequestsTo(const std::string& path);

    std::ostringstream out_;

private:
    std::filesystem::path dataDir_;
    app::AppConfiguration savedConfig_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::ScriptContext> context_;
    std::unique_ptr<platform::UiDriver> ui_;
};

}  // namespace testsupport
