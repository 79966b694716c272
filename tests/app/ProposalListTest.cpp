/*
 * Switches the home screen's project panel between projects and proposals and checks the cards,
 * captions, search messages and requests that result. Both lists show their cards under the same
 * path, kProjectCards, so the tests tell them apart by the number of cards or by their child
 * texts. Each test first logs in and opens the project list with its five cards, since the switch
 * button belongs to that panel. The server's request log then shows whether a list was fetched
 * again or reused, and scripted faults stand in for failing or very long replies.
 */
#include <gtest/gtest.h>

#include "catalog/MorvelaConfiguration.h"
#include "platform/culture/Culture.h"
#include "platform/web/WebRequest.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kProjectCards;
using testsupport::kStaff;

namespace {

class ProposalListTest : public testsupport::HomeScreenFixture {
protected:
    // Runs two frames but does not wait for a reply, so a test has to wait for the cards itself
    // after a first switch. The ASSERT inside only leaves this helper, which is why callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    void SwitchList() {
        ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/SwitchProjectProposalButton").ok);
        Context().RunFrames(2);
    }
};

TEST_F(ProposalListTest, TheSwitchShowsTheProposalsLastFirstAndBringsTheProjectsBack) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    // The proposal texts expected below use the Turkish decimal comma and dotted date, so the
    // culture is set before the list is read.
    platform::Culture::SetCurrent("tr-TR");
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    // Kept as pointers so that the later comparison proves the very same card objects came back,
    // not new ones with equal texts.
    auto projectCards = Cards(kProjectCards);

    ASSERT_NO_FATAL_FAILURE(SwitchList());
    ASSERT_TRUE(WaitFor([&] { return VisibleCards(kProjectCards).size() == 3; }));
    EXPECT_EQ(RequestsTo("/api/Proposal/MyProposals/").size(), 1u);
    EXPECT_EQ(TextAt("RepoCanvas/ProjectsPanel/ProjectPanelText"), "Tekliflerim");
    EXPECT_EQ(TextAt("RepoCanvas/ProjectsPanel/SwitchProjectProposalButton/Text"), "Proje Listesi");
    auto proposals = VisibleCards(kProjectCards);
    auto texts = [&](const char* child) {
        std::vector<std::string> out;
        for (auto* card : proposals) out.push_back(ChildText(card, child));
        return out;
    };
    // The reply lists 301, 302, 303.
    EXPECT_EQ(texts("ProposalID"), (std::vector<std::string>{"303", "302", "301"}));
    EXPECT_EQ(texts("CustomerName"), (std::vector<std::string>{"Can Öz", "İnci Işık", "Can Öz"}));
    EXPECT_EQ(texts("CreaterName"), std::vector<std::string>(3, "Selin Aydın"));
    EXPECT_EQ(texts("StoreName"), std::vector<std::string>(3, "Test Mağaza"));
    EXPECT_EQ(texts("ProposalDate")[0], "07.03.2024 16:45:00");
    // The sales total, or the list total when there is none; the price stays hidden.
    EXPECT_EQ(texts("ProposalTotalPrice"), (std::vector<std::string>{"1800,25", "900", "1500,5"}));
    for (auto* card : proposals) EXPECT_FALSE(card->transform()->Find("ProposalTotalPrice")->gameObject()->activeSelf());

    // "inci" in lower case has to find "İnci Işık", the customer of proposal 302, which needs i
    // and İ to match. The other two cards belong to "Can Öz", so one card remains.
    ASSERT_TRUE(Ui().Type("RepoCanvas/ProjectsPanel/SearchInput", "inci").ok);
    Context().RunFrames(1);
    EXPECT_EQ(VisibleCards(kProjectCards).size(), 1u);
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/SearchMessages"), "1 teklif bulundu");
    ASSERT_TRUE(Ui().Type("RepoCanvas/ProjectsPanel/SearchInput", "zzz").ok);
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/SearchMessages"), "Aradığınız isimde teklif bulunamadı");
    ASSERT_TRUE(Ui().Type("RepoCanvas/ProjectsPanel/SearchInput", "").ok);
    EXPECT_EQ(VisibleCards(kProjectCards).size(), 3u);

    // Back to the same project cards, and again to the same proposal cards, without asking.
    ASSERT_NO_FATAL_FAILURE(SwitchList());
    EXPECT_EQ(VisibleCards(kProjectCards), projectCards);
    EXPECT_EQ(TextAt("RepoCanvas/ProjectsPanel/ProjectPanelText"), "Projelerim");
    ASSERT_NO_FATAL_FAILURE(SwitchList());
    EXPECT_EQ(VisibleCards(kProjectCards), proposals);
    EXPECT_EQ(RequestsTo("/api/Proposal/MyProposals/").size(), 1u);
    EXPECT_EQ(RequestsTo("/api/Projects/ListSummary").size(), 1u);

    // A refresh goes back to the projects with nothing recorded.
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/RefreshButton").ok);
    // The second ListSummary request only shows that the refresh has begun. The overlay going down
    // and two more frames let the new cards settle before they are counted.
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Projects/ListSummary").size() == 2; }));
    ASSERT_TRUE(WaitForOverlayDown());
    Context().RunFrames(2);
    EXPECT_TRUE(Login().Projects);
    EXPECT_TRUE(Login().ProposalList.empty());
    EXPECT_TRUE(Login().ProjectList.empty());
    EXPECT_EQ(Texts(kProjectCards, "ProjectNameValue").size(), 5u);
    // A card without the named child reads as "<missing>", so five of these prove that no proposal
    // card is left among the five.
    EXPECT_EQ(Texts(kProjectCards, "ProposalID"), std::vector<std::string>(5, "<missing>"));
}

// A failed list says so on the error panel, as the project list does, until dismissed.
TEST_F(ProposalListTest, AFailedListSaysSoShowsNoProposalsAndTheProjectsComeBack) {
    struct Case {
        const char* lang;
        int status;
        const char* body;
        const char* message;
        const char* caption;
        const char* button;
    };
    // The list can fail in two ways: an HTTP error, or a 200 reply whose Result is a string where
    // a list is expected. Both must end on the same error panel. The caption names the list on
    // show, while the button names the one a click leads to.
    for (const Case& k : {Case{"EN", 500, "{}", "Proposals could not be listed.", "My Proposals", "Proposal List"},
                          Case{"TR", 200, "{\"Result\":\"liste\"}", "Teklifler listelenirken hata oluştu.", "Tekliflerim",
                               "Teklif Listesi"}}) {
        SCOPED_TRACE(k.lang);
        // Without this the fault scripted in the first round could still answer in the second.
        Server().ClearFaults();
        Server().ClearRequests();
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff, k.lang));
        ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
        devserver::Fault fault;
        fault.status = k.status;
        fault.body = k.body;
        // The switch itself sends the request, so the fault must be in place before it.
        Server().ScriptFault("/api/Proposal/MyProposals/", fault);
        ASSERT_NO_FATAL_FAILURE(SwitchList());
        ASSERT_TRUE(WaitFor([&] { return IsVisible("LoginPanel/LoadingAndError/Error"); }));
        EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"), k.message);
        Context().RunFrames(5);
        EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Error")) << "the message stays until dismissed";
        EXPECT_TRUE(VisibleCards(kProjectCards).empty());
        EXPECT_EQ(TextAt("RepoCanvas/ProjectsPanel/ProjectPanelText"), k.caption);
        ASSERT_TRUE(Ui().Click("LoginPanel/LoadingAndError/Error/ErrorCloseButton").ok);
        ASSERT_NO_FATAL_FAILURE(SwitchList());
        EXPECT_EQ(VisibleCards(kProjectCards).size(), 5u);
        EXPECT_EQ(TextAt("RepoCanvas/ProjectsPanel/SwitchProjectProposalButton/Text"), k.button);
        // The next round logs in afresh in another language, so this app has to be gone first.
        StopApp();
    }
}

TEST_F(ProposalListTest, AProposalCardOpensTheOfferScreenOnAnEmptySelection) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    ASSERT_NO_FATAL_FAILURE(OpenProject(4, 4));
    // A project has been opened and AR mode is now set in both places that hold it. Starting from
    // these values makes the checks for an empty selection and for AR mode being off mean
    // something.
    Assets::MorvelaConfiguration::ARMode = true;
    State().ARMode = true;
    ASSERT_TRUE(Ui().Click("RepoCanvas/RoomsPanel/BackButton").ok);
    ASSERT_TRUE(WaitForCards(kProjectCards, 5));
    ASSERT_TRUE(WaitForOverlayDown());
    ASSERT_NO_FATAL_FAILURE(SwitchList());
    ASSERT_TRUE(WaitFor([&] { return VisibleCards(kProjectCards).size() == 3; }));

    // Cards run newest first, 303, 302, 301, so index 1 is proposal 302.
    ASSERT_NO_FATAL_FAILURE(Press(VisibleCards(kProjectCards)[1], "BackGround"));
    EXPECT_TRUE(State().Proposal);
    EXPECT_EQ(State().ProposalID, 302);
    EXPECT_FALSE(State().Project);
    EXPECT_FALSE(State().ARMode);
    EXPECT_FALSE(Assets::MorvelaConfiguration::ARMode);
    EXPECT_TRUE(Assets::ModuleConfiguration::OFFER_Scene);
    // The selection is made of blank objects with Id 0, not null pointers, and the room's walls
    // are an empty list, not an absent one. The ASSERTs guard the dereferences that follow.
    ASSERT_NE(State().SelectedProject, nullptr);
    EXPECT_EQ(State().SelectedProject->Id, 0);
    ASSERT_NE(State().SelectedRoom, nullptr);
    EXPECT_EQ(State().SelectedRoom->Id, 0);
    ASSERT_TRUE(State().SelectedRoom->CustomerRoomWalls.has_value());
    EXPECT_TRUE(State().SelectedRoom->CustomerRoomWalls->empty());
    ASSERT_NE(State().SelectedDesign, nullptr);
    EXPECT_EQ(State().SelectedDesign->Id, 0);
    // The state is checked straight after the press, but the scene change has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "OfferScene"; }));
    EXPECT_FALSE(IsVisible("RepoCanvas"));
    EXPECT_TRUE(IsVisible("InGameUI/OfferPanel/OfferTitle"));
}


// A long list is read a slice per frame, not in the frame its reply came, into the cards a
// reading at once gives, newest first.
TEST_F(ProposalListTest, ALongListIsReadOverSeveralFramesIntoTheSameCards) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenProjectList(5));
    const std::string title(2000, 't');
    std::string body = R"({"Version":"1.0","StatusCode":"200","ErrorMessage":null,"Result":[)";
    int count = 0;
    // The size is tested before each entry, so the loop ends once the body reaches 3 MiB (3 << 20
    // = 3,145,728 bytes). At about 2,100 bytes an entry, this gives about 1,500 proposals with Ids
    // from 1000 up.
    for (; body.size() < (std::size_t{3} << 20); ++count) {
        if (count) body += ",";
        body += R"({"Id":)" + std::to_string(1000 + count) + R"(,"Title":")" + title +
                R"(","TotalPrice":10.5,"TotalSalesPrice":9.25,"OrderDate":"2026-03-05T10:20:30"})";
    }
    body += "]}";
    Server().ScriptFault("/api/Proposal/MyProposals/", {.status = 200, .body = body});
    ASSERT_TRUE(Ui().Click("RepoCanvas/ProjectsPanel/SwitchProjectProposalButton").ok);
    // Waiting until no web request is active keeps network time out of the frame count below.
    ASSERT_TRUE(WaitFor([&] {
        return !RequestsTo("/api/Proposal/MyProposals/").empty() && platform::WebRequests::ActiveCount() == 0;
    }));
    int frames = 0;
    // The limit of 1000 frames ends the loop if the list never fills; the size check after it then
    // fails.
    while (VisibleCards(kProjectCards).size() < static_cast<std::size_t>(count) && frames < 1000) {
        Context().RunFrames(1);
        ++frames;
    }
    EXPECT_GE(frames, 2);
    std::vector<std::string> ids;
    for (auto* card : VisibleCards(kProjectCards)) ids.push_back(ChildText(card, "ProposalID"));
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(count));
    // The Ids rise in the reply and the cards are reversed: with 1,500 entries the first card
    // would be 2499 and the last 1000.
    EXPECT_EQ(ids.front(), std::to_string(1000 + count - 1));
    EXPECT_EQ(ids.back(), "1000");
}

}  // namespace
