// The task screen walked through the UI driver: each row presses a control of the screen
// or types into one of its fields and checks what the operation behind it changes; the walk
// finds no active control of the screen, its list or its form, without its row.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sales/tasks/TaskOperations.h"
#include "tests/support/ControlWalk.h"
#include "tests/support/HomeScreenFixture.h"

using platform::GameObject;
using testsupport::kStaff;

namespace {

// Ends in a slash, so a child's name can be appended directly; where the panel itself is meant,
// the tests spell "RepoCanvas/TaskPanel" out.
const std::string kPanel = "RepoCanvas/TaskPanel/";
const std::string kForm = kPanel + "CreateTaskPanel/";

// Gives the walk three helpers: Tasks() reads the fields the form writes into, Requests() counts
// what reached the server, and Listed() turns a control's path into the name its row uses.
class TaskScreenControlsTest : public testsupport::HomeScreenFixture {
protected:
    // Looks the component up afresh on each call and dereferences both results directly, so the
    // home screen's scene must be loaded before it is called.
    TaskOperations& Tasks() { return *platform::UiDriver::Resolve("RepoCanvas/TaskOperations")->GetComponent<TaskOperations>(); }
    // Counts requests whose path begins with pathStart; rfind from position 0 can match only at
    // the start, and each match adds 1. The count covers everything the server has recorded so
    // far, so a row's expected number depends on the rows before it.
    size_t Requests(const std::string& pathStart) {
        size_t n = 0;
        for (auto& r : Server().Requests()) n += r.path.rfind(pathStart, 0) == 0;
        return n;
    }
    // The path from the task panel, with a card's own controls named once for every card.
    static std::string Listed(const std::string& path) {
        // Whatever the card's name and whichever control inside it was found, the result is the
        // same, so one row answers for a whole list. "TaskListPanel/TaskList/Content/X/BackGround"
        // becomes "TaskListPanel/TaskList/Content/(card)/BackGround"; a path without "/Content/"
        // comes back as it is.
        const size_t content = path.find("/Content/");
        return content == std::string::npos ? path : path.substr(0, content) + "/Content/(card)/BackGround";
    }
};

}  // namespace

// Runs as one long scenario, not as independent rows: each row starts from the screen the previous
// one left, so moving or adding a row can change the counts and the visibility that later rows
// expect. The typed title, texts and dates, for instance, are checked again in the body that the
// AddTask row sends.
TEST_F(TaskScreenControlsTest, EveryControlAndFieldOfTheTaskScreenDoesItsOperation) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff));
    struct Row {
        // Has to be spelled exactly as Listed() returns it, because the final check looks the
        // found controls up by this string.
        std::string control;  // below "RepoCanvas/TaskPanel", or a field with the text typed
        const char* operation;
        std::function<void()> act;
        std::function<bool()> changed;
    };
    // Builds the action now and runs it later from the loop, hence the path is captured by value.
    // A failed ASSERT leaves just the inner lambda; the loop's ASSERT_NO_FATAL_FAILURE is what
    // then ends the walk.
    auto click = [this](const std::string& path) {
        return [this, path] {
            auto r = Ui().Click(path);
            ASSERT_TRUE(r.ok) << path << ": " << r.message;
        };
    };
    auto type = [this](const std::string& path, const std::string& text) {
        return [this, path, text] {
            auto r = Ui().Type(path, text);
            ASSERT_TRUE(r.ok) << path << ": " << r.message;
        };
    };
    // Builds a check that first waits for n cards under the holder and then for the message panel
    // to go, since a list is filled after the click that asked for it.
    auto loaded = [this](const std::string& holder, size_t n) {
        return [this, holder, n] {
            return WaitForCards(holder, n) && WaitFor([&] { return !IsVisible(kPanel + "MessagePanel"); });
        };
    };
    const std::string cards = kPanel + "TaskListPanel/TaskList/Content";
    // The expected numbers follow from the order. Opening the screen loads the own list with 3
    // cards, the switch to all tasks shows 4, and coming back makes the second MyTaskList request,
    // hence 2 there but 1 for AllTaskList.
    const std::vector<Row> rows = {
        {"(home) MvlHomePanel/TaskListButton", "TaskOperations::OpenTaskPanel", click("RepoCanvas/MvlHomePanel/TaskListButton"),
         [=, this] { return IsVisible("RepoCanvas/TaskPanel") && loaded(cards, 3)(); }},
        {"TaskListPanel/AllTasksButton", "GetAllTasks", click(kPanel + "TaskListPanel/AllTasksButton"),
         [=, this] { return Requests("/api/Task/AllTaskList") == 1 && loaded(cards, 4)(); }},
        {"TaskListPanel/MyTasksButton", "GetMyTasks", click(kPanel + "TaskListPanel/MyTasksButton"),
         [=, this] { return Requests("/api/Task/MyTaskList") == 2 && loaded(cards, 3)(); }},
        {"TaskListPanel/TaskList/Content/(card)/BackGround", "a task card opens its task",
         [=, this] { Press(Cards(cards).front(), "BackGround"); },
         [=, this] { return IsVisible(kForm) && TextAt(kForm + "TaskHeaderText") == "Görev Güncelleme"; }},
        {"CreateTaskPanel/BackButton", "OpenTaskListPanel", click(kForm + "BackButton"),
         [=, this] { return !IsVisible(kForm) && IsVisible(kPanel + "TaskListPanel"); }},
        {"TaskListPanel/NewTaskButton", "OpenCreateTaskPanel(true)", click(kPanel + "TaskListPanel/NewTaskButton"),
         [=, this] { return IsVisible(kForm) && TextAt(kForm + "TaskHeaderText") == "Görev Oluşturma"; }},
        {"CreateTaskPanel/Title", "SetTaskTitle", type(kForm + "Title", "Korniş montajı"),
         [this] { return Tasks().NewTask.Title == "Korniş montajı"; }},
        {"CreateTaskPanel/Description", "SetTaskDescription", type(kForm + "Description", "Yatak odası"),
         [this] { return Tasks().NewTask.Description == "Yatak odası"; }},
        {"CreateTaskPanel/StartDate", "ConvertToSystemStartDate", type(kForm + "StartDate", "03.02.2027"),
         [this] { const auto& d = Tasks().NewTask.StartDate;
                  // Day and month differ on purpose of the check: "03.02.2027" must become 3
                  // February, and a reading with the two swapped would give month 3 and fail.
                  return d.Year() == 2027 && d.Month() == 2 && d.Day() == 3; }},
        {"CreateTaskPanel/DueDate", "ConvertToSystemDueDate", type(kForm + "DueDate", "04.02.2027"),
         [this] { const auto& d = Tasks().NewTask.DueDate;
                  // DueDate may hold no value, so that is tested before its parts are read;
                  // "04.02.2027" must give 4 February.
                  return d && d->Year() == 2027 && d->Month() == 2 && d->Day() == 4; }},
        {"CreateTaskPanel/TaskTypeButton", "GetTaskTypes", click(kForm + "TaskTypeButton"),
         [=, this] { return loaded(kForm + "TaskTypeList/Content", 3)() && IsVisible(kForm + "CloseAllContentsButton"); }},
        {"CreateTaskPanel/TaskTypeList/Content/(card)/BackGround", "a type card picks its type",
         [=, this] { Press(Cards(kForm + "TaskTypeList/Content").at(1), "BackGround"); },
         [=, this] { return TextAt(kForm + "TaskTypeText") == "Montaj" && Tasks().NewTask.TaskTypeId == 2; }},
        {"CreateTaskPanel/TaskProcessButton", "GetTaskProcessTypes", click(kForm + "TaskProcessButton"),
         [=] { return loaded(kForm + "TaskProcessTypeList/Content", 2)(); }},
        {"CreateTaskPanel/TaskProcessTypeList/Content/(card)/BackGround", "a process card picks its process",
         [=, this] { Press(Cards(kForm + "TaskProcessTypeList/Content").at(0), "BackGround"); },
         [=, this] { return TextAt(kForm + "TaskProcessText") == "Keşif"; }},
        {"CreateTaskPanel/TaskStateButton", "GetTaskStates", click(kForm + "TaskStateButton"),
         [=] { return loaded(kForm + "TaskStateList/Content", 3)(); }},
        {"CreateTaskPanel/CloseAllContentsButton", "CloseAllContents", click(kForm + "CloseAllContentsButton"),
         [=, this] { return !IsVisible(kForm + "TaskStateList") && TextAt(kForm + "TaskStateText").empty(); }},
        {"CreateTaskPanel/TaskStateList/Content/(card)/BackGround", "a state card picks its state",
         [=, this] {
             // The row before closed the state list, so it is opened again here. Its cards were
             // loaded by the TaskStateButton row, which is why the first one can be pressed
             // without another wait.
             click(kForm + "TaskStateButton")();
             Press(Cards(kForm + "TaskStateList/Content").at(0), "BackGround");
         },
         [=, this] { return TextAt(kForm + "TaskStateText") == "Açık"; }},
        {"CreateTaskPanel/AssignSelfButton", "AssignSelf", click(kForm + "AssignSelfButton"),
         [=, this] { return TextAt(kForm + "Employees") == "Selin Aydın" && IsVisible(kForm + "RemoveLastAssignmentButton"); }},
        {"CreateTaskPanel/RemoveLastAssignmentButton", "RemoveLastAssignment", click(kForm + "RemoveLastAssignmentButton"),
         [=, this] { return TextAt(kForm + "Employees").empty() && !IsVisible(kForm + "RemoveLastAssignmentButton"); }},
        {"CreateTaskPanel/EmployeeSearch", "GetEmployee", type(kForm + "EmployeeSearch", "Demir"),
         [=, this] { return Requests("/api/employee/Search/Demir") == 1 && loaded(kForm + "EmployeeList/Content", 1)(); }},
        {"CreateTaskPanel/EmployeeList/Content/(card)/BackGround", "an employee card assigns the employee",
         [=, this] { Press(Cards(kForm + "EmployeeList/Content").at(0), "BackGround"); },
         [=, this] { return TextAt(kForm + "Employees") == "Demir, Ali Veli" && !IsVisible(kForm + "EmployeeList"); }},
        {"CreateTaskPanel/AddUpdateButton", "AddTask", click(kForm + "AddUpdateButton"),
         [=, this] {
             // Waits until the server has recorded the request, because at(0) below needs an
             // entry. If none comes, the row reports "no visible effect".
             if (!WaitFor([&] { return Requests("/api/Task/add") == 1; })) return false;
             // Compares two fragments of the body, not the whole: neighbouring keys must stand in
             // this order, and the typed 03.02.2027 must go out as 2027-02-03T00:00:00, without an
             // offset.
             const std::string body = RequestsTo("/api/Task/add").at(0).body;
             return body.find(R"("Title":"Korniş montajı","Description":"Yatak odası")") != std::string::npos &&
                    body.find(R"("StartDate":"2027-02-03T00:00:00","DueDate":"2027-02-04T00:00:00")") != std::string::npos &&
                    WaitFor([&] { return !IsVisible(kForm) && IsVisible(kPanel + "TaskListPanel"); });
         }},
        {"CloseButton", "CloseTaskPanel", click(kPanel + "CloseButton"),
         [this] { return !IsVisible("RepoCanvas/TaskPanel") && IsVisible("RepoCanvas/MvlHomePanel"); }},
    };

    std::set<std::string> listed;
    for (const Row& r : rows) listed.insert(r.control);
    std::set<std::string> seen;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control + " -> " + r.operation);
        // A failed action stops the walk, since the rows after it would start from the wrong
        // screen; a missing effect is merely recorded and the walk goes on.
        ASSERT_NO_FATAL_FAILURE(r.act());
        Context().RunFrames(2);
        EXPECT_TRUE(r.changed()) << "no visible effect";
        // What the screen shows now, each with its row.
        for (const std::string& c : testsupport::ControlsUnder(GameObject::Find("RepoCanvas/TaskPanel"))) seen.insert(Listed(c));
    }
    // Checked in one direction: a control that was found needs a row, but a row whose control is
    // not below the panel, such as the "(home)" one, does no harm. Controls are gathered after
    // each row because some show up for a short while, like RemoveLastAssignmentButton between
    // assigning and removing.
    for (const std::string& c : seen) EXPECT_TRUE(listed.count(c)) << c << " has no row";
    // The assignees' field only shows the names the buttons and cards put there.
    EXPECT_FALSE(platform::UiDriver::Resolve(kForm + "Employees")->GetComponent<platform::InputField>()->interactable);
}
