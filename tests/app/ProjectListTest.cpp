/*
 * Tests the project list and the all-projects table from login to cards, by clicking and typing in
 * the running app against a scripted server. A test usually logs in, opens the list with the
 * number of cards it expects, acts on them, and then compares three places: the cards on screen,
 * the projects in the store and the requests the server received. ProjectOperations::ProjectList,
 * the static text of the last list reply, outlives a single panel, so several tests check when it
 * is reused, kept or dropped. Replies arrive and are read over several frames, so the checks first
 * wait for a condition or run frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CardSelector.h"
#include "app/ListWidgets.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/records/IntegrationRecords.h"
#include "platform/culture/Culture.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"
#include "projects/ProjectOperations.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kDetailCards;
using testsupport::kProjectCards;
using testsupport::kStaff;

namespace {

// Adds two helpers to the home screen fixture: one reads the store's ids in order, the other opens
// the list on a reply the test writes itself.
class ProjectListTest : public testsupport::HomeScreenFixture {
protected:
    // Gives an empty vector both when no list was loaded and when the loaded list is empty, so a
    // test that must tell these apart has to look at State().Projects itself.
    std::vector<std::int32_t> StoreIds() const {
        std::vector<std::int32_t> ids;
        if (State().Projects)
            for (const auto& p : *State().Projects) ids.push_back(p.Id);
        return ids;
    }
    // The projects list opened on a reply of that body: the frames from the reply's arrival
    // until the store has the list (1000 when it never has).
    void OpenListServing(const std::string& body, int& frames) {
        // A scripted fault with status 200 is a normal reply with a body of the test's choosing.
        // The frame count goes out through a reference because the ASSERT macros need a function
        // that returns void, and callers wrap the call in ASSERT_NO_FATAL_FAILURE because a failed
        // ASSERT leaves just this function.
        Server().ScriptFault("/api/Projects/ListSummary", {.status = 200, .body = body});
        ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/ProjectsButton").ok);
        // Both conditions are needed: without the first, a moment before the request was sent
        // would also count as no active request, and the frame count would start too early.
        ASSERT_TRUE(WaitFor([&] {
            return !RequestsTo("/api/Projects/ListSummary").empty() && platform::WebRequests::ActiveCount() == 0;
        }));
        // Counting starts once the reply is complete, so the number covers the reading of the list
        // and not the transfer. The limit of 1000 ends the loop when the list never reaches the
        // store; callers then fail on their check of State().Projects.
        for (frames = 0; !State().Projects && frames < 1000; ++frames) Context().RunFrames(1);
    }
};

TEST_F(ProjectListTest, OpensFromTheHomePanelNewestFirst) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));

    // Two projects made in the same second keep the reply's order; every "Quarlin_" goes.
    EXPECT_EQ(Texts(kProjectCards, "ProjectNameValue"),
              (std::vector<std::string>{"Işıklı Ev", "Yazlık", "Devralınan", "Ofis", "Test Projesi"}));
    EXPECT_EQ(Texts(kProjectCards, "ProjectCustomerValue"),
              (std::vector<std::string>{"İnci Işık", "Can Öz", "Can Öz", "Can Öz", "Can Öz"}));
    EXPECT_EQ(Texts(kProjectCards, "ProjectOwnerValue"), std::vector<std::string>(5, "Selin Aydın"));
    // The store keeps the reply's order; the cards are named after their template.
    EXPECT_EQ(StoreIds(), (std::vector<std::int32_t>{1, 2, 3, 4, 8}));
    for (platform::GameObject* card : Cards(kProjectCards)) EXPECT_EQ(card->name(), "ProjectCard");
    EXPECT_TRUE(IsVisible("RepoCanvas/ProjectsPanel"));
    EXPECT_FALSE(IsVisible("RepoCanvas/MvlHomePanel"));
    EXPECT_FALSE(IsVisible("RepoCanvas/ProjectsPanel/ProjectPanelWarning"));
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError"));
    EXPECT_TRUE(State().Project);
    auto requests = RequestsTo("/api/Projects/ListSummary");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer " + ZAV::Integration::ZAVConnectionPool::AccessToken);
    ASSERT_TRUE(ProjectOperations::ProjectList.has_value());
}

TEST_F(ProjectListTest, StoreAdminsSeeTheProjectsTheyMadeInRed) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(testsupport::kStoreAdmin));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(2));
    auto cards = Cards(kProjectCards);
    ASSERT_EQ(Texts(kProjectCards, "ProjectNameValue"), (std::vector<std::string>{"Devralınan", "Mağaza Vitrini"}));
    auto colour = [](platform::GameObject* card, const char* child) {
        return card->transform()->Find(child)->gameObject()->GetComponent<platform::Text>()->color;
    };
    // The card of the other project must not be red in the same three texts, so painting the whole
    // list red would fail here too.
    for (const char* child : {"ProjectNameValue", "ProjectCustomerValue", "ProjectOwnerValue"}) {
        EXPECT_EQ(colour(cards[1], child), platform::Color(1, 0, 0, 1)) << child;
        EXPECT_NE(colour(cards[0], child), platform::Color(1, 0, 0, 1)) << child;
    }
}

TEST_F(ProjectListTest, TickingACardShowsItsMarkAndKeepsItFromOpening) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    // With this account the second card is "Yazlık", whose project id is 3, as the CardId check
    // below confirms.
    platform::GameObject* card = Cards(kProjectCards)[1];
    auto* selector = card->GetComponent<CardSelector>();
    ASSERT_NE(selector, nullptr);
    auto* resources = ResourceReference::Find();
    ASSERT_NE(resources, nullptr);
    // A lambda, so that the sprite is read from the image again after each press and not
    // remembered from before it.
    auto sprite = [&] { return card->transform()->Find("Checked")->gameObject()->GetComponent<platform::Image>()->sprite; };
    EXPECT_EQ(sprite(), resources->Sprites[3]);
    EXPECT_FALSE(IsVisible(card->transform()->Find("Remove")->gameObject()->HierarchyPath()));

    ASSERT_NO_FATAL_FAILURE(Press(card, "Checked"));
    Context().RunFrames(2);
    EXPECT_TRUE(selector->IsCardSelected);
    EXPECT_EQ(selector->CardId, 3);
    EXPECT_EQ(sprite(), resources->Sprites[4]);
    // Ticking swaps the two buttons: OpenProject goes and Remove comes. The second press has to
    // undo both along with the sprite.
    EXPECT_FALSE(card->transform()->Find("OpenProject")->gameObject()->activeSelf());
    EXPECT_TRUE(card->transform()->Find("Remove")->gameObject()->activeSelf());

    ASSERT_NO_FATAL_FAILURE(Press(card, "Checked"));
    Context().RunFrames(2);
    EXPECT_FALSE(selector->IsCardSelected);
    EXPECT_EQ(sprite(), resources->Sprites[3]);
    EXPECT_TRUE(card->transform()->Find("OpenProject")->gameObject()->activeSelf());
    EXPECT_FALSE(card->transform()->Find("Remove")->gameObject()->activeSelf());
    // Neither press may have opened the project; opening one asks the server for its detail.
    EXPECT_TRUE(RequestsTo("/api/Projects/Detail/Id").empty());
}

TEST_F(ProjectListTest, SearchFollowsTurkishCaseRules) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    // The search compares letters by the current culture, so the test sets Turkish explicitly
    // before the list is opened.
    platform::Culture::SetCurrent("tr-TR");
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    // A text to type, the number of cards that stay visible and the message above them. The search
    // covers project, customer and owner names: "ışıklı" is found in one project name, "İNCİ" in
    // one customer, "can" in the four projects of Can Öz and "aydın" in the owner of all five.
    // "INCI" becomes "ıncı" in Turkish lower case, which is not in "inci". The empty text comes
    // last, after a search without results, so it also shows that hidden cards come back and the
    // message is cleared.
    struct Case {
        const char* text;
        size_t shown;
        const char* message;
    } cases[] = {
        {"ışıklı", 1, "1 proje bulundu"},
        {"İNCİ", 1, "1 proje bulundu"},
        // Dotless capital I is not the capital of i in Turkish.
        {"INCI", 0, "Aradığınız isimde proje bulunamadı"},
        {"can", 4, "4 proje bulundu"},
        {"aydın", 5, "5 proje bulundu"},
        // Blanks are a text like any other.
        {"   ", 0, "Aradığınız isimde proje bulunamadı"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Ui().Type("RepoCanvas/ProjectsPanel/SearchInput", c.text).ok);
        Context().RunFrames(1);
        EXPECT_EQ(VisibleCards(kProjectCards).size(), c.shown);
        EXPECT_EQ(TextAt("RepoCanvas/TopMask/SearchMessages"), c.message);
    }
}

TEST_F(ProjectListTest, DeletingTickedProjectsAsksOnceForEachAndDropsTheirCards) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    auto cards = Cards(kProjectCards);
    // The second and third cards are the projects with ids 3 and 8, which the request paths below
    // are checked for.
    ASSERT_NO_FATAL_FAILURE(Press(cards[1], "Checked"));
    ASSERT_NO_FATAL_FAILURE(Press(cards[2], "Checked"));
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/ProjectBottomPanel/DeleteButton").ok);
    // Two of five cards go, which leaves three. The overlay is waited for as well, because the
    // refresh button is clicked next.
    ASSERT_TRUE(WaitForCards(kProjectCards, 3));
    ASSERT_TRUE(WaitForOverlayDown());
    EXPECT_EQ(RequestsTo("/api/Projects/RemoveProject/3").size(), 1u);
    EXPECT_EQ(RequestsTo("/api/Projects/RemoveProject/8").size(), 1u);
    EXPECT_EQ(RequestsTo("/api/Projects/RemoveProject/3")[0].method, "GET");
    EXPECT_EQ(Texts(kProjectCards, "ProjectNameValue"), (std::vector<std::string>{"Işıklı Ev", "Ofis", "Test Projesi"}));

    // The backend keeps the change: a new list has three projects.
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/RefreshButton").ok);
    // The count includes the request made when the list was first opened, so the refresh is the
    // second one.
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/ListSummary").size() == 2; }));
    ASSERT_TRUE(WaitForOverlayDown());
    Context().RunFrames(2);
    EXPECT_EQ(Cards(kProjectCards).size(), 3u);

    // Nothing ticked: nothing sent.
    Server().ClearRequests();
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/ProjectBottomPanel/DeleteButton").ok);
    // A few frames give a wrongly started request the time to reach the server before its log is
    // searched.
    Context().RunFrames(5);
    for (const auto& r : Server().Requests()) EXPECT_EQ(r.path.find("RemoveProject"), std::string::npos) << r.path;
}

TEST_F(ProjectListTest, AnEmptyListShowsTheNoProjectsNotice) {
    // This account has a single project, so deleting that one is enough to empty its list.
    ASSERT_NO_FATAL_FAILURE(LogInAs(testsupport::kOddNames));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(1));
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kProjectCards)[0], "Checked"));
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/ProjectBottomPanel/DeleteButton").ok);
    ASSERT_TRUE(WaitForCards(kProjectCards, 0));
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/RefreshButton").ok);
    // The notice is checked after a refresh, so it is the backend's empty reply that is shown and
    // not just a panel whose last card was removed.
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/ListSummary").size() == 2; }));
    ASSERT_TRUE(WaitForOverlayDown());
    Context().RunFrames(2);
    EXPECT_TRUE(Cards(kProjectCards).empty());
    EXPECT_TRUE(IsVisible("RepoCanvas/ProjectsPanel/ProjectPanelWarning"));
    // An empty list that was loaded differs from no list at all: the optional must hold a value,
    // and that value must be empty. ASSERT is used because the next line reads through it.
    ASSERT_TRUE(State().Projects.has_value());
    EXPECT_TRUE(State().Projects->empty());
    // A search in an empty list finds nothing.
    ASSERT_TRUE(Ui().Type("RepoCanvas/ProjectsPanel/SearchInput", "ev").ok);
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/SearchMessages"), "Aradığınız isimde proje bulunamadı");
}

TEST_F(ProjectListTest, AFailedDeleteTakesTheOverlayDownAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    devserver::Fault fault;
    fault.status = 500;
    // The path ends in the project's id, so the fault hits the delete of project 3, the second
    // card, and leaves other requests alone.
    Server().ScriptFault("/api/Projects/RemoveProject/3", fault);
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kProjectCards)[1], "Checked"));
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/ProjectBottomPanel/DeleteButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError/Loading"));
    // The message joins the HTTP status line and the app's own text with a line break and a space,
    // and the comparison covers both of them exactly.
    EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"),
              "HTTP/1.1 500 Internal Server Error\n Proje silmede hata oluştu.");
    // The card of the project that could not be deleted has to stay, so all five are still there.
    EXPECT_EQ(Cards(kProjectCards).size(), 5u);
    // The user can dismiss it and go on.
    ASSERT_TRUE(Ui().Click("LoginPanel/LoadingAndError/Error/ErrorCloseButton").ok);
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError"));
}

TEST_F(ProjectListTest, AFailedLoadSaysSoAndKeepsTheEarlierList) {
    // The same failure in two languages: with "TR" the message is Turkish, with "DE" it is the
    // English one. Each round runs a whole app from login to StopApp.
    struct Case {
        const char* lang;
        const char* message;
    } cases[] = {{"TR", "Projeler listelenirken hata oluştu."}, {"DE", "An error occurred"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // The 503 scripted at the end of the first round must be gone before the second round
        // opens the list, which has to load normally.
        Server().ClearFaults();
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff, c.lang));
        ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
        // A copy, not a reference, since the static text is compared with it after the failed
        // refresh and a reference would compare the text with itself.
        const std::string kept = *ProjectOperations::ProjectList;
        devserver::Fault fault;
        fault.status = 503;
        // Scripted after the first load has succeeded, so there is an earlier list that the
        // failure could damage.
        Server().ScriptFault("/api/Projects/ListSummary", fault);
        ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/RefreshButton").ok);
        ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
        EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"), c.message);
        EXPECT_EQ(*ProjectOperations::ProjectList, kept);
        StopApp();
    }
}

// A project list of several megabytes is read a slice per frame after its reply came, the
// frames going on meanwhile, into the same projects a reading at once gives.
TEST_F(ProjectListTest, ALongListIsReadOverSeveralFramesIntoTheSameProjects) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    const std::string description(3000, 'x');
    std::string body = R"({"Version":"1.0","StatusCode":"200","ErrorMessage":null,"Result":[)";
    int count = 0;
    // Records are added until the body reaches 4 << 20 = 4194304 bytes. With a description of 3000
    // characters in each, that takes about 1300 records, so the ids count down from 5000 without
    // coming near zero.
    for (; body.size() < (std::size_t{4} << 20); ++count) {
        if (count) body += ",";
        // The project name holds escaped quotes, a comma and square brackets. A reader that cuts
        // the text into slices must not take these for the end of a string, a record or the list.
        body += R"({"Id":")" + std::to_string(5000 - count) + R"(","ProjectName":"Quarlin_Ev \")" + std::to_string(count) +
                R"(\", [kat]","ProjectStatusId":1,"ProjectDescription":")" + description +
                R"(","CustomerAddressId":1,"CreateDate":"2026-03-05T10:20:30","CustomerId":"c)" + std::to_string(count) +
                R"(","ProjectOwner":"Selin Aydın","CustomerName":"Can Öz"})";
    }
    body += "]}";
    // The reply is in; the list is not yet read in the frame it came.
    int frames = 0;
    ASSERT_NO_FATAL_FAILURE(OpenListServing(body, frames));
    ASSERT_TRUE(State().Projects);
    // Zero frames would mean that the list was already complete when the reply was first seen, and
    // one that a single further frame read all of it.
    EXPECT_GE(frames, 2);
    ASSERT_EQ(State().Projects->size(), static_cast<std::size_t>(count));
    // The expected result comes from parsing the same body in one go, so the test compares two
    // ways of reading and needs no list of expected values.
    const auto atOnce = ZAV::Integration::ReplyEnvelope::FromText(body)
                            ->ResultAs<std::vector<Assets::HOQIntegration::DataModel::ProjectSummary>>();
    ASSERT_TRUE(atOnce);
    // The first two records and the last one are sampled; together with the size check above, a
    // record lost or doubled at a slice boundary would shift the last one.
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, static_cast<std::size_t>(count - 1)}) {
        // The store has the id as a number and the parsed reply as an optional string. A missing
        // id becomes an empty string, which no number matches, so it fails the check and does not
        // throw.
        EXPECT_EQ(std::to_string(State().Projects->at(i).Id), (*atOnce)[i].Id.value_or(""));
        EXPECT_EQ(State().Projects->at(i).ProjectName, (*atOnce)[i].ProjectName);
    }
    // The kept text must be the reply byte for byte, although it was read in slices.
    EXPECT_EQ(*ProjectOperations::ProjectList, body);
}

// A list of more summaries than one frame makes into list records: the projects and the
// cards, in their order, that a reading at once gives.
TEST_F(ProjectListTest, ManySummariesAreMadeIntoTheSameProjectsAndCardsOverSeveralFrames) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    std::string body = R"({"Version":"1.0","StatusCode":"200","ErrorMessage":null,"Result":[)";
    // Without descriptions, 9000 records make a body far smaller than the one in the test above,
    // so here it is the number of records that spreads the work over frames. The ids run from
    // 20000 down to 11001.
    const int count = 9000;
    for (int i = 0; i < count; ++i) {
        if (i) body += ",";
        body += R"({"Id":")" + std::to_string(20000 - i) + R"(","ProjectName":"Ev )" + std::to_string(i) +
                R"(","ProjectStatusId":1,"CustomerAddressId":1,"CreateDate":"2026-03-05T10:20:30","CustomerName":"Can Öz"})";
    }
    body += "]}";
    int frames = 0;
    ASSERT_NO_FATAL_FAILURE(OpenListServing(body, frames));
    ASSERT_TRUE(State().Projects);
    EXPECT_GE(frames, 3);
    const auto atOnce = ZAV::Integration::ReplyEnvelope::FromText(body)
                            ->ResultAs<std::vector<Assets::HOQIntegration::DataModel::ProjectSummary>>();
    ASSERT_TRUE(atOnce);
    // The sizes are asserted first because the loop indexes both lists with the same i.
    ASSERT_EQ(State().Projects->size(), atOnce->size());
    // ASSERT stops at the first difference, so a shifted list gives one failure with its index and
    // not thousands.
    for (std::size_t i = 0; i < atOnce->size(); ++i)
        ASSERT_EQ(std::to_string(State().Projects->at(i).Id), (*atOnce)[i].Id.value_or("")) << i;
    ASSERT_TRUE(WaitForCards(kProjectCards, count));
    const auto names = Texts(kProjectCards, "ProjectNameValue");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    // All records have the same creation date, so sorting newest first must leave the reply's
    // order: "Ev 0" stays first and "Ev 8999" last.
    EXPECT_EQ(names.front(), "Ev 0");
    EXPECT_EQ(names.back(), "Ev 8999");
}

TEST_F(ProjectListTest, AllProjectsTableReusesTheLastListAndOpensAProject) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    // Before any list was loaded the table reads the list twice.
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/AllProjectsPanel"); }));
    EXPECT_EQ(RequestsTo("/api/Projects/ListSummary").size(), 2u);
    ASSERT_TRUE(WaitForCards(kDetailCards, 5));
    EXPECT_EQ(Texts(kDetailCards, "ProjectName"),
              (std::vector<std::string>{"Işıklı Ev", "Yazlık", "Devralınan", "Ofis", "Test Projesi"}));
    EXPECT_EQ(Texts(kDetailCards, "ProjectOwnerType"), std::vector<std::string>(5, "Yetkili"));
    EXPECT_EQ(Texts(kDetailCards, "ProjectCustomerMail")[0], "inci@test");
    ASSERT_TRUE(Ui().Click("RepoCanvas/AllProjectsPanel/CloseButton").ok);
    // Closing the table has to remove its rows, otherwise the next opening would start with the
    // old ones and the empty check further down would fail.
    EXPECT_TRUE(Cards(kDetailCards).empty());

    ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    // Clearing the log here makes the later check for no list request cover just the second
    // opening of the table.
    Server().ClearRequests();
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/AllProjectsButton").ok);
    Context().RunFrames(2);
    EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Loading"));
    // Even with the list at hand the table stays empty behind the loading overlay for at least
    // this long, so finding rows too early counts as a failure.
    RunFor(0.9);
    EXPECT_TRUE(Cards(kDetailCards).empty());
    ASSERT_TRUE(WaitForCards(kDetailCards, 5));
    EXPECT_TRUE(RequestsTo("/api/Projects/ListSummary").empty());
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError"));

    // Its detail button opens the project.
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kDetailCards)[4], "ProjectDetailButton"));
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));
    EXPECT_EQ(RequestsTo("/api/Projects/Detail/Id").at(0).Param("Id"), "1");
    EXPECT_FALSE(IsVisible("RepoCanvas/AllProjectsPanel"));
    EXPECT_EQ(State().SelectedProject->Id, 1);
    EXPECT_EQ(State().SelectedProject->CustomerName, "Can Öz");
}

TEST_F(ProjectListTest, AnotherAccountNeverSeesTheLastAccountsProjectsOrSelection) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    ASSERT_NO_FATAL_FAILURE(OpenProject(4, 4));
    // Makes sure there is a selection to forget; without it the null checks after the next login
    // would prove nothing.
    ASSERT_NE(State().SelectedRoom, nullptr);

    // A new login on the kept store (as after the designer) forgets the selection.
    Engine().Scenes().LoadScene("ZAVLoginScene");
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
    SubmitLogin(testsupport::kEndUser);
    ASSERT_TRUE(WaitFor([&] { return State().User; }));
    EXPECT_EQ(State().SelectedProject, nullptr);
    EXPECT_EQ(State().SelectedRoom, nullptr);
    EXPECT_EQ(State().SelectedDesign, nullptr);
    EXPECT_FALSE(State().Projects.has_value());
    // The static reply text has to go together with the store's list, since the all-projects table
    // would otherwise be built from the earlier account's projects.
    EXPECT_FALSE(ProjectOperations::ProjectList.has_value());
    ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/customer/detail/").empty(); }));
    Context().RunFrames(3);

    // After a logout the next account reads its own list, also in the all-projects table.
    ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/LogOutButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoginScreen/LoginButton"); }));
    Server().ClearRequests();
    SubmitLogin(testsupport::kOddNames);
    ASSERT_TRUE(WaitForHomePanel());
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton"); }));
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton").ok);
    ASSERT_TRUE(WaitForCards(kDetailCards, 1));
    EXPECT_EQ(Texts(kDetailCards, "ProjectName"), std::vector<std::string>{"Ödd Projesi"});
    // Two requests are what the table sends when no list was loaded before, so this number shows
    // that nothing was reused from an earlier account.
    EXPECT_EQ(RequestsTo("/api/Projects/ListSummary").size(), 2u);
    ASSERT_TRUE(Ui().Click("RepoCanvas/AllProjectsPanel/CloseButton").ok);
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(1));
    EXPECT_EQ(Texts(kProjectCards, "ProjectNameValue"), std::vector<std::string>{"Ödd Projesi"});
    EXPECT_EQ(StoreIds(), std::vector<std::int32_t>{6});
}

// The all-projects table follows the backend after a delete and after a create, though
// it reuses the last list otherwise: the deleted project leaves it, the new one joins it.
TEST_F(ProjectListTest, AllProjectsTableLosesADeletedProjectAndGainsACreatedOne) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    auto cards = Cards(kProjectCards);
    // The name is copied before the delete, because the card it is read from is gone afterwards.
    const std::string deleted = ChildText(cards[1], "ProjectNameValue");
    ASSERT_NO_FATAL_FAILURE(Press(cards[1], "Checked"));
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/ProjectBottomPanel/DeleteButton").ok);
    ASSERT_TRUE(WaitForCards(kProjectCards, 4));
    ASSERT_TRUE(WaitForOverlayDown());
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/AllProjectsButton").ok);
    // The rows have to match the four remaining cards. The name is searched for as well, since the
    // right number could still include the deleted project.
    ASSERT_TRUE(WaitForCards(kDetailCards, 4));
    auto names = Texts(kDetailCards, "ProjectName");
    EXPECT_EQ(std::find(names.begin(), names.end(), deleted), names.end()) << deleted;
    ASSERT_TRUE(WaitForOverlayDown());
    ASSERT_TRUE(Ui().Click("RepoCanvas/AllProjectsPanel/CloseButton").ok);

    // The list read again, then a project made from the form.
    ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(4));
    ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/MvlHomeButton").ok);
    const std::string form = "RepoCanvas/CreateProjectPanel/";
    // The first entry names std::pair so that the type of the list can be deduced; the others are
    // plain braces and take their type from it.
    for (auto [field, text] : {std::pair{"CustomerName", "Ece Kara"}, {"CustomerMail", "ece@kara.com.tr"},
                               {"Address1", "Lale Sk. 3"}, {"ProjectName", "Bahçe Evi"}})
        ASSERT_TRUE(Ui().Type(form + field, text).ok) << field;
    ASSERT_TRUE(Ui().Click(form + "CreateProjectButton").ok);
    // A created project opens at once, so the rooms panel is the sign that the create went
    // through.
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel"); }));
    ASSERT_TRUE(WaitForOverlayDown());
    ASSERT_TRUE(Ui().Click("RepoCanvas/TopMask/HomeButton").ok);
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton"); }));
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/OpenProjectDetailsButton").ok);
    // Four projects were left after the delete and one was created, so a table still built from
    // the list read before the create would stop at four rows.
    ASSERT_TRUE(WaitForCards(kDetailCards, 5));
    names = Texts(kDetailCards, "ProjectName");
    // The name is looked for as a part of the row's text, so the check still holds if the row
    // shows more than what was typed into the form.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return n.find("Bahçe Evi") != std::string::npos;
    })) << names.front();
}

}  // namespace
