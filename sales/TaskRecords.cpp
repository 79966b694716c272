/*
 * Ties the JSON keys of tasks, their types, process types, states and people to C++ members, and
 * orders tasks by due date. Each JsonFields builds its table on the first call and returns the
 * same one afterwards. AddUpdateTask and Task each turn themselves into text through ToJSON, and
 * CompareTo works on two tasks in memory without touching the tables.
 */
#include "sales/TaskRecords.h"

namespace Assets::HOQIntegration::DataModel {

using platform::json::RecordTable;

// Uses the same four keys as EmployeeList does for Id and FullName, but with Title and Name in
// place of the contact data, so the two records cannot stand in for each other.
const RecordTable<Assigned>& Assigned::JsonFields() {
    using R = Assigned;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("Name", &R::Name)
                                  .Add("FullName", &R::FullName);
    return table;
}

const RecordTable<EmployeeList>& EmployeeList::JsonFields() {
    using R = EmployeeList;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Email", &R::Email)
                                  .Add("PhoneMobile", &R::PhoneMobile)
                                  .Add("FullName", &R::FullName);
    return table;
}

// The keys run both ways: a type has Tasks, and a Task has TaskType. The process type and the
// state are linked to tasks in the same manner.
const RecordTable<TaskType>& TaskType::JsonFields() {
    using R = TaskType;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("Tasks", &R::Tasks);
    return table;
}

// Has the same keys as TaskType but is a type of its own with its own table, so a key added to one
// does not appear in the other.
const RecordTable<TaskProcessType>& TaskProcessType::JsonFields() {
    using R = TaskProcessType;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("Tasks", &R::Tasks);
    return table;
}

// Unlike the two type records, a state has no DueDate key.
const RecordTable<TaskState>& TaskState::JsonFields() {
    using R = TaskState;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("Tasks", &R::Tasks);
    return table;
}

std::string AddUpdateTask::ToJSON() const { return platform::json::ToText(*this); }

// The state goes under TaskStateId here, while Task has it under State. Code that fills one record
// from the other must map that field by hand; the other eleven keys are spelled alike in both.
const RecordTable<AddUpdateTask>& AddUpdateTask::JsonFields() {
    using R = AddUpdateTask;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("Description", &R::Description)
                                  .Add("AssignedTo", &R::AssignedTo)
                                  .Add("StartDate", &R::StartDate)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("CloseDate", &R::CloseDate)
                                  .Add("TaskTypeId", &R::TaskTypeId)
                                  .Add("TaskProcessTypeId", &R::TaskProcessTypeId)
                                  .Add("ParentTask", &R::ParentTask)
                                  .Add("TaskStateId", &R::TaskStateId)
                                  .Add("Result", &R::Result);
    return table;
}

std::string Task::ToJSON() const { return platform::json::ToText(*this); }

// Gives a negative, zero or positive result, so a sort can use a.CompareTo(b) < 0 as its test.
// Tasks without a due date come first, then the dated ones from earliest to latest. Zero means
// only that the due dates match, not that both are the same task.
std::int32_t Task::CompareTo(const Task& other) const {
    // With no date on this side, the result is -1 against a dated task and 0 against another
    // undated one, so swapping the two tasks flips the sign.
    if (!DueDate) return other.DueDate ? -1 : 0;
    // Past this line both dates are present, which the dereferences below rely on.
    if (!other.DueDate) return 1;
    if (*DueDate < *other.DueDate) return -1;
    // For example, a task due on the 5th gives -1 against one due on the 9th, 1 the other way
    // round, and 0 against another with exactly the same date value.
    return *DueDate == *other.DueDate ? 0 : 1;
}

// In this class Assigned, TaskProcessType, TaskState and TaskType name members and hide the record
// types of the same names, so a type used in here needs its namespace in front.
const RecordTable<Task>& Task::JsonFields() {
    using R = Task;
    // ParentTask and Task_ParentTask are separate keys with separate members, as are State and
    // TaskState; setting one does not update its partner.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("Description", &R::Description)
                                  .Add("AssignedTo", &R::AssignedTo)
                                  .Add("StartDate", &R::StartDate)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("CloseDate", &R::CloseDate)
                                  .Add("TaskTypeId", &R::TaskTypeId)
                                  .Add("TaskProcessTypeId", &R::TaskProcessTypeId)
                                  .Add("ParentTask", &R::ParentTask)
                                  .Add("State", &R::State)
                                  .Add("Result", &R::Result)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .Add("Tasks", &R::Tasks)
                                  .Add("Assigned", &R::Assigned)
                                  .Add("Task_ParentTask", &R::Task_ParentTask)
                                  .Add("TaskProcessType", &R::TaskProcessType)
                                  .Add("TaskState", &R::TaskState)
                                  .Add("TaskType", &R::TaskType);
    return table;
}

}  // namespace Assets::HOQIntegration::DataModel
