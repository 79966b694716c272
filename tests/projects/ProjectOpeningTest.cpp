/*
 * Opens projects from the home screen's project list and checks what the press leads to: a loading
 * panel, the detail request, for staff also the address request, and then the room cards. The
 * outcome is read in three places, the server's request log, the shared state with its selected
 * project, room and design, and the visible panels. Each test logs in and loads the list before it
 * presses a card, and faults are scripted after that, so they meet the opening alone.
 */
#include <gtest/gtest.h>

#include "backend/ReplyEnvelope.h"
#include "backend/records/ProjectRecords.h"
#include "platform/render/ScreenCapture.h"
#include "platform/web/WebRequest.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kEndUser;
using testsupport::kProjectCards;
using testsupport::kRoomCards;
using testsupport::kStaff;

namespace {

class ProjectOpeningTest : public testsupport::HomeScreenFixture {};

TEST_F(ProjectOpeningTest, OpeningSelectsTheProjectWithItsFirstRoomAndDesignAndShowsItsRooms) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    // Set to true so that the check further down can see the opening switch it off.
    State().ARMode = true;
    // The fifth card is the project with id 1. The cards do not follow the order of the ids, so
    // index and expected id have to be changed together.
    platform::GameObject* card = Cards(kProjectCards)[4];
    // Opening starts on the press, before the finger is lifted.
    ASSERT_NO_FATAL_FAILURE(Press(card, "OpenProject"));
    EXPECT_EQ(TextAt("RepoCanvas/ProjectLoadingPanel/ProjectLoadingText"), "Proje Yükleniyor");
    EXPECT_TRUE(IsVisible("RepoCanvas/ProjectLoadingPanel"));
    // The opening shows its panel first and holds the detail request back: after 0.05 seconds none
    // is out.
    RunFor(0.05);
    EXPECT_TRUE(RequestsTo("/api/Projects/Detail/Id").empty());
    ASSERT_TRUE(WaitForCards(kRoomCards, 4));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible("RepoCanvas/ProjectLoadingPanel"); }));

    auto detail = RequestsTo("/api/Projects/Detail/Id");
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0].Param("Id"), "1");
    EXPECT_EQ(RequestsTo("/api/customer/AdressDetail/1").size(), 1u);
    const auto& project = *State().SelectedProject;
    EXPECT_EQ(project.Id, 1);
    EXPECT_EQ(project.CustomerId, "31");
    EXPECT_EQ(project.CustomerAddressId, 1);
    EXPECT_EQ(project.CustomerName, "Can Öz");
    EXPECT_EQ(project.ProjectName, "Test Projesi");
    ASSERT_TRUE(project.CustomerRooms);
    EXPECT_EQ(project.CustomerRooms->size(), 4u);
    EXPECT_EQ(State().SelectedRoom->Id, 10);
    EXPECT_EQ(State().SelectedDesign->Id, 100);
    EXPECT_FALSE(State().ARMode);
    // The store's list entry received the rooms once.
    ASSERT_TRUE(State().Projects);
    // Four rooms and not eight: an opening that added the reply's rooms twice would show here.
    for (const auto& entry : *State().Projects)
        if (entry.Id == 1) {
            EXPECT_EQ(entry.CustomerRooms->size(), 4u);
        }

    EXPECT_TRUE(IsVisible("RepoCanvas/RoomsPanel"));
    EXPECT_FALSE(IsVisible("RepoCanvas/ProjectsPanel"));
    EXPECT_TRUE(Cards(kProjectCards).empty());
    EXPECT_EQ(TextAt("RepoCanvas/RoomsPanel/SelectedProjectName"), "Test Projesi");
    EXPECT_EQ(TextAt("RepoCanvas/RoomsPanel/SelectedCustomerName"), "Can Öz");
    EXPECT_EQ(Texts(kRoomCards, "RoomDescriptionValue"),
              (std::vector<std::string>{"Salon", "Yatak", "Çocuk", "Boş Oda"}));
    EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel/RoomPanelWarning"));
    // Every room card asks for the room types.
    EXPECT_TRUE(WaitFor([&] { return RequestsTo("/Home/GetRoomTypeList").size() == 4; }));
    EXPECT_EQ(RequestsTo("/Home/GetRoomTypeList")[0].body, "");
}

// Puts a recognisable selection in place, makes one request of the opening fail and expects
// selection, list and cards as they were. In the last case the failing request is one the opening
// can do without.
TEST_F(ProjectOpeningTest, AFailedOpeningSaysSoAndLeavesTheEarlierSelectionWhole) {
    struct Case {
        const char* name;
        const testsupport::TestAccount* account;
        const char* lang;
        const char* failing;
        const char* message;
        bool opens;
    } cases[] = {
        {"detail fails", &kStaff, "TR", "/api/Projects/Detail/Id", "Proje yüklenirken bir hata oluştu", false},
        {"address fails", &kStaff, "EN", "/api/customer/AdressDetail/2", "Loading Project failed.", false},
        // An end user's opening does not need the address.
        {"address fails for an end user", &kEndUser, "TR", "/api/customer/AdressDetail/5", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared at the top of the round, which also covers a round that left the loop body early
        // through continue.
        Server().ClearFaults();
        const bool endUser = c.account == &kEndUser;
        ASSERT_NO_FATAL_FAILURE(LogInAs(*c.account, c.lang));
        ASSERT_NO_FATAL_FAILURE(OpenProjectList(endUser ? 1 : 5));
        // These three objects are compared by pointer later, so even a replacement with equal
        // contents would be noticed.
        auto earlierProject = std::make_shared<ZAV::Data::ProjectVM>();
        earlierProject->Id = 77;
        auto earlierRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
        auto earlierDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
        State().SelectedProject = earlierProject;
        State().SelectedRoom = earlierRoom;
        State().SelectedDesign = earlierDesign;
        devserver::Fault fault;
        fault.status = 500;
        // The address paths end in the address id of the project being opened, so the path has to
        // match the card pressed below: 2 for staff, 5 for the end user.
        Server().ScriptFault(c.failing, fault);

        // Staff open "Işıklı Ev" (id 2), the end user "Evim" (id 5).
        ASSERT_NO_FATAL_FAILURE(Press(Cards(kProjectCards)[0], "OpenProject"));
        if (c.opens) {
            ASSERT_TRUE(WaitForCards(kRoomCards, 3));
            EXPECT_EQ(State().SelectedProject->Id, 5);
            EXPECT_EQ(State().SelectedRoom->Id, 50);
            StopApp();
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return !RequestsTo(c.failing).empty(); }));
        ASSERT_TRUE(WaitFor([&] { return TextAt("RepoCanvas/ProjectLoadingPanel/ProjectLoadingText") == c.message; }));
        EXPECT_TRUE(IsVisible("RepoCanvas/ProjectLoadingPanel"));
        // The panel with the failure message closes by itself: 2.1 seconds after the message it
        // must be gone, with the project list still in place.
        RunFor(2.1);
        EXPECT_FALSE(IsVisible("RepoCanvas/ProjectLoadingPanel"));
        EXPECT_EQ(State().SelectedProject, earlierProject);
        EXPECT_EQ(State().SelectedRoom, earlierRoom);
        EXPECT_EQ(State().SelectedDesign, earlierDesign);
        EXPECT_TRUE(IsVisible("RepoCanvas/ProjectsPanel"));
        EXPECT_FALSE(IsVisible("RepoCanvas/RoomsPanel"));
        EXPECT_EQ(Cards(kProjectCards).size(), 5u);
        StopApp();
    }
}

// A detail of several megabytes (many rooms, each with its designs) is read a slice of rooms
// per frame after its reply came, the frames going on meanwhile, into the rooms a reading at
// once gives.
TEST_F(ProjectOpeningTest, ALongDetailIsReadOverSeveralFramesIntoTheSameRooms) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    const std::string notes(4000, 'n');
    // The reply is built by hand: 24 rooms with 40 designs each, every design with 4000 letters of
    // notes. That makes 960 designs and 3,840,000 letters, above the 3,145,728 bytes asserted
    // below.
    std::string body = R"({"Version":"1.0","StatusCode":"200","ErrorMessage":null,"Result":{"Id":1,"ProjectName":"Test Projesi",)"
                       R"("ProjectStatusId":1,"CustomerAddressId":1,"CustomerId":"31","CustomerRooms":[)";
    const int rooms = 24;
    for (int r = 0; r < rooms; ++r) {
        if (r) body += ",";
        // The description holds escaped quotes, a comma and square brackets, so a reader that cuts
        // the text into rooms must not take characters inside a string for structure.
        body += R"({"Id":)" + std::to_string(10 + r) + R"(,"Description":"Oda \")" + std::to_string(r) +
                R"(\", [kat]","CustomerAddressId":1,"RoomTypeId":2,"ProjectId":1,"CustomerRoomWalls":[{"Id":1,"Height":250}],"RoomDesigns":[)";
        for (int d = 0; d < 40; ++d) {
            if (d) body += ",";
            // Design ids are unique across the rooms: room 0 has 1000 to 1039, room 23 has 24000
            // to 24039.
            body += R"({"Id":)" + std::to_string(1000 * (r + 1) + d) + R"(,"Title":"Tasarım )" + std::to_string(d) +
                    R"(","ProjectId":1,"CustomerRoomId":)" + std::to_string(10 + r) + R"(,"Notes":")" + notes + R"("})";
        }
        body += "]}";
    }
    body += R"(],"Employee":null}})";
    ASSERT_GT(body.size(), std::size_t{3} << 20);
    // The fault script is used here to hand back a chosen body with status 200.
    Server().ScriptFault("/api/Projects/Detail/Id", {.status = 200, .body = body});
    State().SelectedProject = nullptr;
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kProjectCards)[4], "OpenProject"));
    // Ends when the detail was asked for and no request is active any more, so its reply has come.
    ASSERT_TRUE(WaitFor([&] {
        return !RequestsTo("/api/Projects/Detail/Id").empty() && platform::WebRequests::ActiveCount() == 0;
    }));
    // The reply is in; the rooms are not yet read in the frame it came: the address is
    // asked for once they are.
    int frames = 0;
    // Counts the frames from the reply to the address request. An active request also ends the
    // loop, since the address may be on its way before the server has noted it; 1000 is the bound
    // if neither happens.
    while (RequestsTo("/api/customer/AdressDetail/1").empty() && platform::WebRequests::ActiveCount() == 0 &&
           frames < 1000) {
        Context().RunFrames(1);
        ++frames;
    }
    EXPECT_GE(frames, 4);
    ASSERT_TRUE(WaitForCards(kRoomCards, rooms));
    ASSERT_TRUE(State().SelectedProject && State().SelectedProject->CustomerRooms);
    // The same body read in one go is the yardstick. Both sides are compared as JSON text, which
    // covers the order of the rooms as well as their contents.
    const auto atOnce = ZAV::Integration::ReplyEnvelope::FromText(body)->ResultAs<ZAV::Data::Project>();
    ASSERT_TRUE(atOnce && atOnce->CustomerRooms);
    EXPECT_EQ(platform::json::ToText(*State().SelectedProject->CustomerRooms), platform::json::ToText(*atOnce->CustomerRooms));
    EXPECT_EQ(State().SelectedRoom->Id, 10);
    EXPECT_EQ(State().SelectedDesign->Id, 1000);
    EXPECT_EQ(Texts(kRoomCards, "RoomDescriptionValue").back(), "Oda \"23\", [kat]");
}

TEST_F(ProjectOpeningTest, AProjectWithoutRoomsOpensOnItsEmptyRoomList) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    // A leftover room, so that the null expected below proves that the opening clears it.
    State().SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kProjectCards)[0], "OpenProject"));
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel/RoomPanelWarning"); }));
    EXPECT_TRUE(Cards(kRoomCards).empty());
    EXPECT_EQ(State().SelectedProject->Id, 2);
    EXPECT_EQ(State().SelectedRoom, nullptr);
    EXPECT_EQ(State().SelectedDesign, nullptr);
    EXPECT_EQ(TextAt("RepoCanvas/RoomsPanel/SelectedProjectName"), "Işıklı Ev");
}

// On the screen: while the detail loads the panel with its text stands over the project
// list; once the rooms show it is gone.
TEST_F(ProjectOpeningTest, TheLoadingPanelShowsOnTheScreenWhileTheDetailLoads) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    // A pixel of the panel's own picture, beside its text.
    auto panelPixel = [] {
        auto picture = platform::ScreenCapture::CaptureScreenshotAsTexture();
        // Pixels lie row by row, so this is column 680 of row 450.
        return picture->pixels32()[static_cast<size_t>(450) * picture->width() + 680];
    };
    const platform::Color32 panel(220, 230, 242, 255);
    // Checked before the press as well, since a background of the same colour would make the later
    // match worthless.
    EXPECT_NE(panelPixel(), panel);
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kProjectCards)[4], "OpenProject"));
    // The press changes the objects; the picture follows with the next drawn frame.
    Context().RunFrames(1);
    EXPECT_EQ(panelPixel(), panel);
    EXPECT_EQ(TextAt("RepoCanvas/ProjectLoadingPanel/ProjectLoadingText"), "Proje Yükleniyor");
    ASSERT_TRUE(WaitForCards(kRoomCards, 4));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible("RepoCanvas/ProjectLoadingPanel"); }));
    Context().RunFrames(1);
    EXPECT_NE(panelPixel(), panel);
    // The first room is the one selected.
    EXPECT_EQ(State().SelectedRoom->Id, 10);
}

}  // namespace
