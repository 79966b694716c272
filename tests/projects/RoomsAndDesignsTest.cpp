/*
 * Drives the room and design lists of the home screen by clicks and typing, then checks the
 * screen, the shared state, the requests a test server recorded and the data it stores. The usual
 * path is login, project list, rooms of a project, designs of a room and finally the design scene.
 * The helpers wait for an exact number of cards, so the counts passed to them must match the
 * server's data. Tests that loop over cases run the app anew for each one and close it with
 * StopApp.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/CardSelector.h"
#include "app/Translation.h"
#include "platform/core/Log.h"
#include "projects/PreProcessor.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kDesignCards;
using testsupport::kEndUser;
using testsupport::kProjectCards;
using testsupport::kRoomCards;
using testsupport::kStaff;

namespace {

// Common start of the package paths, used both to name single packages and to count all package
// requests.
constexpr const char* kPackages = "/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/";

class RoomsAndDesignsTest : public testsupport::HomeScreenFixture {
protected:
    // The staff's oldest project, "Test Projesi", on its rooms.
    void OpenTestProject() {
        // ASSERT_NO_FATAL_FAILURE is needed around each helper, because a failed assert inside one
        // returns only from that helper and the following steps would go on from the wrong screen.
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
        ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
        // The project is the last of five cards but the first in the server's data, hence 4 here
        // and 0 there. The room count is read from the server because a test may have added rooms
        // by the time it opens the project again.
        ASSERT_NO_FATAL_FAILURE(OpenProject(4, Server().State()["Projects"][0]["CustomerRooms"].size()));
    }
    // The index is the position of the card, not the room's id: card 1 is room 11 in the test
    // project. A room without designs is opened with 0.
    void OpenRoom(size_t index, size_t designs) {
        ASSERT_NO_FATAL_FAILURE(Press(Cards(kRoomCards)[index], "OpenRoom"));
        ASSERT_TRUE(WaitForCards(kDesignCards, designs));
        Context().RunFrames(2);
    }
    void Tick(platform::GameObject* card) { ASSERT_NO_FATAL_FAILURE(Press(card, "Checked")); }
    // Gives the body of the latest request to the path. When there was none it records a failure
    // and returns a null value, since an ASSERT cannot be used in a function that returns
    // something and back() on an empty list is not allowed.
    nlohmann::json LastBody(const std::string& path) {
        auto requests = RequestsTo(path);
        EXPECT_FALSE(requests.empty()) << path;
        return requests.empty() ? nlohmann::json() : nlohmann::json::parse(requests.back().body);
    }
    // A translation table as a translation package would place it.
    void PlaceTranslation() {
        auto* table = platform::GameObject::Create("Translation")->AddComponent<Translation>();
        table->transform()->SetParent(platform::GameObject::Find("TranslationPackage")->transform());
        // Headers and texts belong together by position, so both lists must keep the same length
        // and order. The living room is left without a text on purpose, to exercise the fall-back
        // to the Turkish name.
        table->UniqueHeaders = {"tHall", "tLivingRoom", "tKidsRoom", "tBedroom"};
        table->English = {"Hall", "", "Kids room", "Bedroom"};
        table->TargetLanguage = "EN";
        Context().RunFrames(2);
    }
};

TEST_F(RoomsAndDesignsTest, ARoomCardListsTheDesignsAndCachesTheirPackages) {
    ASSERT_NO_FATAL_FAILURE(OpenTestProject());
    // Drops what login and the project list requested, so the counts below cover only the opening
    // of the room.
    Server().ClearRequests();
    ASSERT_NO_FATAL_FAILURE(OpenRoom(1, 2));
    EXPECT_TRUE(IsVisible("RepoCanvas/DesignPanel"));
    EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel"));
    EXPECT_TRUE(Cards(kRoomCards).empty());
    EXPECT_EQ(Texts(kDesignCards, "DesignDescription"), (std::vector<std::string>{"01", "DefaultDesign"}));
    EXPECT_EQ(State().SelectedRoom->Id, 11);
    EXPECT_EQ(TextAt("RepoCanvas/DesignPanel/DesignHeader/SelectedRoom/SelectedRoomName"), "Yatak");
    EXPECT_FALSE(IsVisible("RepoCanvas/DesignPanel/DesignPanelWarning"));
    EXPECT_TRUE(IsVisible("RepoCanvas/DesignPanel/DesignBottomPanel"));

    // Every product, floor and wall package of each design; a package two designs share
    // is fetched by both at once, and the two fetches join one download.
    auto* pre = Store().GetComponent<PreProcessor>();
    // The requests can be counted only when no download is pending; counting earlier could miss a
    // late one or a repeated one.
    ASSERT_TRUE(WaitFor([&] { return pre->DownloadStackSize == 0; }));
    const std::string base = kPackages;
    EXPECT_EQ(RequestsTo(base + "nesne/koltuk_01.mpk").size(), 1u);
    EXPECT_EQ(RequestsTo(base + "nesne/sehpa_01.mpk").size(), 1u);
    EXPECT_EQ(RequestsTo(base + "doku/ceviz.mpk").size(), 1u);
    EXPECT_EQ(RequestsTo(base + "doku/keten_bej.mpk").size(), 1u);
    EXPECT_EQ(RequestsTo(base + "doku/kadife_lacivert.mpk").size(), 1u);
    size_t packages = 0;
    // rfind with position 0 is a starts-with test, and its true or false adds 1 or 0. A total of
    // five rules out packages other than those named above.
    for (const auto& r : Server().Requests()) packages += r.path.rfind(base, 0) == 0;
    EXPECT_EQ(packages, 5u);

    // Back: the rooms again from the backend.
    ASSERT_TRUE(Ui().Click("RepoCanvas/DesignPanel/DesignBottomPanel/BackButton").ok);
    ASSERT_TRUE(WaitForCards(kRoomCards, 4));
    EXPECT_TRUE(IsVisible("RepoCanvas/RoomsPanel"));
    EXPECT_FALSE(IsVisible("RepoCanvas/DesignPanel"));
}

TEST_F(RoomsAndDesignsTest, ARoomWithoutDesignsSaysSoAndADesignCardOpensTheDesigner) {
    ASSERT_NO_FATAL_FAILURE(OpenTestProject());
    ASSERT_NO_FATAL_FAILURE(OpenRoom(3, 0));
    EXPECT_TRUE(IsVisible("RepoCanvas/DesignPanel/DesignPanelWarning"));
    ASSERT_TRUE(Ui().Click("RepoCanvas/DesignPanel/DesignBottomPanel/BackButton").ok);
    ASSERT_TRUE(WaitForCards(kRoomCards, 4));
    ASSERT_NO_FATAL_FAILURE(OpenRoom(1, 2));
    // Set to true first, so that the false expected at the end can only come from opening the
    // design.
    State().ARMode = true;
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kDesignCards)[0], "OpenDesign"));
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));
    EXPECT_EQ(State().SelectedDesign->Id, 110);
    EXPECT_EQ(State().SelectedRoom->Id, 11);
    // A design with products opens outside augmented reality.
    EXPECT_FALSE(State().ARMode);
}

TEST_F(RoomsAndDesignsTest, DeletingRoomsAndDesignsAsksTheBackendAndExplainsARefusal) {
    ASSERT_NO_FATAL_FAILURE(OpenTestProject());
    // These pointers are used for both ticks before the delete button is pressed. Afterwards the
    // list changes, so later steps ask for the cards again.
    auto rooms = Cards(kRoomCards);
    // "Boş Oda" can go; "Çocuk" still has designs.
    ASSERT_NO_FATAL_FAILURE(Tick(rooms[3]));
    ASSERT_NO_FATAL_FAILURE(Tick(rooms[2]));
    ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/DeleteRoomButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
    // One of the two ticked rooms goes, leaving three of four. Both requests must have been sent,
    // so the refusal of one does not hold back the other.
    ASSERT_TRUE(WaitForCards(kRoomCards, 3));
    EXPECT_EQ(RequestsTo("/api/Projects/RemoveRoom/13").size(), 1u);
    EXPECT_EQ(RequestsTo("/api/Projects/RemoveRoom/12").size(), 1u);
    EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"),
              "HTTP/1.1 400 Bad Request\n Oda silmede hata oluştu. Oda silerken dikkat edilmesi gerekenler:\n 1-) Duvar "
              "Olmamalı \n 2-) Dizayn Olmamalı");
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError/Loading"));
    ASSERT_TRUE(Ui().Click("LoginPanel/LoadingAndError/Error/ErrorCloseButton").ok);
    ASSERT_NO_FATAL_FAILURE(Tick(Cards(kRoomCards)[2]));

    // Its designs first: both ticked, both gone; then one by its own delete button.
    ASSERT_NO_FATAL_FAILURE(OpenRoom(2, 2));
    // Only card 0, design 120, is ticked here. Design 121 has to remain for the delete button on
    // the card itself.
    auto designs = Cards(kDesignCards);
    ASSERT_NO_FATAL_FAILURE(Tick(designs[0]));
    ASSERT_TRUE(Ui().Click("RepoCanvas/DesignPanel/DesignBottomPanel/DeleteDesignButton").ok);
    ASSERT_TRUE(WaitForCards(kDesignCards, 1));
    // The number of cards can be right while the overlay is still up, and the next steps press a
    // card again.
    ASSERT_TRUE(WaitForOverlayDown());
    EXPECT_EQ(RequestsTo("/api/Projects/RemoveRoomDesign/120").size(), 1u);

    platform::GameObject* last = Cards(kDesignCards)[0];
    ASSERT_NO_FATAL_FAILURE(Tick(last));
    Context().RunFrames(2);
    auto* sel = last->GetComponent<CardSelector>();
    // Makes sure the tick has registered before the card's own button is tried.
    ASSERT_TRUE(sel->IsCardSelected) << sel->CardId;
    ASSERT_NO_FATAL_FAILURE(Press(last, "Remove"));
    EXPECT_TRUE(IsVisible("RepoCanvas/AreYouSureDeleteCard"));
    // The button on the card only opens the question; the request must not go out before the
    // answer is yes.
    EXPECT_TRUE(RequestsTo("/api/Projects/RemoveRoomDesign/121").empty());
    ASSERT_TRUE(Ui().Click("RepoCanvas/AreYouSureDeleteCard/AreYouSureDeleteYes").ok);
    EXPECT_FALSE(IsVisible("RepoCanvas/AreYouSureDeleteCard"));
    ASSERT_TRUE(WaitForCards(kDesignCards, 0));
    EXPECT_EQ(RequestsTo("/api/Projects/RemoveRoomDesign/121").size(), 1u);
    auto state = Server().State();
    // Looks at the stored data too, since an empty list on the screen alone would not prove that
    // the designs are gone from the backend.
    EXPECT_TRUE(state["Projects"][0]["CustomerRooms"][2]["RoomDesigns"].empty());
}

TEST_F(RoomsAndDesignsTest, AFailedDesignDeleteTakesTheOverlayDownAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(OpenTestProject());
    ASSERT_NO_FATAL_FAILURE(OpenRoom(2, 2));
    devserver::Fault fault;
    // The fault is tied to the delete path of design 121, so the rest of the screen works as
    // usual.
    fault.drop = true;
    Server().ScriptFault("/api/Projects/RemoveRoomDesign/121", fault);
    ASSERT_NO_FATAL_FAILURE(Tick(Cards(kDesignCards)[1]));
    ASSERT_TRUE(Ui().Click("RepoCanvas/DesignPanel/DesignBottomPanel/DeleteDesignButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError/Loading"));
    const std::string message = TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage");
    EXPECT_NE(message.find("\n Dizayn silmede hata oluştu."), std::string::npos) << message;
    // The wording of a connection error is not fixed by the test. It only demands that the message
    // holds more than the fixed Turkish sentence, which means that some reason is given as well.
    EXPECT_GT(message.size(), std::string("\n Dizayn silmede hata oluştu.").size());
    EXPECT_EQ(Cards(kDesignCards).size(), 2u);
}

TEST_F(RoomsAndDesignsTest, StaffRoomsTakeTheChosenTypeAndADefaultName) {
    // The item is the position in the type list and also the RoomTypeId expected in the request. A
    // children's room without a name is sent with a default description, while a kitchen without
    // one is sent with no description at all. The row without a type needs no caption, because its
    // case ends before the cards are read.
    struct Case {
        const char* name;
        int item;  // 0: no type chosen
        const char* description;
        const char* sentDescription;  // nullptr: left out
        const char* caption;
    } cases[] = {
        {"children's room, no name", 3, "", "Cocuk Odasi", "Çocuk Odasi"},
        {"kitchen, no name", 5, "", nullptr, "Mutfak"},
        {"living room, named", 2, "Misafir", "Misafir", "Oturma Odasi"},
        {"no type", 0, "Oda", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's requests, so the check that no AddRoom was sent sees only
        // this case.
        Server().ClearRequests();
        ASSERT_NO_FATAL_FAILURE(OpenTestProject());
        ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/AddRoomButton").ok);
        const std::string picker = "RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox";
        if (c.item > 0) {
            ASSERT_TRUE(Ui().Click(picker + "/SelectionButton").ok);
            ASSERT_TRUE(Ui().Click(picker + "/List-Items/Item" + std::to_string(c.item)).ok);
            EXPECT_FALSE(IsVisible(picker + "/List-Items"));
        }
        ASSERT_TRUE(Ui().Type("RepoCanvas/AddNewRoomPanel/AddNewRoomDescription", c.description).ok);
        ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/CreateRoomButton").ok);
        if (c.item == 0) {
            // A few frames pass first, so that a request sent with a delay would still be noticed.
            Context().RunFrames(5);
            EXPECT_TRUE(IsVisible("RepoCanvas/RoomsPanel/RoomPanelWarning"));
            EXPECT_TRUE(RequestsTo("/api/Projects/AddRoom").empty());
            // This branch skips the end of the loop body, so it has to stop the app itself before
            // the next case logs in again.
            StopApp();
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/DesignPanel"); }));
        auto body = LastBody("/api/Projects/AddRoom");
        EXPECT_EQ(body["ProjectId"], 1);
        EXPECT_EQ(body["CustomerAddressId"], 1);
        EXPECT_EQ(body["RoomTypeId"], c.item);
        EXPECT_EQ(body["CustomerRoomWalls"], nlohmann::json::array());
        EXPECT_EQ(body["RespondJson"], true);
        // The other branch asks contains() because operator[] on a non-const json object would add
        // the missing key as null, and a key sent as null must be told apart from one that was
        // left out.
        if (c.sentDescription) EXPECT_EQ(body["Description"], c.sentDescription);
        else EXPECT_FALSE(body.contains("Description")) << body.dump();
        EXPECT_TRUE(IsVisible("RepoCanvas/DesignPanel/DesignPanelWarning"));
        EXPECT_FALSE(IsVisible("RepoCanvas/AddNewRoomPanel"));
        // The form is emptied after a success, so the next room does not begin with this
        // description.
        EXPECT_EQ(TextAt("RepoCanvas/AddNewRoomPanel/AddNewRoomDescription"), "");
        EXPECT_EQ(State().SelectedRoom->RoomTypeId, c.item);
        EXPECT_TRUE(Cards(kDesignCards).empty());
        // The new room's card carries the fixed Turkish name of its type.
        auto cards = Cards(kRoomCards);
        // Compared with the server's own list and not a fixed number, as rooms made in earlier
        // cases may still be stored there.
        ASSERT_EQ(cards.size(), Server().State()["Projects"][0]["CustomerRooms"].size());
        EXPECT_EQ(ChildText(cards.back(), "RoomAddressValue"), c.caption);
        StopApp();
    }
}

TEST_F(RoomsAndDesignsTest, ANewRoomShowsTheTranslatedTypeOnceTheListIsBuiltAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenTestProject());
    ASSERT_NO_FATAL_FAILURE(PlaceTranslation());
    ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/RefreshRoomsButton").ok);
    // The first Detail request came from opening the project and the second comes from the
    // refresh. The count would be wrong if requests were cleared in between; going back below
    // makes the third.
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/Detail/Id").size() == 2; }));
    ASSERT_TRUE(WaitForOverlayDown());
    Context().RunFrames(2);
    // Hall, living room (empty: the Turkish name), kids room, ...
    EXPECT_EQ(Texts(kRoomCards, "RoomAddressValue"),
              (std::vector<std::string>{"Hall", "Bedroom", "Kids room", "Oturma Odasi"}));

    ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/AddRoomButton").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/SelectionButton").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/List-Items/Item3").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/CreateRoomButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/DesignPanel"); }));
    EXPECT_EQ(TextAt("RepoCanvas/DesignPanel/DesignHeader/SelectedRoom/SelectedRoomType"), "Kids room");
    ASSERT_TRUE(Ui().Click("RepoCanvas/DesignPanel/DesignBottomPanel/BackButton").ok);
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/Detail/Id").size() == 3; }));
    ASSERT_TRUE(WaitForOverlayDown());
    Context().RunFrames(2);
    ASSERT_EQ(Cards(kRoomCards).size(), 5u);
    EXPECT_EQ(ChildText(Cards(kRoomCards).back(), "RoomAddressValue"), "Kids room");
    // Only the type is translated. The description is the stored text that was sent as the default
    // name, so it stays Turkish in an English list.
    EXPECT_EQ(ChildText(Cards(kRoomCards).back(), "RoomDescriptionValue"), "Cocuk Odasi");
}

TEST_F(RoomsAndDesignsTest, ASecondPressWhileARoomIsBeingMadeIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(OpenTestProject());
    devserver::Fault slow;
    // Keeps the first request open for 400 ms, so the second press falls while it is pending. With
    // a quick reply the form might be closed before that press.
    slow.delayMs = 400;
    Server().ScriptFault("/api/Projects/AddRoom", slow);
    ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/AddRoomButton").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/SelectionButton").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/List-Items/Item1").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/CreateRoomButton").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/CreateRoomButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/DesignPanel"); }));
    // Leaves time for a second request to show up before the count is taken.
    Context().RunFrames(5);
    EXPECT_EQ(RequestsTo("/api/Projects/AddRoom").size(), 1u);
    // Four rooms from the start and the one made here.
    EXPECT_EQ(Server().State()["Projects"][0]["CustomerRooms"].size(), 5u);
}

// A room is made only from a reply that names the stored room: a misbehaving backend's
// reply keeps the form open, the selection and the room cards as they were.
TEST_F(RoomsAndDesignsTest, ARoomIsMadeOnlyFromAReplyThatNamesTheStoredRoom) {
    // The second case carries a complete record with Id 77 and must fail all the same, because the
    // StatusCode inside the envelope decides even when HTTP says 200. The third is the reverse: a
    // good code, but a record that names no room.
    struct Case {
        const char* name;
        devserver::Fault fault;
        // Text that must appear in the log, so each case is refused for its own reason and not by
        // chance for another.
        const char* logged;
    } cases[] = {
        {"an HTML page with status 200", {.status = 200, .body = "<html>Bakım</html>", .contentType = "text/html"},
         "the reply is not JSON"},
        {"an error envelope inside 200, with a record",
         {.status = 200, .body = R"({"StatusCode":"500","ErrorMessage":"Oda eklenemedi","Result":{"Id":77,"Description":"Salon"}})"},
         "Oda eklenemedi"},
        {"a success envelope with a record without an id", {.status = 200, .body = R"({"StatusCode":"200","Result":{}})"},
         "the reply's record has no id"},
        {"an empty reply", {.status = 200, .body = ""}, "the reply is not JSON"},
        {"500", {.status = 500, .body = R"({"Result":null,"ErrorMessage":"down"})"}, "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenTestProject());
        // Created after the project is open, so messages from login and loading cannot satisfy the
        // wait below.
        platform::LogCapture log;
        const auto rooms = Cards(kRoomCards).size();
        // Holds on to the selected object itself. The later comparison is between pointers, so
        // replacing it by an equal room would also fail.
        const auto selected = State().SelectedRoom;
        Server().ScriptFault("/api/Projects/AddRoom", c.fault);
        ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/AddRoomButton").ok);
        ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/SelectionButton").ok);
        ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/NewRoomTypeCombobox/List-Items/Item1").ok);
        ASSERT_TRUE(Ui().Type("RepoCanvas/AddNewRoomPanel/AddNewRoomDescription", "Misafir").ok);
        ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewRoomPanel/CreateRoomButton").ok);
        // Either message marks the end of the attempt. Waiting for the design panel is no use
        // here, because it must not open.
        ASSERT_TRUE(WaitFor([&] { return log.Contains("room not made") || log.Contains("request error"); }));
        Context().RunFrames(3);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
        EXPECT_TRUE(IsVisible("RepoCanvas/AddNewRoomPanel"));
        EXPECT_FALSE(IsVisible("RepoCanvas/DesignPanel"));
        EXPECT_EQ(TextAt("RepoCanvas/AddNewRoomPanel/AddNewRoomDescription"), "Misafir");
        EXPECT_EQ(State().SelectedRoom, selected);
        EXPECT_EQ(Cards(kRoomCards).size(), rooms);
        EXPECT_EQ(RequestsTo("/api/Projects/AddRoom").size(), 1u);
        // Removes the scripted reply, so it does not carry over into the next case.
        Server().ClearFaults();
        StopApp();
    }
}

TEST_F(RoomsAndDesignsTest, NewDesignsAreNumberedAfterTheLastCard) {
    // The number after the last card is written behind a plain "0" and not padded to two digits:
    // 09 gives 9 + 1 = 10 and so "010". With the last card named "DefaultDesign" the two cards are
    // counted, 2 + 1 = 3, giving "03". An empty list starts at "01".
    struct Case {
        const char* name;
        size_t room;
        size_t designs;
        const char* title;
    } cases[] = {
        {"empty list", 3, 0, "01"},
        {"after 09", 2, 2, "010"},
        // "DefaultDesign" is no number: the cards are counted instead.
        {"after a name", 1, 2, "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenTestProject());
        ASSERT_NO_FATAL_FAILURE(OpenRoom(c.room, c.designs));
        // Kept before the design is made, so the request is compared with the room that was open
        // at the time.
        const std::int32_t roomId = State().SelectedRoom->Id;
        ASSERT_TRUE(Ui().Click("RepoCanvas/DesignPanel/AddDesignButton").ok);
        ASSERT_TRUE(Ui().Type("RepoCanvas/AddNewDesignPanel/AddNewDesignDescription", "Kış").ok);
        ASSERT_TRUE(Ui().Click("RepoCanvas/AddNewDesignPanel/CreateDesignButton").ok);
        ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));
        auto body = LastBody("/api/Projects/AddRoomDesign");
        // Compares the whole body, so an additional field fails the test just as a missing or
        // wrong one does.
        EXPECT_EQ(body, (nlohmann::json{{"RespondJson", true},
                                        {"Title", c.title},
                                        {"ProjectId", 1},
                                        {"CustomerRoomId", roomId},
                                        {"Description", "Kış"}}));
        EXPECT_EQ(State().SelectedDesign->Title, c.title);
        // The server hands out the id, so only a lower bound is checked: it must be above 121, the
        // last design of the test project's rooms used here.
        EXPECT_GT(State().SelectedDesign->Id, 121);
        EXPECT_FALSE(State().ARMode);
        StopApp();
    }
}

TEST_F(RoomsAndDesignsTest, AnEndUserRoomCardOpensTheDesignerOnItsFirstDesign) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kEndUser));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(1));
    ASSERT_NO_FATAL_FAILURE(OpenProject(0, 3));
    // For an end user the card leads straight to the designer, so there is no wait for design
    // cards as in OpenRoom.
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kRoomCards)[2], "OpenRoom"));
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));
    EXPECT_EQ(State().SelectedRoom->Id, 52);
    // Nobody picked a design here; the room's first one, 520, has to be selected by the app.
    EXPECT_EQ(State().SelectedDesign->Id, 520);
}

}  // namespace
