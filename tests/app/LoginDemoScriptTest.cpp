#include <gtest/gtest.h>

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

TEST_F(LoginDemoScriptTest, DemoSalespersonReachesTheHomePanel) {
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
}

}  // namespace
