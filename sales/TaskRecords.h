#pragma once
// Field tasks as the backend exchanges them: the body that creates or updates a task,
// the task of the lists with its assignees, type, process type and state, the three
// lookup lists and an employee search hit.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/DateTime.h"
#include "platform/data/Guid.h"
#include "platform/json/JsonGuid.h"
#include "platform/json/RecordJson.h"

namespace Assets::HOQIntegration::DataModel {

class Task;

// One assignee of a task.
struct Assigned {
    // The user's id.
    std::optional<std::string> Id;
    std::optional<std::string> Title;
    std::optional<std::string> Name;
    // Shown on the task card and in the form.
    std::optional<std::string> FullName;

    static const platform::json::RecordTable<Assigned>& JsonFields();
};

// One hit of the employee search.
struct EmployeeList {
    // The user's id, as it goes into an assignee list.
    std::optional<std::string> Id;
    std::optional<std::string> Email;
    std::optional<std::string> PhoneMobile;
    std::optional<std::string> FullName;

    static const platform::json::RecordTable<EmployeeList>& JsonFields();
};

struct TaskType {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    // A number the backend sends with the entry.
    std::int32_t DueDate = 0;
    std::optional<std::vector<Task>> Tasks;

    static const platform::json::RecordTable<TaskType>& JsonFields();
};

// The same members as a task type.
struct TaskProcessType {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::int32_t DueDate = 0;
    std::optional<std::vector<Task>> Tasks;

    static const platform::json::RecordTable<TaskProcessType>& JsonFields();
};

struct TaskState {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::vector<Task>> Tasks;

    static const platform::json::RecordTable<TaskState>& JsonFields();
};

// The body of a task add or update.
class AddUpdateTask {
public:
    // Empty when creating, so only an update sends it.
    platform::Guid Id;
    std::optional<std::string> Title;
    std::optional<std::string> Description;
    // The assignees' user ids joined by "," without blanks.
    std::optional<std::string> AssignedTo;
    platform::DateTime StartDate;
    std::optional<platform::DateTime> DueDate;
    std::optional<platform::DateTime> CloseDate;
    std::optional<std::int32_t> TaskTypeId;
    std::optional<std::int32_t> TaskProcessTypeId;
    std::optional<platform::Guid> ParentTask;
    // 0 while no state is chosen, and then not sent.
    std::int32_t TaskStateId = 0;
    std::optional<std::string> Result;

    AddUpdateTask() = default;
    AddUpdateTask(const AddUpdateTask&) = default;
    AddUpdateTask& operator=(const AddUpdateTask&) = default;
    virtual ~AddUpdateTask() = default;

    // Compact JSON in member order: absent members and members at their type's default
    // (0, the empty GUID, the zero date-time) left out, "" kept, reference loops skipped.
    // A date-time has no zone unless it came from the device clock (its offset then).
    virtual std::string ToJSON() const;

    static const platform::json::RecordTable<AddUpdateTask>& JsonFields();
};

// A task of the own and all task lists.
class Task {
public:
    platform::Guid Id;
    std::optional<std::string> Title;
    std::optional<std::string> Description;
    // As the backend keeps it; the screens read Assigned.
    std::optional<std::string> AssignedTo;
    platform::DateTime StartDate;
    // Orders the lists.
    std::optional<platform::DateTime> DueDate;
    std::optional<platform::DateTime> CloseDate;
    std::optional<std::int32_t> TaskTypeId;
    std::optional<std::int32_t> TaskProcessTypeId;
    std::optional<platform::Guid> ParentTask;
    // The state's id, sent back as AddUpdateTask::TaskStateId.
    std::int32_t State = 0;
    std::optional<std::string> Result;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    std::optional<std::vector<Task>> Tasks;
    // In the order shown.
    std::optional<std::vector<DataModel::Assigned>> Assigned;
    std::shared_ptr<Task> Task_ParentTask;
    std::shared_ptr<DataModel::TaskProcessType> TaskProcessType;
    std::shared_ptr<DataModel::TaskState> TaskState;
    std::shared_ptr<DataModel::TaskType> TaskType;

    Task() = default;
    Task(const Task&) = default;
    Task& operator=(const Task&) = default;
    virtual ~Task() = default;

    // As AddUpdateTask::ToJSON.
    virtual std::string ToJSON() const;
    // The list order: by due date, a task without one first; negative, zero or positive.
    virtual std::int32_t CompareTo(const Task& other) const;

    static const platform::json::RecordTable<Task>& JsonFields();
};

}  // namespace Assets::HOQIntegration::DataModel
