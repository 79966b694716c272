/*
 * Takes the application from a fresh start through login to its project and room lists, and reads
 * or presses the cards it finds there. The steps build on each other: LogInAs brings up the home
 * panel, OpenProjectList starts from that panel, and OpenProject picks from the cards then listed.
 * Each one waits for what the server and the interface should show before it returns. Cards share
 * names, so they are handled by index or pointer rather than by path.
 */
#include "tests/support/HomeScreenFixture.h"

#include <gtest/gtest.h>

#include "platform/culture/Culture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace testsupport {

void HomeScreenFixture::TearDown() {
    // The culture is process-wide, so it is put back for whichever test runs next.
    platform::Culture::SetCurrent(platform::Culture::Invariant());
    AppFixture::TearDown();
}

void HomeScreenFixture::LogInAs(const TestAccount& account, const char* lang) {
    StoreSettings({{"Dil", lang}});
    // Cleared before the start, so the waits on RequestsTo cannot be met by requests from an
    // earlier run.
    Server().ClearRequests();
    StartApp();
    SubmitLogin(account);
    ASSERT_TRUE(WaitForHomePanel());
    // The current-user and customer-detail requests follow the home panel.
    ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/customer/detail/").empty(); }));
    Context().RunFrames(3);
}

void HomeScreenFixture::OpenProjectList(size_t expectedCards) {
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/ProjectsButton").ok);
    ASSERT_TRUE(WaitFor([&] { return !RequestsTo("/api/Projects/ListSummary").empty(); }));
    ASSERT_TRUE(WaitForCards(kProjectCards, expectedCards));
    ASSERT_TRUE(WaitForOverlayDown());
    Context().RunFrames(2);
}

void HomeScreenFixture::OpenProject(size_t cardIndex, size_t expectedRooms) {
    auto cards = Cards(kProjectCards);
    ASSERT_LT(cardIndex, cards.size());
    Press(cards[cardIndex], "OpenProject");
    // The rooms panel may be showing while the loading panel is still up, so both are checked
    // together.
    ASSERT_TRUE(WaitFor([&] { return IsVisible("RepoCanvas/RoomsPanel") && !IsVisible("RepoCanvas/ProjectLoadingPanel"); }));
    ASSERT_TRUE(WaitForCards(kRoomCards, expectedRooms));
    Context().RunFrames(2);
}

std::vector<platform::GameObject*> HomeScreenFixture::Cards(const std::string& holder) {
    std::vector<platform::GameObject*> cards;
    platform::GameObject* content = platform::UiDriver::Resolve(holder);
    // A holder that does not resolve counts as having no cards, which lets the waits poll before
    // the panel exists.
    if (!content) return cards;
    for (const auto& child : content->children())
        if (!child->IsDestroyRequested()) cards.push_back(child.get());
    return cards;
}

std::vector<platform::GameObject*> HomeScreenFixture::VisibleCards(const std::string& holder) const {
    std::vector<platform::GameObject*> shown;
    for (platform::GameObject* card : Cards(holder))
        if (platform::UiDriver::IsVisible(card)) shown.push_back(card);
    return shown;
}

std::string HomeScreenFixture::ChildText(platform::GameObject* card, const std::string& child) {
    platform::Transform* t = card->transform()->Find(child);
    // The marker tells a missing child from one whose text is empty.
    if (!t) return "<missing>";
    std::string text;
    platform::UiDriver::TextOf(t->gameObject(), text);
    return text;
}

std::vector<std::string> HomeScreenFixture::Texts(const std::string& holder, const std::string& child) {
    std::vector<std::string> texts;
    for (platform::GameObject* card : Cards(holder)) texts.push_back(ChildText(card, child));
    return texts;
}

bool HomeScreenFixture::WaitForCards(const std::string& holder, size_t count, int timeoutMs) {
    // The bound counts from the last change of the cards: a long list laid out over frames
    // on a slow machine (under the sanitizers) is making progress, not hanging.
    size_t seen = Cards(holder).size();
    while (seen != count) {
        size_t now = seen;
        // Returns on any change, and the loop then starts a new wait. For 10 cards arriving as 0,
        // 4, 10, the step to 4 and the step to 10 each get the full timeoutMs. The lambda leaves
        // the latest count in now.
        if (!WaitFor([&] { return (now = Cards(holder).size()) != seen || now == count; }, timeoutMs)) return false;
        seen = now;
    }
    return true;
}

void HomeScreenFixture::Press(platform::GameObject* g, const std::string& child) {
    ASSERT_NE(g, nullptr);
    // Cards removed in the last frame leave their rows only now.
    Context().RunFrames(1);
    platform::GameObject* target = g;
    if (!child.empty()) {
        platform::Transform* t = g->transform()->Find(child);
        ASSERT_NE(t, nullptr) << child;
        target = t->gameObject();
    }
    ASSERT_TRUE(platform::UiDriver::IsVisible(target)) << target->HierarchyPath();
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 40) and (300,
    // 100) give (200, 70).
    auto corners = platform::GetRectTransform(target)->GetWorldCorners();
    platform::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    auto result = Ui().Press(centre);
    ASSERT_TRUE(result.ok) << result.message;
}

Repository& HomeScreenFixture::Store() const {
    Repository* store = Repository::Find();
    EXPECT_NE(store, nullptr);
    return *store;
}

PanelHandler& HomeScreenFixture::Panels() const {
    return *platform::GameObject::Find("LoginPanel")->GetComponent<PanelHandler>();
}

LoginScript& HomeScreenFixture::Login() const {
    return *platform::GameObject::Find("LoginPanel")->GetComponent<LoginScript>();
}

bool HomeScreenFixture::WaitForOverlayDown(int timeoutMs) {
    return WaitFor([&] { return !IsVisible("LoginPanel/LoadingAndError"); }, timeoutMs);
}

}  // namespace testsupport
