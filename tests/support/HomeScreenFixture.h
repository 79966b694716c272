#pragma once
// The home screen after a login, driven through the UI driver: helpers to reach the
// lists' cards (which share their template's name) and to press them where they show.
#include <string>
#include <vector>

#include "app/LoginScript.h"
#include "app/PanelHandler.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"

namespace testsupport {

inline constexpr TestAccount kStoreAdmin{"storeadmin@test", "admin-pass", "13"};

inline constexpr const char* kProjectCards = "RepoCanvas/ProjectsPanel/ProjectListPanel/Content";
inline constexpr const char* kRoomCards = "RepoCanvas/RoomsPanel/RoomListPanel/Content";
inline constexpr const char* kDesignCards = "RepoCanvas/DesignPanel/DesignListPanel/Content";
inline constexpr const char* kDetailCards = "RepoCanvas/AllProjectsPanel/ProjectsPanel/ProjectDetailListContent";
inline constexpr const char* kOfferCards = "RepoCanvas/OfferPanel/OfferList/Content";

class HomeScreenFixture : public AppFixture {
protected:
    void TearDown() override;

    // A fresh start in the language, the account logged in through the form, the home
    // panel up and the account's requests done. The server's request list starts empty.
    void LogInAs(const TestAccount& account, const char* lang = "TR");
    // The project list from the home panel, waited for until its cards are made.
    void OpenProjectList(size_t expectedCards);
    // The project of the project list opened from its card, waited for until the rooms
    // panel shows its room cards.
    void OpenProject(size_t cardIndex, size_t expectedRooms);

    // The cards under a list holder, those being destroyed left out.
    static std::vector<platform::GameObject*> Cards(const std::string& holder);
    // The visible ones.
    std::vector<platform::GameObject*> VisibleCards(const std::string& holder) const;
    // A child's text on each card.
    static std::vector<std::string> Texts(const std::string& holder, const std::string& child);
    static std::string ChildText(platform::GameObject* card, const std::string& child);
    // Until the holder has that many cards; timeoutMs of real time without a change of them
    // fails.
    bool WaitForCards(const std::string& holder, size_t count, int timeoutMs = 20000);
    // Presses a card's child (or the object) at its centre, as a finger would.
    void Press(platform::GameObject* g, const std::string& child = "");

    Repository& Store() const;
    RepositoryState& State() const { return Store().State(); }
    PanelHandler& Panels() const;
    LoginScript& Login() const;
    // Waits until no request of the home screen is on its way (the overlay is down).
    bool WaitForOverlayDown(int timeoutMs = 20000);
};

}  // namespace testsupport
