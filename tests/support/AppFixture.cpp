/*
 * Runs the whole application inside the test process against the fixture's server, with a
 * temporary data folder. SetUp points the process-wide configuration, settings and folder at the
 * test, StartApp builds the engine with its driver and loads the first scene, and TearDown puts
 * the global state back. Helpers that step frames or press controls use the engine and driver
 * StartApp made, so it has to be called first. Calling StartApp again plays a restart: state in
 * memory is reset while the data folder stays.
 */
#include "tests/support/AppFixture.h"

#include <cctype>
#include <set>

#include "app/PackageTypes.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Toggle.h"
#include "platform/web/WebRequest.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/EngineStepping.h"

namespace testsupport {

namespace {

// These statics outlive the engine, so a login or a module switch from one test would otherwise
// reach the next. It runs in SetUp, at every StartApp and in TearDown.
void ResetProcessState() {
    using ZAV::Integration::ZAVConnectionPool;
    ZAVConnectionPool::ClearUser();
    ZAVConnectionPool::form.reset();
    ZAVConnectionPool::request.reset();
    Assets::MorvelaConfiguration::Reset();
    Assets::ModuleConfiguration::LanguageModule = true;
    Assets::ModuleConfiguration::KIOSK_Mod = false;
    Assets::ModuleConfiguration::OFFER_Scene = false;
    Assets::ModuleConfiguration::Photo_Upload = true;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which the bytes of non-ASCII text can be where
    // char is signed; hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Names are compared exactly, so a header spelled "host" would stay in the result while "Host" is
// dropped.
std::map<std::string, std::string> OwnHeaders(const devserver::HttpRequest& request) {
    static const std::set<std::string> transport = {"Host", "Accept", "Content-Length", "Connection", "User-Agent"};
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : request.headers)
        if (!transport.count(name)) out[name] = value;
    return out;
}

void AppFixture::SetUp() {
    // The base comes first because the temporary folder and the server's address are used below.
    DevServerFixture::SetUp();
    app::RegisterPackageComponentTypes();
    dataDir_ = temp_.Path() / "data";
    std::filesystem::create_directories(dataDir_);
    platform::DataFolder::SetPath(dataDir_);
    platform::StoredSettings::ConfigureInstance(dataDir_);

    // Kept before Install replaces it, so that TearDown can restore what the process had. The
    // test's own configuration starts from the defaults, not from this one.
    savedConfig_ = app::AppConfiguration::Current();
    app::AppConfiguration config = app::AppConfiguration::Defaults();
    std::string error;
    ASSERT_TRUE(config.ApplyOption("--backend", Server().BaseUrl(), &error)) << error;
    ASSERT_TRUE(config.ApplyOption("--content", Server().BaseUrl() + "/content", &error)) << error;
    app::AppConfiguration::Install(config);
    ResetProcessState();
}

void AppFixture::TearDown() {
    // The engine goes first, while the settings and configuration its objects were built on are
    // still in place; the server goes last.
    StopApp();
    ResetProcessState();
    app::AppConfiguration::Install(savedConfig_);
    platform::StoredSettings::ReplaceInstance(nullptr);
    platform::CredentialStore::ReplaceInstance(nullptr);
    DevServerFixture::TearDown();
}

void AppFixture::StartApp() {
    StopApp();
    // Replaces the settings instance with one on the same folder, so changes that were never saved
    // are lost, as in a real restart.
    platform::StoredSettings::ConfigureInstance(dataDir_);
    ResetProcessState();
    engine_ = std::make_unique<platform::Engine>();
    // As the application's start does: packages name these component types.
    app::RegisterPackageComponentTypes();
    scenes::RegisterScenes(engine_->Scenes());
    platform::Engine* engine = engine_.get();
    // The step callback holds a bare engine pointer, so the context must be gone before the engine
    // is.
    context_ = std::make_unique<platform::ScriptContext>(
        *engine,
        [engine] { StepFrame(*engine); },
        out_);
    ui_ = std::make_unique<platform::UiDriver>(*context_);
    engine_->Scenes().LoadScene(scenes::kLanguageScreen);
    context_->RunFrames(1);
}

// Takes things down in reverse order of making: the driver refers to the context, and the context
// to the engine. Resetting an empty pointer does nothing, so StartApp can call this on the first
// start too.
void AppFixture::StopApp() {
    ui_.reset();
    context_.reset();
    engine_.reset();
}

bool AppFixture::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    return StepUntil(*engine_, pred, timeoutMs);
}

// Writes through a separate object on the same file, not through the application's own instance.
// The values are picked up at the next StartApp, so call this before it.
void AppFixture::StoreSettings(const std::map<std::string, std::string>& texts) {
    platform::StoredSettings settings(dataDir_ / platform::StoredSettings::FileName);
    for (const auto& [key, value] : texts) settings.SetString(key, value);
    ASSERT_TRUE(settings.Save());
}

std::unique_ptr<platform::StoredSettings> AppFixture::SettingsOnDisk() const {
    return std::make_unique<platform::StoredSettings>(dataDir_ / platform::StoredSettings::FileName);
}

// A file that cannot be read gives the same empty text as an empty file.
std::string AppFixture::SettingsFileText() const {
    return platform::DataFolder::ReadText(dataDir_ / platform::StoredSettings::FileName).value_or("");
}

void AppFixture::SubmitLogin(const TestAccount& account, bool rememberMe) {
    SubmitLogin(account.userName, account.password, rememberMe);
}

// Each step is checked without stopping, so a failure names its step and the later steps still
// run. It returns after the press without waiting for the reply; callers wait for the effect they
// need.
void AppFixture::SubmitLogin(const std::string& user, const std::string& password, bool rememberMe) {
    auto check = [](const platform::ScriptResult& r, const char* step) {
        EXPECT_TRUE(r.ok) << step << ": " << r.message;
    };
    check(ui_->WaitUntilVisible("LoginPanel/LoginScreen/LoginButton", 5), "login form");
    check(ui_->Type("LoginPanel/LoginScreen/UserNameInput", user), "user name");
    check(ui_->Type("LoginPanel/LoginScreen/PasswordInput", password), "password");
    auto* toggle = platform::UiDriver::Resolve("LoginPanel/LoginScreen/RememberMeToggle");
    // A click flips the toggle, so it is pressed only when its state differs: already off with
    // rememberMe false means no click.
    if (toggle && toggle->GetComponent<platform::Toggle>()->isOn() != rememberMe)
        check(ui_->Click("LoginPanel/LoginScreen/RememberMeToggle"), "remember me");
    check(ui_->Click("LoginPanel/LoginScreen/LoginButton"), "login button");
}

bool AppFixture::WaitForHomePanel(int timeoutMs) {
    return WaitFor([this] { return IsVisible("RepoCanvas/MvlHomePanel"); }, timeoutMs);
}

// A path that leads to nothing counts as not visible, so a false answer does not prove that the
// object exists.
bool AppFixture::IsVisible(const std::string& path) const {
    platform::GameObject* g = platform::UiDriver::Resolve(path);
    return g && platform::UiDriver::IsVisible(g);
}

std::string AppFixture::TextAt(const std::string& path) const {
    std::string text;
    platform::UiDriver::TextOf(platform::UiDriver::Resolve(path), text);
    return text;
}

// The whole path must match apart from case: "/token" finds "/Token" but not "/token/x".
std::vector<devserver::HttpRequest> AppFixture::RequestsTo(const std::string& path) {
    std::vector<devserver::HttpRequest> out;
    std::string wanted = Lower(path);
    for (auto& r : Server().Requests())
        if (Lower(r.path) == wanted) out.push_back(r);
    return out;
}

}  // namespace testsupport
