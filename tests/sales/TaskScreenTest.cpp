// The field-task screen of the home screen, driven through the UI driver against the
// devserver's seeded tasks, employees and lookup lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/DateTime.h"
#include "platform/web/WebRequest.h"
#include "sales/tasks/TaskOperations.h"
#include "tests/support/HomeScreenFixture.h"

using testsupport::kStaff;

namespace {

// Unlike the prefixes of a path, these name the objects themselves and carry no final slash; being
// plain char pointers, they are turned into std::string before a child's name is added.
constexpr const char* kTaskCards = "RepoCanvas/TaskPanel/TaskListPanel/TaskList/Content";
constexpr const char* kList = "RepoCanvas/TaskPanel/TaskListPanel";
constexpr const char* kForm = "RepoCanvas/TaskPanel/CreateTaskPanel";
constexpr const char* kMessage = "RepoCanvas/TaskPanel/MessagePanel";
constexpr const char* kTypeCards = "RepoCanvas/TaskPanel/CreateTaskPanel/TaskTypeList/Content";
constexpr const char* kProcessCards = "RepoCanvas/TaskPanel/CreateTaskPanel/TaskProcessTypeList/Content";
constexpr const char* kStateCards = "RepoCanvas/TaskPanel/CreateTaskPanel/TaskStateList/Content";
constexpr const char* kEmployeeCards = "RepoCanvas/TaskPanel/CreateTaskPanel/EmployeeList/Content";

using Strings = std::vector<std::string>;

// The helpers build on one another: OpenTasks brings up the list, OpenNewForm needs that list on
// show, Pick and Send need the form. Their ASSERTs return from the helper alone, so a test wraps
// each call in ASSERT_NO_FATAL_FAILURE to stop there too.
class TaskScreenTest : public testsupport::HomeScreenFixture {
protected:
    // The test clock and time zone are set through static functions and would outlive the test
    // that set them. They are reset here, before the base class tears down, so that this happens
    // even when a test stops halfway.
    void TearDown() override {
        platform::DateTime::SetClockForTesting({});
        platform::DateTime::SetTimeZoneOffsetForTesting(std::nullopt);
        HomeScreenFixture::TearDown();
    }

    TaskOperations& Tasks() {
        platform::GameObject* holder = platform::UiDriver::Resolve("RepoCanvas/TaskOperations");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a reference.
        EXPECT_NE(holder, nullptr);
        return *holder->GetComponent<TaskOperations>();
    }

    // The condition also holds when no message has come up yet, so on its own it does not prove
    // that a load has finished; the tests pair it with a card count or a request count.
    bool MessageDown() { return WaitFor([&] { return !IsVisible(kMessage); }); }

    // Runs one frame after the click so that the caller can look at the result straight away. What
    // depends on a server reply still needs a wait.
    void Click(const std::string& path) {
        auto result = Ui().Click(path);
        ASSERT_TRUE(result.ok) << path << ": " << result.message;
        Context().RunFrames(1);
    }

    // The text takes the place of what the field held: the date test types over a prefilled
    // 17.12.2026 and expects to read back exactly the new text.
    void Type(const std::string& path, const std::string& text) {
        auto result = Ui().Type(path, text);
        ASSERT_TRUE(result.ok) << path << ": " << result.message;
        Context().RunFrames(1);
    }

    // The task screen from the home panel, its own list loaded.
    void OpenTasks(size_t expectedCards) {
        // The button sits on the home panel, so the task screen must be closed at this point.
        // expectedCards is the size of the user's own list, 3 with the seeded data.
        ASSERT_NO_FATAL_FAILURE(Click("RepoCanvas/MvlHomePanel/TaskListButton"));
        ASSERT_TRUE(WaitForCards(kTaskCards, expectedCards));
        ASSERT_TRUE(MessageDown());
    }

    // Needs the list panel on show, where the button is. The form is checked without a wait, since
    // it opens within the frame that Click runs.
    void OpenNewForm() {
        ASSERT_NO_FATAL_FAILURE(Click(std::string(kList) + "/NewTaskButton"));
        ASSERT_TRUE(IsVisible(kForm));
    }

    // Compares whole titles, so "Montaj" does not find "Perde montajı", and returns the first
    // match when titles repeat. Without a match it records a failure and returns null.
    platform::GameObject* CardTitled(const std::string& holder, const std::string& title) {
        for (platform::GameObject* card : Cards(holder))
            if (ChildText(card, "Title") == title) return card;
        ADD_FAILURE() << "no card " << title << " under " << holder;
        return nullptr;
    }

    // Opens a picker and presses the entry with that title.
    void Pick(const std::string& button, const char* holder, size_t entries, const std::string& title) {
        // Serves a first opening, which has to load the entries, as well as a later one, where the
        // kept cards satisfy the wait at once. entries is the full length of the lookup list, not
        // the position of the title.
        ASSERT_NO_FATAL_FAILURE(Click(std::string(kForm) + "/" + button));
        ASSERT_TRUE(WaitForCards(holder, entries));
        ASSERT_TRUE(MessageDown());
        ASSERT_NO_FATAL_FAILURE(Press(CardTitled(holder, title), "BackGround"));
        Context().RunFrames(1);
    }

    // Presses the send button and waits until the message is down again.
    void Send() {
        ASSERT_NO_FATAL_FAILURE(Click(std::string(kForm) + "/AddUpdateButton"));
        // Checks that the message has come up and returns while it is still showing. Callers can
        // thus read its text first and then wait for MessageDown themselves.
        ASSERT_TRUE(IsVisible(kMessage));
    }

    // Matches by the start of the path, which suits the employee search, where the term is the
    // last part: "/api/employee/Search" also finds "/api/employee/Search/aliveli". The requests
    // are copied, so clearing the server's record later leaves the result intact.
    std::vector<devserver::HttpRequest> Received(const std::string& pathStart) {
        std::vector<devserver::HttpRequest> out;
        for (auto& r : Server().Requests())
            if (r.path.rfind(pathStart, 0) == 0) out.push_back(r);
        return out;
    }

    // Looks in the server's own state, not on the screen. When no title matches, nullptr becomes a
    // JSON null, which callers tell apart with is_null() or is_object().
    nlohmann::json StoredTask(const std::string& title) {
        const nlohmann::json state = Server().State();
        for (const auto& t : state["Tasks"])
            if (t.value("Title", "") == title) return t;
        return nullptr;
    }
};

// Checks the order by due date, which differs from the order of the shown text: 20.12.2026 comes
// before 15.01.2027, although "15" would sort before "20".
TEST_F(TaskScreenTest, OwnAndAllListsAreSortedWithTasksWithoutADueDateFirst) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
    EXPECT_TRUE(IsVisible("RepoCanvas/TaskPanel"));
    // The list on show hides its own button, leaving the one that leads to the other list.
    EXPECT_FALSE(IsVisible(std::string(kList) + "/MyTasksButton"));
    EXPECT_TRUE(IsVisible(std::string(kList) + "/AllTasksButton"));
    EXPECT_EQ(RequestsTo("/api/Task/MyTaskList").size(), 1u);
    // rfind gives position 0 when the header starts with "Bearer ", which shows that a token
    // scheme was sent without fixing the token.
    EXPECT_EQ(RequestsTo("/api/Task/MyTaskList").at(0).Header("Authorization").rfind("Bearer ", 0), 0u);

    // "Keşif" has no due date, type, process type or state.
    EXPECT_EQ(Texts(kTaskCards, "Title"), (Strings{"Keşif", "Montaj", "Ölçü al"}));
    EXPECT_EQ(Texts(kTaskCards, "DueDate"), (Strings{"", "20.12.2026", "15.01.2027"}));
    EXPECT_EQ(Texts(kTaskCards, "Type"), (Strings{"", "Montaj", "Ölçü"}));
    EXPECT_EQ(Texts(kTaskCards, "State"), (Strings{"", "Açık", "Devam ediyor"}));
    EXPECT_EQ(Texts(kTaskCards, "Description"), (Strings{"", "Yatak odası dolabı", "Salon perdeleri"}));
    // Each name is followed by a line break, the last one included.
    EXPECT_EQ(Texts(kTaskCards, "AssignedTo"), (Strings{"Selin Aydın\n", "Selin Aydın\n", "Selin Aydın\nMert Ateş\n"}));

    ASSERT_NO_FATAL_FAILURE(Click(std::string(kList) + "/AllTasksButton"));
    ASSERT_TRUE(WaitForCards(kTaskCards, 4));
    ASSERT_TRUE(MessageDown());
    // The fourth task falls between two own ones, so the whole list is sorted together and other
    // people's tasks are not just appended.
    EXPECT_EQ(Texts(kTaskCards, "Title"), (Strings{"Keşif", "Montaj", "Depo sayımı", "Ölçü al"}));
    EXPECT_TRUE(IsVisible(std::string(kList) + "/MyTasksButton"));
    EXPECT_FALSE(IsVisible(std::string(kList) + "/AllTasksButton"));

    // Closing returns to the own list, so the next opening starts there.
    ASSERT_NO_FATAL_FAILURE(Click("RepoCanvas/TaskPanel/CloseButton"));
    EXPECT_FALSE(IsVisible("RepoCanvas/TaskPanel"));
    // Would fail if the screen came back with the list of all tasks, as that one has 4 cards.
    ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
    EXPECT_EQ(Texts(kTaskCards, "Title"), (Strings{"Keşif", "Montaj", "Ölçü al"}));
}

// Makes the two replies arrive in the reverse order of the clicks and checks that the earlier
// request's late answer does not replace the list asked for last. Both directions are tried.
TEST_F(TaskScreenTest, ASwitchWhileTheOtherListLoadsShowsOnlyTheListAskedForLast) {
    struct Case {
        const char* before;    // brings the other list on show first
        const char* slowPath;  // the list asked for first answers late
        const char* first;
        const char* second;
        Strings titles;
    } cases[] = {
        {"AllTasksButton", "/api/Task/MyTaskList", "MyTasksButton", "AllTasksButton",
         {"Keşif", "Montaj", "Depo sayımı", "Ölçü al"}},
        {"MyTasksButton", "/api/Task/AllTaskList", "AllTasksButton", "MyTasksButton", {"Keşif", "Montaj", "Ölçü al"}},
    };
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
    const std::string list(kList);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slowPath) + " slow");
        // A list's button is hidden while that list is on show, so the other list has to come
        // first for c.first to be clickable. The second case starts from the list of all tasks
        // that the first one ended on.
        ASSERT_NO_FATAL_FAILURE(Click(list + "/" + c.before));
        // The load started by c.before must be over before the record is cleared; otherwise its
        // request could be counted among the two expected below.
        ASSERT_TRUE(WaitFor([&] { return platform::WebRequests::ActiveCount() == 0 && !IsVisible(kMessage); }));
        devserver::Fault slow;
        // 400 ms holds back the first list's reply well past the undelayed second one, and times =
        // 1 limits the delay to that one request.
        slow.delayMs = 400;
        slow.times = 1;
        Server().ScriptFault(c.slowPath, slow);
        Server().ClearRequests();
        ASSERT_NO_FATAL_FAILURE(Click(list + "/" + c.first));
        ASSERT_NO_FATAL_FAILURE(Click(list + "/" + c.second));
        // Both answers in, the late one set aside.
        ASSERT_TRUE(WaitFor([&] { return Server().Requests().size() == 2 && platform::WebRequests::ActiveCount() == 0; }));
        // Gives the late reply a few frames in which it could still disturb the screen before the
        // cards are compared.
        Context().RunFrames(3);
        EXPECT_FALSE(IsVisible(kMessage));
        EXPECT_EQ(Texts(kTaskCards, "Title"), c.titles);
        EXPECT_FALSE(IsVisible(list + "/" + c.second));
        Server().ClearFaults();
    }
}

// Takes each picker through a failed load, a successful one and a reopening, and uses the request
// count to tell a new load from kept cards: 1 after the failure, 2 after the success, still 2
// after reopening.
TEST_F(TaskScreenTest, LookupPickersLoadOnceAndAFailedLoadAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
    ASSERT_NO_FATAL_FAILURE(OpenNewForm());

    struct Case {
        const char* button;
        const char* path;
        const char* holder;
        const char* container;
        Strings titles;
        const char* pick;
        const char* shownIn;
    } cases[] = {
        {"TaskTypeButton", "/api/Task/TaskTypes", kTypeCards, "TaskTypeList", {"Ölçü", "Montaj", "Teslimat"}, "Montaj",
         "TaskTypeText"},
        {"TaskProcessButton", "/api/Task/TaskProcessTypes", kProcessCards, "TaskProcessTypeList",
         {"Keşif", "Uygulama"}, "Uygulama", "TaskProcessText"},
        {"TaskStateButton", "/api/Task/TaskStates", kStateCards, "TaskStateList",
         {"Açık", "Devam ediyor", "Tamamlandı"}, "Tamamlandı", "TaskStateText"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string form(kForm);
        // A failed load leaves the picker closed and empty.
        devserver::Fault broken;
        // With times = 1 the first request alone fails, so the Pick further down reaches the
        // ordinary seeded reply.
        broken.status = 500;
        broken.body = R"({"Result":null,"ErrorMessage":"down"})";
        broken.times = 1;
        Server().ScriptFault(c.path, broken);
        ASSERT_NO_FATAL_FAILURE(Click(form + "/" + c.button));
        // Waiting for the request as well as the hidden message matters: the message alone could
        // be down before the load has begun.
        ASSERT_TRUE(WaitFor([&] { return RequestsTo(c.path).size() == 1 && !IsVisible(kMessage); }));
        Context().RunFrames(2);
        EXPECT_TRUE(Cards(c.holder).empty());
        EXPECT_FALSE(IsVisible(form + "/" + c.container));
        EXPECT_FALSE(IsVisible(form + "/CloseAllContentsButton"));

        // The next opening asks again; a pressed entry is stored and shown.
        ASSERT_NO_FATAL_FAILURE(Pick(c.button, c.holder, c.titles.size(), c.pick));
        // One failed and one successful request. A picker that took the failure for a loaded,
        // empty list would have stayed at 1.
        EXPECT_EQ(RequestsTo(c.path).size(), 2u);
        EXPECT_EQ(Texts(c.holder, "Title"), c.titles);
        EXPECT_EQ(TextAt(form + "/" + c.shownIn), c.pick);
        EXPECT_FALSE(IsVisible(form + "/" + c.container));
        EXPECT_FALSE(IsVisible(form + "/CloseAllContentsButton"));

        // Opened again: the same cards, nothing asked; closed with the close button.
        auto cards = Cards(c.holder);
        ASSERT_NO_FATAL_FAILURE(Click(form + "/" + c.button));
        EXPECT_TRUE(IsVisible(form + "/" + c.container));
        EXPECT_TRUE(IsVisible(form + "/CloseAllContentsButton"));
        // Compares the card objects by pointer, so cards that were destroyed and built again would
        // fail even with the same titles.
        EXPECT_EQ(Cards(c.holder), cards);
        ASSERT_NO_FATAL_FAILURE(Click(form + "/CloseAllContentsButton"));
        EXPECT_FALSE(IsVisible(form + "/" + c.container));
        EXPECT_EQ(RequestsTo(c.path).size(), 2u);
    }
    // The ids follow the picked titles: "Montaj" and "Uygulama" are the second entries of their
    // lists and "Tamamlandı" is the third of its own.
    EXPECT_EQ(Tasks().NewTask.TaskTypeId, 2);
    EXPECT_EQ(Tasks().NewTask.TaskProcessTypeId, 2);
    EXPECT_EQ(Tasks().NewTask.TaskStateId, 3);

    // Pickers keep their cards when the form is opened anew.
    ASSERT_NO_FATAL_FAILURE(Click(std::string(kForm) + "/BackButton"));
    ASSERT_TRUE(MessageDown());
    ASSERT_NO_FATAL_FAILURE(OpenNewForm());
    // The new form drops the choice made before, while the card and request counts below show that
    // the loaded entries stay.
    EXPECT_EQ(TextAt(std::string(kForm) + "/TaskTypeText"), "");
    ASSERT_NO_FATAL_FAILURE(Click(std::string(kForm) + "/TaskTypeButton"));
    EXPECT_EQ(Cards(kTypeCards).size(), 3u);
    // Still the failed and the successful request from the first round; the newly opened form
    // added none.
    EXPECT_EQ(RequestsTo("/api/Task/TaskTypes").size(), 2u);
}

// Follows one task through create, reload, update and removal of its assignees. At each stage the
// form's texts, the NewTask behind it and the exact bodies sent are compared, so a value lost
// between two stages shows up where it happens.
TEST_F(TaskScreenTest, ATaskIsCreatedForSelfAndAnEmployeeFoundBySearchThenUpdated) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
    ASSERT_NO_FATAL_FAILURE(OpenNewForm());
    const std::string form(kForm);
    EXPECT_EQ(TextAt(form + "/TaskHeaderText"), "Görev Oluşturma");
    EXPECT_EQ(TextAt(form + "/AddUpdateButton/Text"), "Görev Ata");

    ASSERT_NO_FATAL_FAILURE(Type(form + "/Title", "Perde montajı"));
    // The quotes and the comma check the escaping: in the body sent below they must appear as
    // \"çift kat\" inside the JSON string.
    ASSERT_NO_FATAL_FAILURE(Type(form + "/Description", "Salon, \"çift kat\""));
    ASSERT_NO_FATAL_FAILURE(Type(form + "/StartDate", "17.12.2026"));
    ASSERT_NO_FATAL_FAILURE(Type(form + "/DueDate", "05.01.2027"));
    ASSERT_NO_FATAL_FAILURE(Pick("TaskTypeButton", kTypeCards, 3, "Montaj"));
    ASSERT_NO_FATAL_FAILURE(Pick("TaskProcessButton", kProcessCards, 2, "Keşif"));
    ASSERT_NO_FATAL_FAILURE(Pick("TaskStateButton", kStateCards, 3, "Açık"));

    ASSERT_NO_FATAL_FAILURE(Click(form + "/AssignSelfButton"));
    EXPECT_TRUE(IsVisible(form + "/RemoveLastAssignmentButton"));
    // The search term goes without its blanks; an empty text asks nothing.
    ASSERT_NO_FATAL_FAILURE(Type(form + "/EmployeeSearch", ""));
    // An empty field must not turn into a search; the count of 1 after the next term relies on
    // this too.
    EXPECT_TRUE(Received("/api/employee/Search").empty());
    ASSERT_NO_FATAL_FAILURE(Type(form + "/EmployeeSearch", "ali veli"));
    ASSERT_TRUE(WaitFor([&] { return Received("/api/employee/Search").size() == 1 && !IsVisible(kMessage); }));
    ASSERT_EQ(Received("/api/employee/Search").size(), 1u);
    EXPECT_EQ(Texts(kEmployeeCards, "Title"), Strings{"Demir, Ali Veli"}) << Server().State()["Employees"].dump();
    // Typed as "ali veli", sent as "aliveli", and the server still finds "Demir, Ali Veli".
    EXPECT_EQ(Received("/api/employee/Search").at(0).path, "/api/employee/Search/aliveli");
    ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kEmployeeCards, "Demir, Ali Veli"), "BackGround"));
    Context().RunFrames(1);
    EXPECT_FALSE(IsVisible(form + "/EmployeeList"));
    // The same people again keep one assignment each.
    ASSERT_NO_FATAL_FAILURE(Click(form + "/AssignSelfButton"));
    ASSERT_NO_FATAL_FAILURE(Type(form + "/EmployeeSearch", "Demir"));
    // The second search raises the count to 2. Waiting for that number keeps the first search's
    // reply from being taken for this one.
    ASSERT_TRUE(WaitFor([&] { return Received("/api/employee/Search").size() == 2 && !IsVisible(kMessage); }));
    ASSERT_TRUE(WaitForCards(kEmployeeCards, 1));
    ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kEmployeeCards, "Demir, Ali Veli"), "BackGround"));
    Context().RunFrames(1);
    // The names are joined with commas and the second name contains one itself, so this text holds
    // two commas for two people. The ids "11,31" have one comma for the same two.
    EXPECT_EQ(TextAt(form + "/Employees"), "Selin Aydın,Demir, Ali Veli");
    EXPECT_EQ(Tasks().AssignedTo, "Selin Aydın,Demir, Ali Veli");
    EXPECT_EQ(Tasks().NewTask.AssignedTo, "11,31");

    ASSERT_NO_FATAL_FAILURE(Send());
    // A recorded request does not yet mean an answered one; ActiveCount at 0 adds that the reply
    // is in, and the frame after it lets the message text change.
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Task/add").size() == 1 && platform::WebRequests::ActiveCount() == 0; }));
    Context().RunFrames(1);
    EXPECT_EQ(TextAt(std::string(kMessage) + "/MessageText"), "Görev oluşturuldu");
    ASSERT_TRUE(MessageDown());
    // Three own tasks and the new one. The reloaded list can bring up a message of its own, hence
    // another wait for it to go down afterwards.
    ASSERT_TRUE(WaitForCards(kTaskCards, 4));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(kMessage); }));
    EXPECT_FALSE(IsVisible(kForm));
    EXPECT_TRUE(IsVisible(kList));
    auto adds = RequestsTo("/api/Task/add");
    ASSERT_EQ(adds.size(), 1u);
    // Compared as a string, so the order of the keys counts as well. A new task carries no Id, and
    // the typed 17.12.2026 and 05.01.2027 go out as midnight without an offset.
    EXPECT_EQ(adds[0].body,
              R"({"Title":"Perde montajı","Description":"Salon, \"çift kat\"","AssignedTo":"11,31",)"
              R"("StartDate":"2026-12-17T00:00:00","DueDate":"2027-01-05T00:00:00",)"
              R"("TaskTypeId":2,"TaskProcessTypeId":1,"TaskStateId":1})");
    EXPECT_EQ(adds[0].Header("Content-Type"), "application/json");
    // The new task is due on 05.01.2027 and therefore stands between 20.12.2026 and 15.01.2027,
    // not at the end.
    EXPECT_EQ(Texts(kTaskCards, "Title"), (Strings{"Keşif", "Montaj", "Perde montajı", "Ölçü al"}));
    EXPECT_EQ(ChildText(CardTitled(kTaskCards, "Perde montajı"), "AssignedTo"), "Selin Aydın\nDemir, Ali Veli\n");
    const std::string id = StoredTask("Perde montajı").value("Id", "");
    // 36 characters is the length of a GUID in text form, 32 hex digits and 4 hyphens. The id is
    // needed again for the update body.
    ASSERT_EQ(id.size(), 36u);

    // Opened from its card: the form shows the task; the last assignee (with a comma in
    // the name) goes from both lists.
    ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kTaskCards, "Perde montajı"), "BackGround"));
    Context().RunFrames(1);
    EXPECT_TRUE(IsVisible(kForm));
    EXPECT_EQ(TextAt(form + "/TaskHeaderText"), "Görev Güncelleme");
    EXPECT_EQ(TextAt(form + "/AddUpdateButton/Text"), "Güncelle");
    EXPECT_EQ(TextAt(form + "/Title"), "Perde montajı");
    EXPECT_EQ(TextAt(form + "/StartDate"), "17.12.2026");
    EXPECT_EQ(TextAt(form + "/DueDate"), "05.01.2027");
    EXPECT_EQ(TextAt(form + "/TaskTypeText"), "Montaj");
    EXPECT_EQ(TextAt(form + "/TaskProcessText"), "Keşif");
    EXPECT_EQ(TextAt(form + "/TaskStateText"), "Açık");
    EXPECT_EQ(TextAt(form + "/Employees"), "Selin Aydın,Demir, Ali Veli");
    EXPECT_TRUE(IsVisible(form + "/RemoveLastAssignmentButton"));
    ASSERT_NO_FATAL_FAILURE(Click(form + "/RemoveLastAssignmentButton"));
    // Cutting the text at its last comma would leave "Selin Aydın,Demir"; the whole name has to
    // go, together with id 31.
    EXPECT_EQ(TextAt(form + "/Employees"), "Selin Aydın");
    EXPECT_EQ(Tasks().NewTask.AssignedTo, "11");
    ASSERT_NO_FATAL_FAILURE(Type(form + "/Title", "Perde montajı (ikinci kat)"));
    ASSERT_NO_FATAL_FAILURE(Pick("TaskStateButton", kStateCards, 3, "Devam ediyor"));

    // The list was already requested on opening and again after the add, so the update's reload is
    // recognised by one more than this number.
    const size_t listsBefore = RequestsTo("/api/Task/MyTaskList").size();
    ASSERT_NO_FATAL_FAILURE(Send());
    // Read directly after the click, while the update is under way, so this is the progress text
    // and not the result.
    EXPECT_EQ(TextAt(std::string(kMessage) + "/MessageText"), "Görev güncelleniyor");
    ASSERT_TRUE(MessageDown());
    ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Task/MyTaskList").size() == listsBefore + 1; }));
    ASSERT_TRUE(WaitForCards(kTaskCards, 4));
    ASSERT_TRUE(MessageDown());
    auto updates = RequestsTo("/api/Task/update");
    ASSERT_EQ(updates.size(), 1u);
    // The delimiter x is needed because the title ends in a bracket followed by a quote, which
    // would close a plain raw string too early. Unlike the add, the update starts with the task's
    // Id; the removed assignee and the new state are the other changes beside the title.
    EXPECT_EQ(updates[0].body, R"({"Id":")" + id +
                                   R"x(","Title":"Perde montajı (ikinci kat)","Description":"Salon, \"çift kat\"",)x"
                                   R"("AssignedTo":"11","StartDate":"2026-12-17T00:00:00","DueDate":"2027-01-05T00:00:00",)"
                                   R"("TaskTypeId":2,"TaskProcessTypeId":1,"TaskStateId":2})");
    const auto stored = StoredTask("Perde montajı (ikinci kat)");
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["AssignedTo"], "11");
    // The request calls this value TaskStateId, while the server's stored task keeps it under
    // "State".
    EXPECT_EQ(stored["State"], 2);
    EXPECT_EQ(ChildText(CardTitled(kTaskCards, "Perde montajı (ikinci kat)"), "State"), "Devam ediyor");

    // Removing the only assignee empties both lists and hides the button.
    ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kTaskCards, "Perde montajı (ikinci kat)"), "BackGround"));
    Context().RunFrames(1);
    ASSERT_NO_FATAL_FAILURE(Click(form + "/RemoveLastAssignmentButton"));
    // Removing the last name must leave empty text and no stray comma, both on screen and in the
    // ids that would be sent.
    EXPECT_EQ(TextAt(form + "/Employees"), "");
    EXPECT_EQ(Tasks().AssignedTo, "");
    EXPECT_EQ(Tasks().NewTask.AssignedTo, "");
    EXPECT_FALSE(IsVisible(form + "/RemoveLastAssignmentButton"));
}

// After a failure the user must still have everything that was typed, so the form's title and the
// task's JSON are recorded before sending and compared afterwards. Where the server caused the
// failure, the same data is then sent again.
TEST_F(TaskScreenTest, AFailedAddOrUpdateKeepsTheFormOpenAndReloadsNothing) {
    struct Case {
        const char* name;
        bool create;
        int status;  // 0: the backend refuses the form itself
        const char* lang;
        const char* failed;
    } cases[] = {
        {"an update the server fails", false, 500, "TR", "Görev kaydedilemedi"},
        {"an add without a title, refused", true, 0, "EN", "The task could not be saved"},
        {"an add the server fails", true, 503, "TR", "Görev kaydedilemedi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff, c.lang));
        ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
        const std::string form(kForm);
        const char* path = c.create ? "/api/Task/add" : "/api/Task/update";
        // With status 0 no fault is scripted; the title is left blank further down and the
        // server's own check turns the task away.
        if (c.status) {
            devserver::Fault fault;
            fault.status = c.status;
            fault.body = R"({"Result":null,"ErrorMessage":"down"})";
            Server().ScriptFault(path, fault);
        }
        if (c.create) {
            ASSERT_NO_FATAL_FAILURE(OpenNewForm());
            if (c.status) {
                ASSERT_NO_FATAL_FAILURE(Type(form + "/Title", "Yeni görev"));
            }
            ASSERT_NO_FATAL_FAILURE(Click(form + "/AssignSelfButton"));
        } else {
            ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kTaskCards, "Montaj"), "BackGround"));
            Context().RunFrames(1);
            ASSERT_NO_FATAL_FAILURE(Type(form + "/Title", "Montaj değişti"));
        }
        const std::string titleShown = TextAt(form + "/Title");
        // The state before sending. It serves twice: NewTask must still produce it after the
        // failure, and the repeated request must carry it as its body.
        const std::string body = Tasks().NewTask.ToJSON();
        const size_t lists = RequestsTo("/api/Task/MyTaskList").size();

        ASSERT_NO_FATAL_FAILURE(Send());
        // Waits for the reply, not just for the request, because the failure text is written once
        // the answer is known.
        ASSERT_TRUE(WaitFor([&] { return RequestsTo(path).size() == 1 && platform::WebRequests::ActiveCount() == 0; }));
        Context().RunFrames(1);
        EXPECT_EQ(TextAt(std::string(kMessage) + "/MessageText"), c.failed);
        // Lets enough time pass for the failure message to go away, and for a wrongly closed form
        // or a list reload to show itself.
        RunFor(1.6);
        EXPECT_FALSE(IsVisible(kMessage));
        EXPECT_TRUE(IsVisible(kForm));
        EXPECT_FALSE(IsVisible(kList));
        EXPECT_EQ(TextAt(form + "/Title"), titleShown);
        EXPECT_EQ(Tasks().NewTask.ToJSON(), body);
        // An unchanged count shows that no reload was started, which a look at the hidden list
        // could not tell.
        EXPECT_EQ(RequestsTo("/api/Task/MyTaskList").size(), lists);
        EXPECT_TRUE(StoredTask(c.create ? "Yeni görev" : "Montaj değişti").is_null());

        // Sent again once the server is back, it goes through and the list returns.
        if (c.status) {
            Server().ClearFaults();
            ASSERT_NO_FATAL_FAILURE(Send());
            ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api/Task/MyTaskList").size() == lists + 1; }));
            ASSERT_TRUE(MessageDown());
            EXPECT_TRUE(IsVisible(kList));
            // at(1) is the second send, whose body must equal the one recorded before the first.
            EXPECT_EQ(RequestsTo(path).at(1).body, body);
        }
        // The next case logs in anew, perhaps in another language, and its check for exactly one
        // request needs a record that starts empty.
        StopApp();
    }
}

// A create counts only when its reply names the stored task; a dropped or stalled send is
// sent once and ends in the failure message, never in "Görev oluşturuldu".
TEST_F(TaskScreenTest, AnAddShowsSuccessOnlyForAReplyThatNamesTheStoredTask) {
    // Each case pairs a fault with what may be left on the server. The replies with status 200
    // matter most: the status alone would pass for success, yet none of them gives a readable
    // Result naming a task.
    struct Case {
        const char* name;
        devserver::Fault fault;
        bool stored;  // whether the backend kept the task all the same
    } cases[] = {
        {"an error envelope inside 200", {.status = 200, .body = R"({"StatusCode":"400","ErrorMessage":"Geçersiz görev","Result":null})"}, false},
        {"an HTML page with status 200", {.status = 200, .body = "<html>Bakım</html>", .contentType = "text/html"}, false},
        {"an empty reply", {.status = 200, .body = ""}, false},
        {"a reply cut short", {.status = 200, .body = R"({"StatusCode":"200","Result":"8f1)"}, false},
        {"a null Result", {.status = 200, .body = R"({"StatusCode":"200","ErrorMessage":null,"Result":null})"}, false},
        {"401", {.status = 401, .body = R"({"Result":null,"ErrorMessage":"Unauthorized"})"}, false},
        {"404", {.status = 404, .body = "Not Found", .contentType = "text/plain"}, false},
        {"500", {.status = 500, .body = R"({"Result":null,"ErrorMessage":"down"})"}, false},
        // Dropped on a connection other requests used before: not sent a second time.
        {"a dropped connection", {.drop = true, .times = 1}, false},
        {"a stall past the time limit", {.delayMs = 4000, .times = 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
        ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
        // Keeps a copy of the settings to put back at the end of the case. The limit of 1 second
        // is installed after login and the first list, so these still run under the usual one; the
        // stall of 4000 ms then outlasts it clearly.
        const app::AppConfiguration before = app::AppConfiguration::Current();
        app::AppConfiguration quick = before;
        quick.requests.timeLimitSeconds = 1;
        app::AppConfiguration::Install(quick);
        const std::string form(kForm);
        ASSERT_NO_FATAL_FAILURE(OpenNewForm());
        ASSERT_NO_FATAL_FAILURE(Type(form + "/Title", "Becker Ofis keşif"));
        ASSERT_NO_FATAL_FAILURE(Click(form + "/AssignSelfButton"));
        Server().ScriptFault("/api/Task/add", c.fault);
        // Drops the requests made on the way to the form, so that what is recorded from here on
        // belongs to the send.
        Server().ClearRequests();
        ASSERT_NO_FATAL_FAILURE(Send());
        std::vector<std::string> shown;
        // Notes the message text at each check, not just the last one, so that a success text seen
        // before the failure text is caught by the count below.
        ASSERT_TRUE(WaitFor([&] {
            shown.push_back(TextAt(std::string(kMessage) + "/MessageText"));
            return shown.back() == "Görev kaydedilemedi";
        }));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Görev oluşturuldu"), 0);
        RunFor(1.6);
        EXPECT_TRUE(IsVisible(kForm));
        // Exactly one request, even for the dropped connection: repeating a create could store the
        // task twice, as the stalled case shows, where the backend may have kept it already.
        EXPECT_EQ(RequestsTo("/api/Task/add").size(), 1u);
        // For the stall the outcome on the server is left open, because the task may be stored
        // although the app gave up waiting.
        if (!c.stored) {
            EXPECT_TRUE(StoredTask("Becker Ofis keşif").is_null());
        }
        Server().ClearFaults();
        // Puts the usual limit back before the next case logs in and loads its list.
        app::AppConfiguration::Install(before);
        StopApp();
    }
}

// Separates the two sources of a date: a cleared form takes it from the clock, with fraction and
// offset, while a typed one is stored as plain midnight. This difference later shows whether
// refused text has left the date alone.
TEST_F(TaskScreenTest, TypedDatesAreReadExactlyAndAClearedFormCarriesTheDeviceClock) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
    // 07:00:00.250 UTC with an offset of 180 minutes is 10:00:00.25+03:00 in local time, which is
    // what the form's JSON must show, without the trailing zero of the fraction.
    platform::DateTime::SetFixedClockForTesting(
        platform::DateTime(2026, 12, 17, 7, 0, 0, 250, platform::DateTimeKind::Utc));
    platform::DateTime::SetTimeZoneOffsetForTesting(std::chrono::minutes(180));
    ASSERT_NO_FATAL_FAILURE(OpenNewForm());
    const std::string form(kForm);
    EXPECT_EQ(TextAt(form + "/StartDate"), "17.12.2026");
    EXPECT_EQ(TextAt(form + "/DueDate"), "17.12.2026");
    // Title, ids and assignees are unset and therefore left out of the JSON altogether, not
    // written as null or empty.
    EXPECT_EQ(Tasks().NewTask.ToJSON(),
              R"({"StartDate":"2026-12-17T10:00:00.25+03:00","DueDate":"2026-12-17T10:00:00.25+03:00"})");
    ASSERT_NO_FATAL_FAILURE(Click(form + "/BackButton"));
    ASSERT_TRUE(MessageDown());

    // The accepted form is two digits, dot, two digits, dot, four digits, and the day must exist:
    // 29.02.2028 is in a leap year, 29.02.2027 is not. Missing zeros, other separators, a leading
    // blank, a time after the date and digits of another script are refused.
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: the date stays as it was
    } cases[] = {
        {"20.12.2026", "2026-12-20T00:00:00"}, {"29.02.2028", "2028-02-29T00:00:00"}, {"29.02.2027", nullptr},
        {"32.12.2026", nullptr},                {"1.1.2027", nullptr},             {"01.13.2027", nullptr},
        {"2026-12-20", nullptr},                {"20/12/2026", nullptr},           {"20.12.2026 10:00", nullptr},
        {" 20.12.2026", nullptr},               {"", nullptr},                     {"٢٠.١٢.٢٠٢٦", nullptr},
    };
    for (const char* field : {"StartDate", "DueDate"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(field) + " '" + c.typed + "'");
            // A fresh form for each case puts the clock's date back, so a date accepted in one
            // case cannot pass for the unchanged date of the next.
            ASSERT_NO_FATAL_FAILURE(OpenNewForm());
            // Returns a copy, which lets "before" keep its value while NewTask changes. DueDate is
            // optional but can be dereferenced here, because a cleared form fills it and refused
            // text leaves it as it was.
            auto date = [&] {
                const auto& t = Tasks().NewTask;
                return std::string(field) == "StartDate" ? t.StartDate : *t.DueDate;
            };
            const platform::DateTime before = date();
            ASSERT_NO_FATAL_FAILURE(Type(form + "/" + field, c.typed));
            if (c.stored) {
                EXPECT_EQ(date().ToIsoString(), c.stored);
            } else {
                EXPECT_EQ(date(), before);
                // The kind Local marks the date that came from the clock, so it was not replaced
                // by one read from the text.
                EXPECT_EQ(date().Kind(), platform::DateTimeKind::Local);
            }
            // The field keeps the text even when it was refused, so what is shown and what is
            // stored can differ.
            EXPECT_EQ(TextAt(form + "/" + field), c.typed);
            ASSERT_NO_FATAL_FAILURE(Click(form + "/BackButton"));
            ASSERT_TRUE(MessageDown());
        }
    }
}

// Feeds the own list replies with absent keys, null values or no usable list at all. The first
// must still give cards that open in the form; the others must give an empty list and a message
// that goes away.
TEST_F(TaskScreenTest, RepliesWithoutTypesStatesOrAssigneesStillBuildTheListAndTheForm) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff, "EN"));
    ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
    // The first reply covers both kinds of gap: one task lacks the keys entirely, the other has
    // them set to null. Having no due date, "Yalın" also comes first.
    struct Case {
        const char* name;
        const char* reply;
        Strings titles;
    } cases[] = {
        {"bare tasks",
         R"({"Result":[{"Id":"0F1E2D3C-4B5A-4968-8776-655443322110","Title":"Yalın","StartDate":"2026-12-03T00:00:00"},)"
         R"({"Title":"Boş alanlar","Assigned":null,"TaskType":null,"TaskState":null,"TaskProcessType":null,)"
         R"("DueDate":"2026-12-30T00:00:00","StartDate":"2026-12-01T08:30:15.5"}]})",
         {"Yalın", "Boş alanlar"}},
        {"a null result", R"({"Result":null})", {}},
        {"no result", R"({"StatusCode":200})", {}},
        {"not JSON", "<html>busy</html>", {}},
        {"a result that is no list", R"({"Result":{"Title":"x"}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::Fault fixed;
        fixed.status = 200;
        fixed.body = c.reply;
        fixed.times = 1;
        Server().ScriptFault("/api/Task/MyTaskList", fixed);
        // The detour through the list of all tasks makes the own list's button available and
        // leaves 4 cards standing, so an empty result proves that old cards were removed.
        ASSERT_NO_FATAL_FAILURE(Click(std::string(kList) + "/AllTasksButton"));
        ASSERT_TRUE(WaitForCards(kTaskCards, 4));
        ASSERT_NO_FATAL_FAILURE(Click(std::string(kList) + "/MyTasksButton"));
        // Waits on the requests and not on a number of cards, since most of these replies are
        // expected to give none.
        ASSERT_TRUE(WaitFor([&] { return platform::WebRequests::ActiveCount() == 0 && !IsVisible(kMessage); }));
        Context().RunFrames(2);
        EXPECT_EQ(Texts(kTaskCards, "Title"), c.titles);
    }

    // The bare task opens in the form; its update sends no due date and no state.
    devserver::Fault bare;
    // No times is set this time, because the same reply is needed twice: for this load and again
    // when the form is left with the back button.
    bare.status = 200;
    bare.body = cases[0].reply;
    Server().ScriptFault("/api/Task/MyTaskList", bare);
    ASSERT_NO_FATAL_FAILURE(Click(std::string(kList) + "/AllTasksButton"));
    ASSERT_TRUE(WaitForCards(kTaskCards, 4));
    ASSERT_NO_FATAL_FAILURE(Click(std::string(kList) + "/MyTasksButton"));
    ASSERT_TRUE(WaitForCards(kTaskCards, 2));
    ASSERT_TRUE(MessageDown());
    EXPECT_EQ(Texts(kTaskCards, "DueDate"), (Strings{"", "30.12.2026"}));
    // Without assignees the card's text is empty, not the placeholder the layout may hold and not
    // a lone line break.
    EXPECT_EQ(Texts(kTaskCards, "AssignedTo"), (Strings{"", ""}));
    ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kTaskCards, "Yalın"), "BackGround"));
    Context().RunFrames(1);
    const std::string form(kForm);
    EXPECT_EQ(TextAt(form + "/TaskHeaderText"), "Update Task");
    EXPECT_EQ(TextAt(form + "/AddUpdateButton/Text"), "Update");
    EXPECT_EQ(TextAt(form + "/DueDate"), "");
    EXPECT_EQ(TextAt(form + "/TaskTypeText"), "");
    // The id arrives in capitals and is written in small letters; whatever the reply did not give
    // is left out of the JSON.
    EXPECT_EQ(Tasks().NewTask.ToJSON(),
              R"({"Id":"0f1e2d3c-4b5a-4968-8776-655443322110","Title":"Yalın","StartDate":"2026-12-03T00:00:00"})");
    // The other keeps its date to the second.
    ASSERT_NO_FATAL_FAILURE(Click(form + "/BackButton"));
    ASSERT_TRUE(WaitForCards(kTaskCards, 2));
    ASSERT_TRUE(MessageDown());
    ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kTaskCards, "Boş alanlar"), "BackGround"));
    Context().RunFrames(1);
    // The fraction is dropped, so 08:30:15.5 becomes 08:30:15. There is no Id, as the reply gave
    // none, and the fields that were null are left out like the absent ones above.
    EXPECT_EQ(Tasks().NewTask.ToJSON(),
              R"({"Title":"Boş alanlar","StartDate":"2026-12-01T08:30:15",)"
              R"("DueDate":"2026-12-30T00:00:00"})");
    Server().ClearFaults();
}

// Goes through the same steps in three languages. "DE" stands for those without texts of their own
// and shows what the scene looks like when no caption is written.
TEST_F(TaskScreenTest, MessagesAndCaptionsAreWrittenOnlyInTurkishOrEnglish) {
    struct Case {
        const char* lang;
        const char* loading;  // what the message text holds once the list is in
        const char* createHeader;
        const char* createButton;
        const char* updateHeader;
        const char* updateButton;
    } cases[] = {
        {"TR", "Görev Listesi yükleniyor", "Görev Oluşturma", "Görev Ata", "Görev Güncelleme", "Güncelle"},
        {"EN", "Loading task list", "Create Task", "Assign Task", "Update Task", "Update"},
        // Any other language leaves the layout's texts.
        {"DE", "", "Görev Oluşturma", "Görev Ata", "Görev Oluşturma", "Görev Ata"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff, c.lang));
        ASSERT_NO_FATAL_FAILURE(OpenTasks(3));
        const std::string form(kForm);
        // Read from the component after the panel has been hidden: the loading text stays in it,
        // and for "DE" it is still empty because nothing was written.
        EXPECT_EQ(Tasks().MessageText->text, c.loading);
        ASSERT_NO_FATAL_FAILURE(OpenNewForm());
        EXPECT_EQ(TextAt(form + "/TaskHeaderText"), c.createHeader);
        EXPECT_EQ(TextAt(form + "/AddUpdateButton/Text"), c.createButton);
        ASSERT_NO_FATAL_FAILURE(Click(form + "/BackButton"));
        // Leaving the form brings the list back, and the card to press is looked up again after
        // this wait, so that it belongs to the list now on show.
        ASSERT_TRUE(WaitForCards(kTaskCards, 3));
        ASSERT_TRUE(MessageDown());
        ASSERT_NO_FATAL_FAILURE(Press(CardTitled(kTaskCards, "Montaj"), "BackGround"));
        Context().RunFrames(1);
        // For "DE" this is still the heading for creating a task, although a stored one is open,
        // since the layout's text is left untouched.
        EXPECT_EQ(TextAt(form + "/TaskHeaderText"), c.updateHeader);
        EXPECT_EQ(TextAt(form + "/AddUpdateButton/Text"), c.updateButton);
        // Each language needs a fresh scene: English captions left over from the case before would
        // hide the layout's texts that "DE" expects.
        StopApp();
    }
}

}  // namespace
