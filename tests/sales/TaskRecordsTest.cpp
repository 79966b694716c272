// Field-task records: the add/update body as the backend must receive it, the task lists
// and lookups as the backend sends them, and the list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/DateTime.h"
#include "platform/data/Guid.h"
#include "platform/json/RecordJson.h"
#include "sales/TaskRecords.h"

namespace {

using namespace Assets::HOQIntegration::DataModel;
using platform::DateTime;
using platform::DateTimeKind;
using platform::Guid;
using platform::json::FromText;
using platform::json::ListFromText;

// The clock and the time zone are replaced through static calls, so they outlast the test that
// sets them. Clearing both after each test keeps a fixed time from reaching later tests in the
// same process.
class TaskBodyTest : public ::testing::Test {
protected:
    void TearDown() override {
        DateTime::SetClockForTesting({});
        DateTime::SetTimeZoneOffsetForTesting(std::nullopt);
    }
};

TEST_F(TaskBodyTest, BodyLeavesOutDefaultsAndKeepsSetValues) {
    struct Case {
        const char* name;
        AddUpdateTask body;
        const char* expected;
    };
    // A date built from year, month and day is midnight without a zone, so its text ends in
    // T00:00:00 with no offset.
    AddUpdateTask datesOnly;
    datesOnly.StartDate = DateTime(2026, 12, 17);
    datesOnly.DueDate = DateTime(2027, 1, 15);

    // For text, type id and parent, being set is what counts: even an empty or zero value is
    // written once it is assigned. The state id differs, since there 0 stands for no choice and
    // the member is left out.
    AddUpdateTask zeros;
    zeros.AssignedTo = "";
    zeros.TaskTypeId = 0;     // a chosen id 0 is a value
    zeros.TaskStateId = 0;    // no state chosen
    zeros.ParentTask = Guid::Empty;

    AddUpdateTask update;
    update.Id = Guid::Parse("9B2F6C1E-0D4A-4E8B-A1C3-5F7E9D2B4A60");
    update.Title = "Ölçü al";
    update.Description = "Salon perdeleri, \"çift kat\"";
    update.AssignedTo = "u-1,u-2";
    update.StartDate = DateTime(2026, 12, 17);
    update.DueDate = DateTime::ParseIso("2027-01-15T09:30:00.1234567");
    update.TaskTypeId = 2;
    update.TaskProcessTypeId = 5;
    update.TaskStateId = 3;

    const Case cases[] = {
        {"a fresh body", AddUpdateTask(), "{}"},
        {"only the two dates", datesOnly, R"({"StartDate":"2026-12-17T00:00:00","DueDate":"2027-01-15T00:00:00"})"},
        {"empty text, type id 0 and an empty parent are values; state 0 is not", zeros,
         R"({"AssignedTo":"","TaskTypeId":0,"ParentTask":"00000000-0000-0000-0000-000000000000"})"},
        {"an update in member order with a lower-case id", update,
         R"({"Id":"9b2f6c1e-0d4a-4e8b-a1c3-5f7e9d2b4a60","Title":"Ölçü al",)"
         R"("Description":"Salon perdeleri, \"çift kat\"",)"
         R"("AssignedTo":"u-1,u-2","StartDate":"2026-12-17T00:00:00","DueDate":"2027-01-15T09:30:00.1234567",)"
         R"("TaskTypeId":2,"TaskProcessTypeId":5,"TaskStateId":3})"},
    };
    // Compared as raw text, not as parsed JSON, so member order, spacing, the escaped quotes and
    // the unescaped Turkish letters are all part of the check.
    for (const auto& c : cases) EXPECT_EQ(c.body.ToJSON(), c.expected) << c.name;
}

TEST_F(TaskBodyTest, DatesCarryUpToSevenFractionDigitsAndAZoneOnlyFromTheDeviceClock) {
    // A tick is 100 nanoseconds, so a second has 10,000,000 of them: 1,200,000 ticks are 0.12 s,
    // and a single tick is the seventh fraction digit, .0000001. Trailing zeros are dropped, and a
    // fraction of zero is not written at all.
    struct Case {
        const char* name;
        std::chrono::minutes zone;
        // A function instead of a finished date, because Now() and the parsing of a text with an
        // offset use the device's zone at the moment they run. The loop must set the zone first;
        // dates built in the table would be made before that.
        std::function<DateTime()> date;
        const char* expected;
    } cases[] = {
        {"a typed date", std::chrono::minutes(180), [] { return DateTime(2026, 12, 17); }, "2026-12-17T00:00:00"},
        {"trailing zeros of the fraction dropped", std::chrono::minutes(180),
         [] { return DateTime(2026, 12, 17).AddTicks(1'200'000); }, "2026-12-17T00:00:00.12"},
        {"a single tick", std::chrono::minutes(180), [] { return DateTime(2026, 12, 17).AddTicks(1); },
         "2026-12-17T00:00:00.0000001"},
        {"read from the backend without a zone", std::chrono::minutes(180),
         [] { return DateTime::ParseIso("2026-12-17T08:15:30.5000000"); }, "2026-12-17T08:15:30.5"},
        {"the device clock east of UTC", std::chrono::minutes(180), [] { return DateTime::Now(); },
         "2026-12-17T10:00:00.25+03:00"},
        {"the device clock west of UTC", std::chrono::minutes(-210), [] { return DateTime::Now(); },
         "2026-12-17T03:30:00.25-03:30"},
        {"a backend text with an offset, in the device's zone", std::chrono::minutes(180),
         [] { return DateTime::ParseIso("2026-12-17T07:00:00+01:00"); }, "2026-12-17T09:00:00+03:00"},
    };
    // The clock stands at 07:00:00.25 UTC. At +180 minutes that is 10:00:00.25+03:00, and at -210
    // minutes it is 03:30:00.25-03:30. The backend text 07:00+01:00 is 06:00 UTC, hence
    // 09:00+03:00 on the device.
    DateTime::SetFixedClockForTesting(DateTime(2026, 12, 17, 7, 0, 0, 250, DateTimeKind::Utc));
    for (const auto& c : cases) {
        DateTime::SetTimeZoneOffsetForTesting(c.zone);
        AddUpdateTask body;
        body.StartDate = c.date();
        EXPECT_EQ(body.ToJSON(), std::string(R"({"StartDate":")") + c.expected + R"("})") << c.name;
    }
}

// Two tasks of the own list as the backend sends them; the second has no type, state,
// process type or assignees, the third has them as null.
constexpr const char* kTaskList = R"([
  {"Id": "5d6f1a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b", "Title": "Ölçü al", "Description": "Salon",
   "AssignedTo": "u-1,u-2", "StartDate": "2026-12-01T00:00:00", "DueDate": "2026-12-20T00:00:00",
   "CloseDate": null, "TaskTypeId": 1, "TaskProcessTypeId": 4, "ParentTask": null, "State": 2,
   "Result": null, "CreateDate": "2026-11-02T14:05:31.1234567", "CreatorId": "u-1",
   "CreatorIp": "10.0.0.5", "ModifyNr": 3, "ModifyDate": "2026-11-03T09:00:00", "ModifierId": "u-2",
   "ModifierIp": "10.0.0.6", "Tasks": [],
   "Assigned": [{"Id": "u-1", "Title": null, "Name": "ayse", "FullName": "Ayşe Kaya"},
                {"Id": 17, "FullName": "Mehmet, Demir"}],
   "Task_ParentTask": null,
   "TaskProcessType": {"Id": 4, "Title": "Montaj", "DueDate": 2, "Tasks": null},
   "TaskState": {"Id": 2, "Title": "Devam ediyor"},
   "TaskType": {"Id": 1, "Title": "Ölçü", "DueDate": 0}},
  {"Id": "A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D", "Title": "Teslimat", "StartDate": "2026-12-02T00:00:00",
   "State": "1", "ParentTask": "5d6f1a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b"},
  {"Id": "00000000-0000-0000-0000-000000000000", "Title": "Boş", "Assigned": null, "TaskType": null,
   "TaskState": null, "TaskProcessType": null, "DueDate": null}
])";

TEST(TaskListTest, TasksReadAsTheBackendSendsThem) {
    const auto tasks = ListFromText<Task>(kTaskList);
    ASSERT_EQ(tasks.size(), 3u);

    const Task& full = tasks[0];
    EXPECT_EQ(full.Id.ToString(), "5d6f1a2b-3c4d-4e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(full.Title, "Ölçü al");
    EXPECT_EQ(full.StartDate, DateTime(2026, 12, 1));
    EXPECT_EQ(full.DueDate, DateTime(2026, 12, 20));
    EXPECT_FALSE(full.CloseDate.has_value());
    EXPECT_EQ(full.TaskTypeId, 1);
    EXPECT_EQ(full.TaskProcessTypeId, 4);
    EXPECT_FALSE(full.ParentTask.has_value());
    EXPECT_EQ(full.State, 2);
    // 1,234,567 ticks are exactly the .1234567 of the backend text, so all seven fraction digits
    // must survive the reading.
    EXPECT_EQ(full.CreateDate, DateTime(2026, 11, 2, 14, 5, 31).AddTicks(1'234'567));
    EXPECT_EQ(full.ModifyNr, 3);
    // An empty list and an absent one are kept apart: "Tasks": [] is present with no entries,
    // whereas a null "Assigned" in the third task has no value.
    ASSERT_TRUE(full.Tasks.has_value());
    EXPECT_TRUE(full.Tasks->empty());
    ASSERT_TRUE(full.Assigned.has_value());
    ASSERT_EQ(full.Assigned->size(), 2u);
    EXPECT_EQ((*full.Assigned)[0].FullName, "Ayşe Kaya");
    EXPECT_FALSE((*full.Assigned)[0].Title.has_value());
    EXPECT_EQ((*full.Assigned)[1].Id, "17");  // a number id reads as its text
    // The comma is part of the name. "Assigned" is an array, so nothing is split here, unlike
    // AssignedTo, which holds several ids in one comma-separated text.
    EXPECT_EQ((*full.Assigned)[1].FullName, "Mehmet, Demir");
    ASSERT_NE(full.TaskType, nullptr);
    EXPECT_EQ(full.TaskType->Title, "Ölçü");
    ASSERT_NE(full.TaskProcessType, nullptr);
    EXPECT_EQ(full.TaskProcessType->DueDate, 2);
    ASSERT_NE(full.TaskState, nullptr);
    EXPECT_EQ(full.TaskState->Title, "Devam ediyor");
    EXPECT_EQ(full.Task_ParentTask, nullptr);

    // Missing or null type, state, process type and assignees leave them absent.
    for (const Task* bare : {&tasks[1], &tasks[2]}) {
        // The title in the message tells which of the two tasks failed. It can be dereferenced
        // because both tasks carry one.
        EXPECT_EQ(bare->TaskType, nullptr) << *bare->Title;
        EXPECT_EQ(bare->TaskState, nullptr) << *bare->Title;
        EXPECT_EQ(bare->TaskProcessType, nullptr) << *bare->Title;
        EXPECT_FALSE(bare->Assigned.has_value()) << *bare->Title;
        EXPECT_FALSE(bare->DueDate.has_value()) << *bare->Title;
        EXPECT_FALSE(bare->TaskTypeId.has_value()) << *bare->Title;
    }
    // The backend sent this id in upper case. Ids are held as values and written in lower case,
    // whatever the spelling they were read from.
    EXPECT_EQ(tasks[1].Id.ToString(), "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
    EXPECT_EQ(tasks[1].State, 1);  // numeric text reads as the number
    // The parent arrives only as an id that equals the first task's id; reading does not need the
    // parent record itself.
    EXPECT_EQ(tasks[1].ParentTask, full.Id);
    // An all-zero id is read as a normal value that reports itself as empty, and the rest of the
    // task is still read.
    EXPECT_TRUE(tasks[2].Id.IsEmpty());

    // A task goes back with the body's rules.
    Task sent;
    // Only some members are copied, so the expected text also shows what is left out. State 0
    // disappears as it does in the add/update body, the null title of the first assignee is not
    // written as null, and the id that came as the number 17 goes back as the text "17".
    sent.Id = tasks[1].Id;
    sent.Title = tasks[1].Title;
    sent.State = 0;
    sent.Assigned = full.Assigned;
    sent.TaskState = full.TaskState;
    EXPECT_EQ(sent.ToJSON(),
              R"({"Id":"a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d","Title":"Teslimat",)"
              R"("Assigned":[{"Id":"u-1","Name":"ayse","FullName":"Ayşe Kaya"},)"
              R"({"Id":"17","FullName":"Mehmet, Demir"}],)"
              R"("TaskState":{"Id":2,"Title":"Devam ediyor"}})");
}

TEST(TaskListTest, AParentThatLeadsBackToTheTaskIsNotWrittenAgain) {
    // The task is its own parent, the shortest possible loop. Writing has to notice this instead
    // of recursing without end, and it leaves out the whole Task_ParentTask member rather than
    // writing null.
    auto task = std::make_shared<Task>();
    task->Title = "Döngü";
    task->Task_ParentTask = task;
    EXPECT_EQ(task->ToJSON(), R"({"Title":"Döngü"})");
    // The task holds a shared pointer to itself, so its count would never reach zero. Breaking the
    // loop by hand lets it be freed when the test ends.
    task->Task_ParentTask.reset();
}

TEST(TaskListTest, LookupListsAndEmployeeHitsRead) {
    const auto types =
        ListFromText<TaskType>(R"([{"Id":1,"Title":"Ölçü","DueDate":3,"Tasks":null},{"Id":2,"Title":"Montaj"}])");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].DueDate, 3);
    // A null list reads as absent, not as an empty list.
    EXPECT_FALSE(types[0].Tasks.has_value());
    EXPECT_EQ(types[1].Title, "Montaj");

    const auto processes =
        ListFromText<TaskProcessType>(R"([{"id":7,"title":"Keşif","Tasks":[{"Title":"Alt görev"}]}])");
    ASSERT_EQ(processes.size(), 1u);
    // The keys of this record are in lower case and still fill Id and Title.
    EXPECT_EQ(processes[0].Id, 7);
    ASSERT_TRUE(processes[0].Tasks.has_value());
    EXPECT_EQ((*processes[0].Tasks)[0].Title, "Alt görev");

    const auto states = ListFromText<TaskState>(R"([{"Id":3,"Title":"Tamamlandı"}])");
    // at() throws on an empty list, so the test fails cleanly here without a size check of its
    // own.
    EXPECT_EQ(states.at(0).Title, "Tamamlandı");

    const auto hits = ListFromText<EmployeeList>(
        R"([{"Id":"u-9","Email":"ayse@test","PhoneMobile":5321234567,"FullName":"Ayşe Kaya","Store":"Kadıköy"}])");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Id, "u-9");
    // The phone number comes as a JSON number that is too large for 32 bits. The field is text, so
    // every digit has to be kept.
    EXPECT_EQ(hits[0].PhoneMobile, "5321234567");
    EXPECT_EQ(hits[0].FullName, "Ayşe Kaya");
}

TEST(TaskOrderTest, TasksWithoutADueDateComeFirstThenTheEarlierDate) {
    // Builds a task with a due date and a title; the title only serves as a label for reading the
    // result.
    auto due = [](std::optional<DateTime> d, const char* title) {
        Task t;
        t.Title = title;
        t.DueDate = d;
        return t;
    };
    std::vector<Task> tasks = {
        due(DateTime(2027, 1, 15), "15.01.2027"),
        due(DateTime(2026, 12, 20), "20.12.2026"),
        due(std::nullopt, "none"),
        due(DateTime(2026, 12, 20, 0, 0, 0, 0, DateTimeKind::Local), "20.12.2026 local"),
    };
    // CompareTo gives a three-way result, while the sort wants "comes before", hence the test for
    // below zero. The two entries for 20.12.2026 differ only in their kind and compare as equal,
    // so their expected order relies on a stable sort keeping the input order.
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.CompareTo(b) < 0; });
    std::vector<std::string> order;
    for (const auto& t : tasks) order.push_back(*t.Title);
    EXPECT_EQ(order, (std::vector<std::string>{"none", "20.12.2026", "20.12.2026 local", "15.01.2027"}));

    // Besides the missing dates, the cases show how fine the comparison is: one tick is enough to
    // decide, but the kind is not, as the same clock reading marked UTC and unmarked gives 0.
    // Mirrored pairs check that swapping the tasks flips the sign.
    struct Case {
        std::optional<DateTime> a, b;
        int sign;
    } cases[] = {
        {std::nullopt, std::nullopt, 0},
        {std::nullopt, DateTime(1, 1, 1), -1},  // even before the zero date-time
        {DateTime(1, 1, 1), std::nullopt, 1},
        {DateTime(2026, 12, 20), DateTime(2027, 1, 15), -1},
        {DateTime(2027, 1, 15), DateTime(2026, 12, 20), 1},
        {DateTime(2026, 12, 20), DateTime(2026, 12, 20).AddTicks(1), -1},
        {DateTime(2026, 12, 20, 0, 0, 0, 0, DateTimeKind::Utc), DateTime(2026, 12, 20), 0},
    };
    for (const auto& c : cases) {
        // The titles differ in every case, yet equal dates must give 0, so the title may not act
        // as a tie-breaker.
        const int r = due(c.a, "a").CompareTo(due(c.b, "b"));
        // Reduces the result to -1, 0 or 1, because only the sign of CompareTo is relied on: a
        // result of 5 becomes 1 - 0 = 1, and -5 becomes 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a->ToIsoString() : "none") << " vs "
                                             << (c.b ? c.b->ToIsoString() : "none");
    }
}

}  // namespace
