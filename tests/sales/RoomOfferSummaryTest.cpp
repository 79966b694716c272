/*
 * Tests how the products of a customer's room become offer lines, and how ticked rooms become a
 * priced summary on screen. The first tests call the mapper directly with rooms made by the two
 * helpers. The later ones drive the home screen through the fixture: log in, open the project
 * list, open a project, then tick room cards. These steps build on one another, so a fatal failure
 * in one ends the test. After a tick or a click, frames are run before the screen is checked.
 */
#include <gtest/gtest.h>

#include "app/CardSelector.h"
#include "app/Translation.h"
#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/input/Screen.h"
#include "sales/offer/RoomOfferSummary.h"
#include "tests/support/HomeScreenFixture.h"

using Assets::HOQIntegration::DataModel::OfferDTO;
using ZAV::Data::CustomerRoomDTO;
using ZAV::Data::DesignObjectDTO;
using ZAV::Mapper::OfferMapper;

namespace {

// The defaults describe a product that is offered: a client object id that is not empty, and
// object type 0. Cases change one of the two to get a product that must be skipped. A sales price
// of 0 makes the mapper use the list price.
DesignObjectDTO Product(const char* code, int price, int sales, const char* client = "placed", int type = 0) {
    DesignObjectDTO p;
    p.ProductCode = code;
    p.ProductTitle = std::string("Ürün ") + code;
    p.Price = price;
    p.SalesPrice = sales;
    p.ClientObjectId = client;
    p.ObjectType = type;
    return p;
}

// Puts the products into a single design, because the mapper reaches products through the room's
// designs. The product list is set even when it is empty, so rooms without designs or without a
// product list have to be built by hand.
CustomerRoomDTO Room(std::vector<DesignObjectDTO> products, int type = 1) {
    CustomerRoomDTO room;
    room.Description = "Salon";
    room.RoomTypeId = type;
    ZAV::Data::RoomDesignDTO design;
    design.CustomerRoomProducts = std::move(products);
    room.RoomDesigns = std::vector<ZAV::Data::RoomDesignDTO>{design};
    return room;
}

TEST(RoomOfferLinesTest, ProductsOfOneCodeMakeOneLineAndSkippedOnesNeverCount) {
    platform::Engine engine;
    struct Line {
        std::string code;
        int count;
        platform::Decimal total;
    };
    // Worked totals: three products at list price 100 give 300, and with a sales price of 80 they
    // give 3 x 80 = 240. For B, A, B the line of B comes first with 2 x 10 = 20, since a code
    // keeps the place where it first appears.
    struct Case {
        const char* name;
        CustomerRoomDTO room;
        std::vector<Line> lines;
    } cases[] = {
        {"list price times the count", Room({Product("A", 100, 0), Product("A", 100, 0), Product("A", 100, 0)}),
         {{"A", 3, 300}}},
        {"sales price when there is one", Room({Product("A", 100, 80), Product("A", 100, 80), Product("A", 100, 80)}),
         {{"A", 3, 240}}},
        {"codes in their first order", Room({Product("B", 10, 0), Product("A", 5, 0), Product("B", 10, 0)}),
         {{"B", 2, 20}, {"A", 1, 5}}},
        // Not offered: neither a line of their own nor a count in another line.
        {"object type 1 and unplaced products",
         Room({Product("A", 100, 0, "placed", 1), Product("A", 100, 0), Product("A", 100, 0, "placed", 1),
               Product("A", 100, 0, "")}),
         {{"A", 1, 100}}},
        {"no products", Room({}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = OfferMapper::MapToOfferDTO(c.room);
        // Fatal, because the loop uses the same index for both lists.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].ProductCode, c.lines[i].code);
            EXPECT_EQ(lines[i].Tane, c.lines[i].count);
            EXPECT_EQ(lines[i].TotalFiyat, c.lines[i].total);
            // Product() builds the title as "Ürün " plus the code, so this shows that the line
            // takes its name from the title and not from the bare code.
            EXPECT_EQ(lines[i].ObjectName, "Ürün " + c.lines[i].code);
        }
    }
    // A room without designs, and a design without a product list, both give an empty result
    // instead of an error.
    CustomerRoomDTO noDesigns;
    EXPECT_TRUE(OfferMapper::MapToOfferDTO(noDesigns).empty());
    CustomerRoomDTO noProducts;
    noProducts.RoomDesigns = std::vector<ZAV::Data::RoomDesignDTO>(1);
    EXPECT_TRUE(OfferMapper::MapToOfferDTO(noProducts).empty());
}

TEST(RoomOfferLinesTest, TheRoomNameTakesTheTypeFromTheTranslationTable) {
    platform::Engine engine;
    // Without a table the name has no type part.
    EXPECT_EQ(OfferMapper::MapToOfferDTO(Room({Product("A", 1, 0)}, 5)).at(0).RoomName, "Salon ");
    platform::GameObject::Create("RepoCanvas");
    platform::GameObject* package = platform::GameObject::Create("TranslationPackage");
    auto* table = platform::GameObject::Create("Translation")->AddComponent<Translation>();
    table->transform()->SetParent(package->transform());
    // Headers and German texts pair up by position. "tHall" stands twice, and type 1 must give
    // "Flur", so the first entry wins over "Diele". The blank text of "tKidsRoom" is not used as a
    // name: type 3 gives "Çocuk Odasi".
    table->UniqueHeaders = {"tHall", "tKidsRoom", "tHall"};
    table->German = {"Flur", "", "Diele"};
    table->TargetLanguage = "DE";
    engine.Step(1.f / 60);
    // Type 5 had no type part before the table existed and now gives "Mutfak", although the table
    // has no such text: the fallback names need a table to be present. Type 6 has no name at all,
    // which leaves the trailing space.
    struct Case {
        int type;
        const char* name;
    } cases[] = {{1, "Salon Flur"}, {3, "Salon Çocuk Odasi"}, {5, "Salon Mutfak"}, {6, "Salon "}, {2, "Salon Oturma Odasi"}};
    for (const auto& c : cases)
        EXPECT_EQ(OfferMapper::MapToOfferDTO(Room({Product("A", 1, 0)}, c.type)).at(0).RoomName, c.name) << c.type;
}

class RoomOfferSummaryTest : public testsupport::HomeScreenFixture {};

TEST_F(RoomOfferSummaryTest, TickedRoomsSumTheirLinesAndARoomWithoutProductsAddsNothing) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(testsupport::kEndUser));
    // The expected amounts use a decimal comma, as in "1850,5", so the culture has to be Turkish
    // before the summary is built.
    platform::Culture::SetCurrent("tr-TR");
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(1));
    ASSERT_NO_FATAL_FAILURE(OpenProject(0, 3));
    EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel/OfferButton"));

    // Nothing ticked: the summary is empty.
    Panels().OpenOfferPanel();
    EXPECT_EQ(TextAt("RepoCanvas/OfferPanel/SumAllTotal"), "Tüm Tutar:\t\t0");
    EXPECT_TRUE(Cards(testsupport::kOfferCards).empty());
    Panels().CloseOfferPanel();

    auto rooms = Cards(testsupport::kRoomCards);
    // Pressing "Checked" toggles a room. The same card pointers are pressed again at the end to
    // untick the rooms, so the cards must outlive the opening and closing of the summary.
    for (auto* room : rooms) ASSERT_NO_FATAL_FAILURE(Press(room, "Checked"));
    Context().RunFrames(1);
    EXPECT_TRUE(IsVisible("RepoCanvas/RoomsPanel/OfferButton"));
    ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/OfferButton").ok);
    Context().RunFrames(2);

    // Separators and product lines share one list, so each card becomes one text and a single
    // comparison covers order, grouping and amounts. A line reads name, count, list price/sales
    // price, total: 2 x 800 = 1600 uses the sales price, while SHP-01 has none and gives 2 x 250,5
    // = 501,0. The double space after a room name is there because the title itself ends in a
    // space.
    std::vector<std::string> shown;
    for (auto* card : Cards(testsupport::kOfferCards)) {
        if (card->name() == "OfferItemSeperator")
            shown.push_back(ChildText(card, "OfferItemSeperatorTitle") + " = " + ChildText(card, "OfferItemSeperatorTotal"));
        else
            shown.push_back(ChildText(card, "OfferObjectNameText") + " x" + ChildText(card, "OfferObjectCountText") +
                            " " + ChildText(card, "OfferPriceText") + "/" + ChildText(card, "OfferObjectIskontoFiyat") +
                            " = " + ChildText(card, "OfferCountyPriceText"));
    }
    // "Mutfak" has no design: no separator for it.
    EXPECT_EQ(shown, (std::vector<std::string>{"Salon  = 1850,5", "KLT-01 x2 1000/800 = 1600", "SHP-01 x1 250,5/ = 250,5",
                                               "Çalışma  = 501,0", "SHP-01 x2 250,5/ = 501,0"}));
    // The sum of the room totals: 1850,5 + 501,0 = 2351,5.
    EXPECT_EQ(TextAt("RepoCanvas/OfferPanel/SumAllTotal"), "Tüm Tutar:\t\t2351,5");
    // The summary holds the screen in landscape while it is open.
    EXPECT_FALSE(platform::Screen::autorotateToPortrait());
    ASSERT_TRUE(Ui().Click("RepoCanvas/OfferPanel/CloseButton").ok);
    Context().RunFrames(1);
    EXPECT_TRUE(platform::Screen::autorotateToPortrait());

    // The last room unticked: the offer button goes with the next frame.
    for (auto* room : rooms) ASSERT_NO_FATAL_FAILURE(Press(room, "Checked"));
    Context().RunFrames(1);
    EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel/OfferButton"));
}

TEST_F(RoomOfferSummaryTest, StaffNeverSeeTheOfferButton) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(testsupport::kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    ASSERT_NO_FATAL_FAILURE(OpenProject(4, 4));
    ASSERT_NO_FATAL_FAILURE(Press(Cards(testsupport::kRoomCards)[1], "Checked"));
    Context().RunFrames(2);
    // Shows that the tick did take effect, so the hidden button below is due to the staff login
    // and not to a missing selection.
    EXPECT_TRUE(Cards(testsupport::kRoomCards)[1]->GetComponent<CardSelector>()->IsCardSelected);
    EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel/OfferButton"));
}

}  // namespace
