/*
 * Checks how the application's configuration is put together: built-in defaults, then a JSON file,
 * then command line options, each layer replacing only what it names. Most tests go through
 * LoadWith, which parses arguments as main would and loads from a temporary data folder; a few
 * call ApplyOption or ApplyText directly. Installed configuration and the selected backend preset
 * are process-wide, so the fixtures put them back after each test. The last test installs a
 * configuration that points at the development server and makes real requests through it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backend/AppConfiguration.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"

using app::AppConfiguration;
using testsupport::TempDir;
using ZAV::Integration::ZAV_URL;

namespace {

// The enum value doubles as the index into backendPresets. Index 0, used bare below, is the
// Production preset.
constexpr std::size_t kDevelopment = static_cast<std::size_t>(ZAV_URL::UrlType::Development);

// Binary mode keeps line endings as they are, so the comparison with the built-in text is byte for
// byte.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Keeps the installed configuration and the preset selection of the process intact.
class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = AppConfiguration::Current(); }
    void TearDown() override {
        // One test selects Production; without this step its choice would decide which preset
        // --backend replaces in later tests.
        ZAV_URL::SetSelectedBaseURL(ZAV_URL::UrlType::Development);
        AppConfiguration::Install(saved_);
    }

    // Returns nullopt when either parsing or loading fails, with the reason in error. The
    // arguments are taken by value because argv needs writable characters that live until the call
    // ends. The program name goes first, as in a real argv, and the arguments left over by the
    // parser are dropped.
    std::optional<AppConfiguration> LoadWith(std::vector<std::string> args, std::string* error) {
        std::vector<char*> argv;
        std::string program = "morvela";
        argv.push_back(program.data());
        for (auto& a : args) argv.push_back(a.data());
        AppConfiguration::CommandLine commandLine;
        std::vector<char*> rest;
        if (!AppConfiguration::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &commandLine, &rest, error))
            return std::nullopt;
        return AppConfiguration::Load(dataDir_.Path(), commandLine, error);
    }

    TempDir dataDir_;
    AppConfiguration saved_;
};

TEST_F(ConfigurationTest, BuiltInCopyMatchesTheFileAndHoldsTheDefaults) {
    EXPECT_EQ(AppConfiguration::DefaultText(), ReadWholeFile(MORVELA_SOURCE_DIR "/backend/config/morvela.json"))
        << "copy backend/config/morvela.json into backend/config/DefaultConfiguration.cpp";

    AppConfiguration c = AppConfiguration::Defaults();
    for (const auto& preset : c.backendPresets) {
        EXPECT_EQ(preset.rfind("https://", 0), 0u) << preset;
        EXPECT_EQ(preset.find('/', 8), std::string::npos) << preset;
    }
    // Content and previews come from one server, under their fixed paths.
    const std::string base = AppConfiguration::ContentBasePath;
    const std::string preview = AppConfiguration::PreviewPath;
    // Guards the subtraction below, which is unsigned and would wrap around if the address were
    // shorter than the path.
    ASSERT_GT(c.contentBaseUrl.size(), base.size());
    // Cuts the fixed path off the end to get the server, so the test needs no host name of its own
    // and still proves that both addresses share one.
    std::string server = c.contentBaseUrl.substr(0, c.contentBaseUrl.size() - base.size());
    EXPECT_EQ(c.contentBaseUrl, server + "/pre/Quarlin/furnitureapp_2018/");
    EXPECT_EQ(c.previewUrl, server + "/pre/Quarlin/onizleme/");
    EXPECT_EQ(c.anonymousCustomerId.size(), 36u);
    EXPECT_EQ(c.anonymousCustomerEmail, "");
    EXPECT_EQ(c.smtp.account, "NUVSmtpConf");
    EXPECT_EQ(c.smtp.port, 587);
    // The default text may not contain "pass" at all, which keeps password members out of it; a
    // file that holds smtp.pass is refused further below.
    EXPECT_EQ(AppConfiguration::DefaultText().find("pass"), std::string_view::npos);
}

TEST_F(ConfigurationTest, DataFolderFileOverridesOnlyTheMembersItHolds) {
    std::string error;
    auto plain = LoadWith({}, &error);
    ASSERT_TRUE(plain.has_value()) << error;  // no file: the defaults
    EXPECT_EQ(plain->contentBaseUrl, AppConfiguration::Defaults().contentBaseUrl);

    dataDir_.Write("morvela.json", R"({"backend":{"Development":"http://127.0.0.1:5080"},
        "previewUrl":"http://127.0.0.1:5080/content/onizleme/","textureImageUrl":"http://127.0.0.1:5080/gorsel/",
        "smtp":{"host":"smtp.magaza.test","enableSSL":false,"caFile":"/etc/magaza-ca.pem"},
        "requests":{"timeLimitSeconds":20,"maxReplyMiB":32}})");
    auto c = LoadWith({}, &error);
    ASSERT_TRUE(c.has_value()) << error;
    AppConfiguration defaults = AppConfiguration::Defaults();
    EXPECT_EQ(c->backendPresets[kDevelopment], "http://127.0.0.1:5080");
    // The file names only Development, so the preset beside it must keep its default; the same
    // goes for the port inside the partly given smtp object.
    EXPECT_EQ(c->backendPresets[0], defaults.backendPresets[0]);
    EXPECT_EQ(c->previewUrl, "http://127.0.0.1:5080/content/onizleme/");
    EXPECT_EQ(c->contentBaseUrl, defaults.contentBaseUrl);
    EXPECT_EQ(c->smtp.host, "smtp.magaza.test");
    EXPECT_FALSE(c->smtp.enableSSL);
    EXPECT_EQ(c->smtp.port, 587);
    EXPECT_EQ(c->smtp.caFile, "/etc/magaza-ca.pem");
    EXPECT_EQ(c->textureImageUrl, "http://127.0.0.1:5080/gorsel/");
    EXPECT_EQ(c->requests.timeLimitSeconds, 20);
    EXPECT_EQ(c->requests.maxReplyMiB, 32);
    EXPECT_EQ(c->requests.downloadTimeLimitSeconds, defaults.requests.downloadTimeLimitSeconds);
    // Installed, the limits are those of every request.
    AppConfiguration::Install(*c);
    // Seconds become milliseconds, 20 * 1000 = 20,000, and MiB become bytes, 32 << 20 =
    // 33,554,432.
    EXPECT_EQ(platform::WebRequests::DefaultTimeLimitMs(), 20'000);
    EXPECT_EQ(platform::WebRequests::MaxReplyBytes(), std::size_t(32) << 20);
    AppConfiguration::Install(defaults);
    // Installing again replaces the limits, so they follow the latest configuration and not the
    // first one.
    EXPECT_EQ(platform::WebRequests::DefaultTimeLimitMs(), 60'000);
}

TEST_F(ConfigurationTest, CommandLineOverridesTheFile) {
    dataDir_.Write("morvela.json", R"({"backend":{"Development":"https://file.test"},"contentBaseUrl":"http://file.test/c/"})");
    auto other = dataDir_.Write("other/chosen.json", R"({"backend":{"Production":"https://chosen.test"}})");
    std::string error;

    auto c = LoadWith({"--backend", "http://127.0.0.1:9000/", "--content", "http://127.0.0.1:9000/content/"}, &error);
    ASSERT_TRUE(c.has_value()) << error;
    // The option drops a trailing slash, whereas a preset in a file that ends with one is an
    // error, as the bad file cases show.
    EXPECT_EQ(c->backendPresets[kDevelopment], "http://127.0.0.1:9000");
    // --content takes only the server part and sets two addresses from it, adding the fixed
    // content and preview paths. It also wins over the contentBaseUrl in the file.
    EXPECT_EQ(c->contentBaseUrl, "http://127.0.0.1:9000/content/pre/Quarlin/furnitureapp_2018/");
    EXPECT_EQ(c->previewUrl, "http://127.0.0.1:9000/content/pre/Quarlin/onizleme/");

    // A file given on the command line replaces the data folder's.
    c = LoadWith({"--config", other.string()}, &error);
    ASSERT_TRUE(c.has_value()) << error;
    EXPECT_EQ(c->backendPresets[0], "https://chosen.test");
    EXPECT_EQ(c->backendPresets[kDevelopment], AppConfiguration::Defaults().backendPresets[kDevelopment]);
}

TEST_F(ConfigurationTest, PlainHttpBackendOnlyOnThisMachine) {
    // Three ways to write the local machine may use plain http, the IPv6 form in brackets; the
    // https entry shows that other hosts are accepted when encrypted.
    for (const char* address : {"http://localhost:5080", "http://127.0.0.1:5080", "http://[::1]:5080", "https://api.test"}) {
        AppConfiguration c = AppConfiguration::Defaults();
        std::string error;
        EXPECT_TRUE(c.ApplyOption("--backend", address, &error)) << address << ": " << error;
        EXPECT_EQ(c.backendPresets[kDevelopment], address);
    }
}

TEST_F(ConfigurationTest, BackendOptionReplacesTheSelectedPreset) {
    // The selection has to come before ApplyOption, which writes to whichever preset is selected
    // at that moment.
    ZAV_URL::SetSelectedBaseURL(ZAV_URL::UrlType::Production);
    AppConfiguration c = AppConfiguration::Defaults();
    std::string error;
    ASSERT_TRUE(c.ApplyOption("--backend", "https://override.test", &error)) << error;
    EXPECT_EQ(c.backendPresets[0], "https://override.test");
    EXPECT_EQ(c.backendPresets[kDevelopment], AppConfiguration::Defaults().backendPresets[kDevelopment]);
}

TEST_F(ConfigurationTest, CommandLineKeepsOtherArgumentsForTheCaller) {
    // Options of the configuration are mixed with foreign ones, so the test shows that each is
    // removed together with its value and that the rest keep their order.
    std::vector<std::string> args = {"morvela", "--data-dir", "d", "--content", "http://c.test", "--frames",
                                     "3",       "--backend",  "http://b.test", "--config", "f.json"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    AppConfiguration::CommandLine commandLine;
    std::vector<char*> rest;
    std::string error;
    ASSERT_TRUE(AppConfiguration::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &commandLine, &rest,
                                                   &error));
    std::vector<std::string> restText(rest.begin(), rest.end());
    EXPECT_EQ(restText, (std::vector<std::string>{"morvela", "--data-dir", "d", "--frames", "3"}));
    // Options are kept in the order given, while --config goes to a field of its own and is not
    // among them.
    EXPECT_EQ(commandLine.options, (std::vector<std::pair<std::string, std::string>>{
                                       {"--content", "http://c.test"}, {"--backend", "http://b.test"}}));
    EXPECT_EQ(commandLine.configFile, std::filesystem::path("f.json"));

    // Writable arrays, because argv is an array of char* and string literals can't be passed as
    // such.
    char program[] = "morvela";
    char option[] = "--backend";
    char* lacking[] = {program, option};
    EXPECT_FALSE(AppConfiguration::ParseCommandLine(2, lacking, &commandLine, &rest, &error));
    EXPECT_EQ(error, "--backend needs a value");
}

TEST_F(ConfigurationTest, BadFilesAreReportedWithTheirPlaceAndNothingChanges) {
    // The texts are compared as beginnings, so a case may leave out the tail of a message, such as
    // the parser's detail after "not valid JSON".
    struct Case {
        const char* text;
        const char* error;  // after "<file>: "
    } cases[] = {
        {"{\"backend\": {", "not valid JSON"},
        {"[]", "expected a JSON object, got array"},
        {R"({"backnd":{}})", "backnd: unknown member"},
        {R"({"backend":{"Staging":"https://s.test"}})", "backend.Staging: unknown member"},
        {R"({"backend":{"Development":"ftp://d.test"}})", "backend.Development: expected an http:// or https:// address"},
        {R"({"backend":{"Development":"https://d.test/api"}})", "backend.Development: expected an http:// or https:// address"},
        {R"({"backend":{"Development":"https://d.test/"}})", "backend.Development: expected an http:// or https:// address"},
        {R"({"backend":{"Development":5080}})", "backend.Development: expected a text, got number"},
        {R"({"backend":{"Production":"http://api.test"}})", "backend.Production: plain http:// is allowed only for this machine"},
        {R"({"contentBaseUrl":"https://c.test/pre"})", "contentBaseUrl: expected an http:// or https:// address ending with \"/\""},
        {R"({"previewUrl":null})", "previewUrl: expected a text, got null"},
        {R"({"anonymousCustomer":{"mail":"a@test"}})", "anonymousCustomer.mail: unknown member"},
        {R"({"smtp":{"port":70000}})", "smtp.port: expected a port number from 1 to 65535"},
        {R"({"smtp":{"port":"587"}})", "smtp.port: expected a port number from 1 to 65535"},
        {R"({"smtp":{"enableSSL":"yes"}})", "smtp.enableSSL: expected true or false, got string"},
        {R"({"smtp":{"pass":"secret"}})", "smtp.pass: passwords belong to the credential store"},
        {R"({"requests":{"timeLimitSeconds":0}})", "requests.timeLimitSeconds: expected a whole number from 1 to 3600"},
        {R"({"requests":{"maxReplyMiB":"16"}})", "requests.maxReplyMiB: expected a whole number from 1 to 4096"},
        {R"({"requests":{"retries":2}})", "requests.retries: unknown member"},
    };
    auto file = dataDir_.Path() / "morvela.json";
    for (const auto& c : cases) {
        // Each round overwrites the same file, so every message must begin with the same path.
        dataDir_.Write("morvela.json", c.text);
        std::string error;
        EXPECT_FALSE(LoadWith({}, &error).has_value()) << c.text;
        // rfind with position 0 only matches at the start, which makes it a prefix test.
        EXPECT_EQ(error.rfind(file.string() + ": " + c.error, 0), 0u) << c.text << "\n" << error;
    }

    // A fault after a good member keeps the good one out too.
    AppConfiguration config = AppConfiguration::Defaults();
    std::string error;
    // The backend member is valid and the port is not; Development must still hold its default, so
    // the text is applied as a whole or not at all.
    EXPECT_FALSE(config.ApplyText(R"({"backend":{"Development":"https://x.test"},"smtp":{"port":0}})", "t", &error));
    EXPECT_EQ(config.backendPresets[kDevelopment], AppConfiguration::Defaults().backendPresets[kDevelopment]);

    // A file named on the command line must exist.
    EXPECT_FALSE(LoadWith({"--config", (dataDir_.Path() / "missing.json").string()}, &error).has_value());
    // This differs from a missing morvela.json in the data folder, which simply leaves the
    // defaults in force.
    EXPECT_EQ(error, (dataDir_.Path() / "missing.json").string() + ": no such configuration file");
}

TEST_F(ConfigurationTest, BadOptionsAreReported) {
    // Messages begin with the option's name, as there is no file to point to. Among the cases,
    // hosts that merely start like a local name, such as "127.evil.test", and an address in the
    // local network are refused for plain http, so the whole host must match.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--backend", "127.0.0.1:5080"}, "--backend: expected an http:// or https:// address without a path"},
        {{"--backend", "http://b.test/api"}, "--backend: expected an http:// or https:// address without a path"},
        {{"--backend", ""}, "--backend: expected an http:// or https:// address without a path"},
        {{"--backend", "http://192.168.1.5:5080"}, "--backend: plain http:// is allowed only for this machine"},
        {{"--backend", "http://localhost.evil.test"}, "--backend: plain http:// is allowed only for this machine"},
        {{"--backend", "http://127.evil.test"}, "--backend: plain http:// is allowed only for this machine"},
        {{"--content", "ftp://c.test"}, "--content: expected the content server's http:// or https:// address"},
        {{"--content", "http://c.test/x?y=1"}, "--content: expected the content server's http:// or https:// address"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadWith(c.args, &error).has_value()) << c.args[1];
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// What the demo does: the devserver as backend and as content server, from the command line.
class ConfigurationWithDevServerTest : public testsupport::DevServerFixture {
protected:
    // The server fixture is set up first and taken down last, so it outlives the configuration
    // that points at it.
    void SetUp() override {
        DevServerFixture::SetUp();
        saved_ = AppConfiguration::Current();
    }
    void TearDown() override {
        // The signed-in user and the form are static state of the pool, so they are cleared here
        // or the next test would inherit them.
        ZAV::Integration::ZAVConnectionPool::ClearUser();
        ZAV::Integration::ZAVConnectionPool::form.reset();
        AppConfiguration::Install(saved_);
        DevServerFixture::TearDown();
    }
    AppConfiguration saved_;
};

TEST_F(ConfigurationWithDevServerTest, InstalledOptionsReachTheBackendAndTheContent) {
    temp_.Write("content/pre/Quarlin/furnitureapp_2018/standartpaketler/version.txt", "7");
    AppConfiguration::CommandLine commandLine;
    // The options are filled in directly, without the parser, and the test puts no configuration
    // file in the data folder, so everything else comes from the defaults.
    commandLine.options = {{"--backend", Server().BaseUrl()}, {"--content", Server().ContentUrl()}};
    std::string error;
    auto config = AppConfiguration::Load(temp_.Path() / "data", commandLine, &error);
    ASSERT_TRUE(config.has_value()) << error;
    // From here on the addresses come from the new configuration, so this must happen before the
    // first request is made.
    AppConfiguration::Install(*config);

    EXPECT_EQ(ZAV_URL::baseURL(), Server().BaseUrl());
    // A token for a known account proves that requests really arrive at the chosen backend, which
    // comparing the address alone would not.
    auto token = ZAV::Integration::ZAVConnectionPool::RequestToken(testsupport::kStaff.userName,
                                                                   testsupport::kStaff.password);
    ASSERT_TRUE(testsupport::RunUntilDone(*token));
    EXPECT_EQ(token->Error(), "") << token->Text();

    // ContentUrl already ends with a slash, so the fixed path is joined without one.
    EXPECT_EQ(Assets::MorvelaConfiguration::GetBaseURL(), Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
    auto version = platform::WebRequest::Get(Assets::MorvelaConfiguration::GetBaseURL() + "standartpaketler/version.txt");
    ASSERT_TRUE(testsupport::RunUntilDone(*version));
    EXPECT_EQ(version->Error(), "");
    // The text written to the content folder at the start comes back over HTTP, so the address and
    // the path below it both fit the server's layout.
    EXPECT_EQ(version->Text(), "7");
}

}  // namespace
