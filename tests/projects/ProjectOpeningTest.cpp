#include <gtest/gtest.h>

#include "platform/render/ScreenCapture.h"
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
    State().ARMode = true;
    platform::GameObject* card = Cards(kProjectCards)[4];
    // Opening starts on the press, before the finger is lifted.
    ASSERT_NO_FATAL_FAILURE(Press(card, "OpenProject"));
    EXPECT_EQ(TextAt("RepoCanvas/ProjectLoadingPanel/ProjectLoadingText"), "Proje Yükleniyor");
    EXPECT_TRUE(IsVisible("RepoCanvas/ProjectLoadingPanel"));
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
        Server().ClearFaults();
        const bool endUser = c.account == &kEndUser;
        ASSERT_NO_FATAL_FAILURE(LogInAs(*c.account, c.lang));
        ASSERT_NO_FATAL_FAILURE(OpenProjectList(endUser ? 1 : 5));
        auto earlierProject = std::make_shared<ZAV::Data::ProjectVM>();
        earlierProject->Id = 77;
        auto earlierRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
        auto earlierDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
        State().SelectedProject = earlierProject;
        State().SelectedRoom = earlierRoom;
        State().SelectedDesign = earlierDesign;
        devserver::Fault fault;
        fault.status = 500;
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

TEST_F(ProjectOpeningTest, AProjectWithoutRoomsOpensOnItsEmptyRoomList) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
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
        return picture->pixels32()[static_cast<size_t>(450) * picture->width() + 680];
    };
    const platform::Color32 panel(220, 230, 242, 255);
    EXPECT_NE(panelPixel(), panel);
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kProjectCards)[4], "OpenProject"));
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
