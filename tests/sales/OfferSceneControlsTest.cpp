// The offer screen's controls as it opens: every shown button, toggle and slider of the
// screen is bound to something.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/Decimal.h"
#include "tests/sales/OfferTestSupport.h"
#include "tests/support/ControlWalk.h"

using platform::Decimal;

namespace {

// Drives the offer screen through its own controls and reads the result back from the screen, the
// offer's state and the requests the local server logged. The first two tests check the bindings
// and the way out. The last one is a single continuous session: search, add a product, change its
// count, discount and price, then fill in the customer form. Its steps build on what earlier ones
// left behind, so their order matters.
class OfferSceneControlsTest : public offertest::OfferFixture {};

}  // namespace

TEST_F(OfferSceneControlsTest, EveryShownControlOfTheOfferScreenIsBound) {
    Start(true);
    Step(2);
    int shown = 0;
    EXPECT_EQ(testsupport::UnboundControls(platform::GameObject::Find("InGameUI"), &shown), std::vector<std::string>{});
    // An empty walk would also report no unbound controls; the minimum count shows that controls
    // were really found.
    EXPECT_GE(shown, 3);
}

// The offer screen is closed as the designer is: to the login screen, the offer switch off.
TEST_F(OfferSceneControlsTest, CloseButtonLeavesForTheLoginScreenWithTheOfferSwitchOff) {
    Start(true);
    Step(2);
    // The switch has to be on at this point, otherwise finding it off at the end would prove
    // nothing.
    ASSERT_TRUE(Assets::ModuleConfiguration::OFFER_Scene);
    auto r = ui_->Click("InGameUI/CloseButton");
    ASSERT_TRUE(r.ok) << r.message;
    // Leaving takes some frames, so the switch is read after the login scene has become active.
    ASSERT_TRUE(Until([&] { return engine_->ActiveScene().name() == "ZAVLoginScene"; }));
    EXPECT_FALSE(Assets::ModuleConfiguration::OFFER_Scene);
}

// The offer screen walked as a salesperson uses it: each row presses a control or types
// into a field and checks what its operation changes; at every step each input field the
// screen shows has its row.
TEST_F(OfferSceneControlsTest, EveryControlAndFieldOfTheOfferScreenDoesItsOperation) {
    Start(true);
    Step(2);
    const std::string form = "InGameUI/OfferPanel/OfferFormPanel/";
    const std::string search = "InGameUI/OfferSearchPanel/";
    const std::string found = search + "FoundObjectsContent/";
    const std::string line = std::string(offertest::kLines) + "/";
    struct Row {
        // Also the key by which an input field finds its row, so for fields it must be spelled
        // exactly as named() below returns it: a path such as OfferSearchPanel/SearchField, or a
        // label such as "line's AlternativeCode".
        std::string control;  // from "InGameUI"
        const char* operation;
        std::function<void()> act;
        std::function<bool()> changed;
    };
    // Returns a closure instead of clicking at once, so the table can be built before the controls
    // exist. The path is copied because the closure outlives this call. A failed ASSERT leaves
    // just the closure, which is why callers wrap the run in ASSERT_NO_FATAL_FAILURE.
    auto click = [this](const std::string& path) {
        return [this, path] {
            auto r = ui_->Click(path);
            ASSERT_TRUE(r.ok) << path << ": " << r.message;
        };
    };
    auto type = [this](const std::string& path, const std::string& text) {
        return [this, path, text] {
            auto r = ui_->Type(path, text);
            ASSERT_TRUE(r.ok) << path << ": " << r.message;
        };
    };
    // Waits for both cards and for the message panel to go away, since the cards alone do not show
    // that the search has finished.
    auto found2 = [this, found] {
        return Until([&] {
            return Shows(found + "Kadife Koltuk") && Shows(found + "Berjer") && !Shows("InGameUI/SearchMessagePanel");
        });
    };
    // The order is part of the test. The added sofa costs 24999.90; count 2 gives 49999.80, and
    // ten percent off gives 44999.82, first as the general discount and later as the line's own.
    // The stock number then replaces the unit price with 27499.90, and the save button comes last
    // because it opens the customer form.
    const std::vector<Row> rows = {
        {"OfferPanel/OfferFormPanel/SearchProductsButton", "OpenSearchPanel", click(form + "SearchProductsButton"),
         [=] { return Shows("InGameUI/OfferSearchPanel"); }},
        {"OfferSearchPanel/SearchField", "SearchObjects", type(search + "SearchField", "kadife"),
         [=, this] { return found2() && LastRequestTo("/api/catalog/search/").value_or(devserver::HttpRequest{}).query ==
                                           "SearchTerm=kadife&lang=TR"; }},
        {"OfferSearchPanel/SearchButton", "SearchObjects", click(search + "SearchButton"),
         [=, this] {
             // Typing has already searched for this term and its cards are still valid, so the
             // cards cannot show that the button did anything. The second logged request does.
             const bool asked = Until([&] { return RequestsTo("/api/catalog/search/") == 2; });
             return asked && found2();
         }},
        {"found card's AlternativeCode", "the ERP price by stock number", type(found + "Berjer/AlternativeCode", "5001"),
         [=, this] { return Until([&] { return TextAt(found + "Berjer/OfferPriceText").starts_with("27"); }); }},
        {"found card's picture", "a found product selected", click(found + "Kadife Koltuk/OfferObjectTexture"),
         [=] { return Offer()->SearchSelectedObjects == std::vector<std::string>{"Kadife Koltuk"} &&
                      Shows(search + "AddSelectedButton"); }},
        {"OfferSearchPanel/AddSelectedButton", "AddSelected", click(search + "AddSelectedButton"),
         [=] { return !Shows("InGameUI/OfferSearchPanel") && Offer()->Lines().size() == 1 && Item("Kadife Koltuk"); }},
        {"line's OfferObjectCountText", "the line's count", type(line + "Kadife Koltuk/OfferObjectCountText", "2"),
         [] { return Item("Kadife Koltuk")->Quantity == 2 && Item("Kadife Koltuk")->TotalPrice == Decimal::Parse("49999.8"); }},
        {"OfferPanel/OfferFormPanel/DiscountButton", "OpenCloseDiscountText", click(form + "DiscountButton"),
         [=] { return Shows(form + "DiscountAmountText") && Shows(form + "ChangeDiscountType"); }},
        {"OfferPanel/OfferFormPanel/DiscountAmountText", "SetDiscount", type(form + "DiscountAmountText", "10"),
         // The general discount is taken off the lines without a discount of their own.
         [=] { return Offer()->discountedSalePrice == Decimal::Parse("44999.82") &&
                      TextAt(form + "DiscountedPriceText") == "44.999,82 TRY"; }},
        {"OfferPanel/OfferFormPanel/ChangeDiscountType", "ChangeDiscount", click(form + "ChangeDiscountType"),
         [=] { return TextAt(form + "DiscountType") != "%"; }},
        {"line's OfferObjectDiscount", "the line's discount", type(line + "Kadife Koltuk/OfferObjectDiscount", "10"),
         [] { return Item("Kadife Koltuk")->TotalPrice == Decimal::Parse("44999.82"); }},
        {"line's AlternativeCode", "the ERP price by stock number", type(line + "Kadife Koltuk/AlternativeCode", "5001"),
         [this] { return Until([] { return Item("Kadife Koltuk")->Price == Decimal::Parse("27499.90"); }); }},
        {"SaveProposalButton", "the customer form", click("InGameUI/SaveProposalButton"),
         [] { return Shows("InGameUI/SavePanel/CreateCustomerPanel"); }},
    };
    std::set<std::string> typed;
    for (const Row& r : rows) typed.insert(r.control);
    // Turns a field's path into its row key. A count field under OfferedObjectsContent becomes
    // "line's OfferObjectCountText" whichever product the line holds, and the same ending under
    // FoundObjectsContent gets the "found card's" prefix. Other paths come back unchanged.
    auto named = [](const std::string& field) {
        // A line's own fields are named once for every line.
        for (const char* f : {"OfferObjectCountText", "OfferObjectDiscount", "AlternativeCode"})
            if (field.ends_with(f)) {
                if (field.find("OfferedObjectsContent/") != std::string::npos) return "line's " + std::string(f);
                if (field.find("FoundObjectsContent/") != std::string::npos) return "found card's " + std::string(f);
            }
        return field;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control + " -> " + r.operation);
        // Stops the whole test when an action fails, because the rows after it rely on its effect.
        ASSERT_NO_FATAL_FAILURE(r.act());
        Step(2);
        EXPECT_TRUE(r.changed()) << "no visible effect";
        // Repeated after each row because opening a panel or adding a line brings new fields onto
        // the screen. A field added later without a row is reported here by its path. The save
        // panel is left out because its fields are compared as a set further down.
        for (const std::string& f : testsupport::InputFieldsUnder(platform::GameObject::Find("InGameUI")))
            if (!f.starts_with("SavePanel/")) {
                EXPECT_TRUE(typed.count(named(f))) << f << " has no row";
            }
    }

    // The customer form: what is typed goes out with the new customer.
    const std::string customer = "InGameUI/SavePanel/CreateCustomerPanel/";
    const std::vector<std::pair<std::string, std::string>> fields = {{"Firstname", "Deniz"},
                                                                       {"Lastname", "Kaya"},
                                                                       {"MailAddress", "deniz@ornek.com.tr"},
                                                                       {"PhoneNumber", "05321234567"},
                                                                       {"AssignedProjectTitle", "Salon Teklifi"}};
    // Expected and shown fields are compared as sets, so a missing field and an unexpected one
    // both fail, whatever their order.
    std::set<std::string> listed;
    for (const auto& [f, t] : fields) listed.insert("SavePanel/CreateCustomerPanel/" + f);
    std::set<std::string> shown;
    for (const std::string& f : testsupport::InputFieldsUnder(platform::GameObject::Find("InGameUI")))
        if (f.starts_with("SavePanel/")) shown.insert(f);
    EXPECT_EQ(shown, listed);
    // The first call builds the typing closure and the trailing parentheses run it.
    for (const auto& [f, t] : fields) ASSERT_NO_FATAL_FAILURE(type(customer + f, t)());
    ASSERT_NO_FATAL_FAILURE(click(customer + "NewCustomerButton")());
    // The request arrives some frames after the click, so its body can be read only once the
    // server has logged it.
    ASSERT_TRUE(Until([&] { return RequestsTo("/api/customer/add") == 1; }));
    std::string body;
    for (const auto& q : Server().Requests())
        if (q.path == "/api/customer/add") body = q.body;
    for (const char* t : {"Deniz", "Kaya", "deniz@ornek.com.tr", "05321234567"})
        EXPECT_NE(body.find(t), std::string::npos) << t << " not sent: " << body;
}
