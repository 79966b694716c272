// The field-task part of the main job's demo, as tools/run.sh runs it against the demo seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/ScriptRunner.h"
#include "platform/ui/UiDriver.h"
#include "platform/web/WebRequest.h"
#include "tests/support/AppFixture.h"
#include "tests/support/EngineStepping.h"

namespace {

class TasksDemoScriptTest : public testsupport::AppFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.seedFile = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/devserver/demo-seed.json";
    }
};

TEST_F(TasksDemoScriptTest, TheSalespersonListsTheOwnTasksAndCreatesOneForThemselves) {
    platform::RegisterUiDriverCommands();
    // The earlier parts of the demo chose the language in the same data folder.
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    const std::filesystem::path out = temp_.Path() / "out";
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    std::ostringstream printed;
    platform::Engine& engine = Engine();
    platform::ScriptRunner runner(
        engine,
        [&engine] { testsupport::StepFrame(engine); },
        printed);
    const bool ran = runner.RunFile(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/tasks.script");
    unsetenv("OUT");
    ASSERT_TRUE(ran) << runner.error() << "\n" << printed.str();
    EXPECT_TRUE(runner.quitRequested());

    const std::string text = printed.str();
    // The own tasks, then the message, then the list with the new task in due-date order.
    const std::vector<std::string> lines = {
        "Title [Text] 'Öztürk Evi ölçü'",       "Title [Text] 'Demir Evi montaj'",
        "MessageText: visible", "Title [Text] 'Öztürk Evi ölçü'",
        "Title [Text] 'Becker Ofis keşif'",     "DueDate [Text] '05.01.2027'",
        "Title [Text] 'Demir Evi montaj'",
    };
    size_t at = 0;
    for (const auto& line : lines) {
        size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("Mağaza vitrini"), std::string::npos) << "another's task in the own list";

    auto adds = RequestsTo("/api/Task/add");
    ASSERT_EQ(adds.size(), 1u);
    const auto body = nlohmann::json::parse(adds[0].body);
    EXPECT_EQ(body["Title"], "Becker Ofis keşif");
    EXPECT_EQ(body["AssignedTo"], "101");
    EXPECT_EQ(body["TaskTypeId"], 1);
    EXPECT_EQ(body["DueDate"], "2027-01-05T00:00:00");
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "tasks.png"));
}

}  // namespace
