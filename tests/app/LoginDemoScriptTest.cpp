#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/ScriptRunner.h"
#include "platform/ui/UiDriver.h"
#include "platform/web/WebRequest.h"
#include "tests/support/AppFixture.h"

namespace {

// The main job's script, against the demo seed, as tools/run.sh runs it.
class LoginDemoScriptTest : public testsupport::AppFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.seedFile = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/devserver/demo-seed.json";
    }
};

TEST_F(LoginDemoScriptTest, DemoSalespersonWalksFromTheLoginToARoomsDesigns) {
    platform::RegisterUiDriverCommands();
    StartApp();
    std::ostringstream out;
    platform::Engine& engine = Engine();
    platform::ScriptRunner runner(
        engine,
        [&engine] {
            platform::WebRequests::WaitForActivity(2);
            engine.Step(1.f / 60);
        },
        out);
    ASSERT_TRUE(runner.RunFile(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/login.script")) << runner.error();
    EXPECT_TRUE(runner.quitRequested());
    EXPECT_NE(out.str().find("RepoCanvas/MvlHomePanel/MvlHomeText: visible, text 'YENİ PROJE OLUŞTUR'"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("OpenProposalButton [Button, Image]"), std::string::npos) << out.str();
    EXPECT_EQ(RequestsTo("/token").at(0).Form().at(2).second, "satis@morvela.test");
    // Each list is printed: the projects newest first, the newest one's rooms, its first room's designs.
    const std::string printed = out.str();
    std::vector<std::string> lines = {"ProjectNameValue [Text] 'Öztürk Evi'", "ProjectNameValue [Text] 'Demir Evi'",
                                      "ProjectNameValue [Text] 'Becker Ofis'",
                                      "RepoCanvas/RoomsPanel/SelectedProjectName: visible, text 'Öztürk Evi'",
                                      "RoomDescriptionValue [Text] 'Salon'", "RoomDescriptionValue [Text] 'Yatak Odası'",
                                      "DesignDescription [Text] 'Salon - Modern'",
                                      "DesignDescription [Text] 'Salon - Klasik'"};
    size_t at = 0;
    for (const auto& line : lines) {
        size_t found = printed.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << printed;
        at = found;
    }
    EXPECT_EQ(RequestsTo("/api/Projects/Detail/Id").at(0).Param("Id"), "3001");
    EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
}

// The English run of the main job, against the demo seed and the demo content with its
// translation package.
class EnglishDemoScriptTest : public LoginDemoScriptTest {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        LoginDemoScriptTest::Configure(options);
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
};

TEST_F(EnglishDemoScriptTest, TheSameScreensShowTheirEnglishCaptionsAndTheHomeScreenIsCaptured) {
    platform::RegisterUiDriverCommands();
    StartApp();
    const auto out = temp_.Path() / "out";
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    std::ostringstream printed;
    platform::Engine& engine = Engine();
    platform::ScriptRunner runner(
        engine,
        [&engine] {
            platform::WebRequests::WaitForActivity(2);
            engine.Step(1.f / 60);
        },
        printed);
    const bool ran = runner.RunFile(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/login-en.script");
    unsetenv("OUT");
    ASSERT_TRUE(ran) << runner.error() << "\n" << printed.str();
    EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), "EN");
    EXPECT_NE(printed.str().find("QuickDecorationButton/Text: visible, text 'Quick Decoration'"), std::string::npos)
        << printed.str();
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "home-en.png"));
    EXPECT_FALSE(RequestsTo("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/ceviri.mpk").empty());
}

}  // namespace
