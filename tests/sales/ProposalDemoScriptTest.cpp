// The proposal part of the main job's demo, as tools/run.sh runs it against the demo seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/ScriptRunner.h"
#include "platform/ui/UiDriver.h"
#include "platform/web/WebRequest.h"
#include "products/CatalogProduct.h"
#include "sales/offer/OfferScriptCommands.h"
#include "scenes/DesignScene.h"
#include "tests/support/AppFixture.h"
#include "tests/support/EngineStepping.h"

namespace {

class ProposalDemoScriptTest : public testsupport::AppFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.seedFile = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/devserver/demo-seed.json";
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
};

// Runs the demo script through the real app, then checks it from two sides: the text it printed
// and the records the server holds afterwards.
TEST_F(ProposalDemoScriptTest, AQuickProjectForANewCustomerGetsItsProposalListedPrintedAndMailed) {
    platform::RegisterUiDriverCommands();
    scenes::RegisterDesignCommands();
    products::RegisterProductScriptCommands();
    sales::RegisterOfferScriptCommands();
    // The messages expected below are Turkish, so the language is stored before the app starts.
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    const std::filesystem::path out = temp_.Path() / "out";
    // OUT is how the script learns its output folder, and it belongs to the whole process.
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    std::ostringstream printed;
    platform::Engine& engine = Engine();
    // The runner advances the app through the callback, one frame a call, and writes to printed,
    // which is therefore declared before it.
    platform::ScriptRunner runner(
        engine,
        [&engine] { testsupport::StepFrame(engine); },
        printed);
    const bool ran = runner.RunFile(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/proposal.script");
    // Comes before the assertion, whose failure would leave the test with OUT still set.
    unsetenv("OUT");
    ASSERT_TRUE(ran) << runner.error() << "\n" << printed.str();
    EXPECT_TRUE(runner.quitRequested());

    const nlohmann::json state = Server().State();
    // The script's proposal is taken to be the last one stored. This is a reference into state,
    // and indexing a const json needs the key to exist.
    const nlohmann::json& proposal = state["Proposals"].back();
    const std::string id = std::to_string(proposal["Id"].get<int>());
    const std::string text = printed.str();
    // The stored id is built into these lines, so the screen, the PDF address and the server must
    // agree on the same proposal.
    const std::vector<std::string> lines = {
        "message: Teklif kaydedildi.",
        "ProposalID: visible, text '" + id + "'",
        "CustomerName: visible, text 'Deniz Kaya'",
        "Quantity: visible, text '2'",
        "ProductCode: visible, text 'KLT-001'",
        "opened " + Server().BaseUrl() + "/files/proposals/" + id + ".pdf",
        "message: Teklif maili gönderildi",
    };
    size_t at = 0;
    for (const auto& line : lines) {
        size_t found = text.find(line, at);
        // Each search starts where the previous match began, so the lines must appear in this
        // order, with other output allowed between them. An entry repeated directly after itself
        // would match the same text twice.
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    // The stored proposal: the new customer's, two sofas at 10 % off, exact amounts.
    const nlohmann::json& customer = state["Customers"].back();
    EXPECT_EQ(customer["Email"], "deniz.kaya@ornek.com.tr");
    EXPECT_EQ(proposal["CustomerId"], customer["Id"]);
    EXPECT_EQ(proposal["Title"], "TestTeklif");
    ASSERT_EQ(proposal["ProposalItems"].size(), 1u);
    // 24999.9 less 10 % is 22499.91, and two of them make 44999.82. Comparing the dumped text also
    // catches a float's rounding.
    EXPECT_EQ(proposal["ProposalItems"][0]["SalesPrice"].dump(), "22499.91");
    EXPECT_EQ(proposal["ProposalItems"][0]["TotalPrice"].dump(), "44999.82");
    EXPECT_EQ(proposal["TotalSalesPrice"].dump(), "44999.82");
    EXPECT_EQ(state["Projects"].back()["ProjectName"], "Quarlin_Kaya Salon");
    ASSERT_EQ(state["ProposalMails"].size(), 1u);
    EXPECT_EQ(state["ProposalMails"][0]["To"], "deniz.kaya@ornek.com.tr");
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "proposal.png"));
}

}  // namespace
