#pragma once
// The field-task screen of the home screen: the own and all task lists, the form that
// creates or updates a task with its type, process type, state, dates and assignees,
// the three lookup pickers and the employee search.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "sales/TaskRecords.h"

class TaskOperations : public platform::Component {
    PLATFORM_COMPONENT(TaskOperations)
public:
    using GameObjectRef = platform::Ref<platform::GameObject>;
    using TextRef = platform::Ref<platform::Text>;
    using InputRef = platform::Ref<platform::InputField>;

    // The answer of the request that ended last: the reply text, or "ERROR".
    std::string Response;
    // The assignees' names joined by ",", in the order of the ids in NewTask.AssignedTo.
    std::string AssignedTo;
    // "Dil" as read at the start; messages and captions are written only for "TR" and "EN".
    std::string Language;
    GameObjectRef TaskTypeContent;
    GameObjectRef TaskStateContent;
    GameObjectRef TaskProcessTypesContent;
    GameObjectRef EmployeeListContent;
    GameObjectRef TaskListContent;
    // Picker card: a text "Title" and a button "BackGround".
    GameObjectRef TaskPrefab;
    // Task card: texts "Title", "Type", "State", "Description", "AssignedTo", "DueDate"
    // and a button "BackGround".
    GameObjectRef TaskListPrefab;
    GameObjectRef TaskPanel;
    GameObjectRef TaskListPanel;
    GameObjectRef CreateTaskPanel;
    GameObjectRef MessagePanel;
    GameObjectRef AllTasksButton;
    GameObjectRef MyTasksButton;
    GameObjectRef RemoveLastAssignmentButton;
    GameObjectRef CloseAllContentsButton;
    TextRef MessageText;
    TextRef TaskHeaderText;
    TextRef AddUpdateButtonText;
    TextRef TaskTypeText;
    TextRef TaskProcessText;
    TextRef TaskStateText;
    InputRef Description;
    InputRef DueDate;
    InputRef StartDate;
    InputRef Title;
    InputRef Employees;
    Assets::HOQIntegration::DataModel::AddUpdateTask NewTask;
    bool CreateTask = false;

    void Start() override;

    void OpenTaskPanel();
    void CloseTaskPanel();
    void OpenTaskListPanel();
    void GetMyTasks();
    void GetAllTasks();
    void OpenCreateTaskPanel(bool Create);
    void CloseAllContents();
    void GetTaskTypes();
    void GetTaskProcessTypes();
    void GetTaskStates();
    // Blanks are left out of the search term; an empty text sends nothing.
    void GetEmployee(const std::string& text);
    // An assignee already on the task is not added again.
    void AssignSelf();
    void RemoveLastAssignment();
    void SetTaskTitle(const std::string& text);
    void SetTaskDescription(const std::string& text);
    // "dd.MM.yyyy" read in "tr-TR"; any other text leaves the date as it was.
    void ConvertToSystemStartDate(const std::string& text);
    void ConvertToSystemDueDate(const std::string& text);
    // Sends the form; the own list comes back only after a success, a failure keeps the form.
    void AddTask();
    // The answer goes to the log only.
    void GetTask(const std::string& id);

    // GET when json is "GET", otherwise a POST of the JSON; the reply text, or "ERROR".
    platform::Routine<std::string> CreateRequest(std::string url, std::string json);

private:
    enum class Lookup { Types, ProcessTypes, States };

    void ShowMessage(const char* tr, const char* en);
    void HideMessage();
    void ClearTextFields();
    void OpenSelectedTask(std::shared_ptr<Assets::HOQIntegration::DataModel::Task> task);
    void ClearContent(const GameObjectRef& content);
    static bool HasCards(const GameObjectRef& content);
    void ShowPicker(const GameObjectRef& content, bool on);
    void OpenLookup(Lookup which);
    void StartList(const char* path, bool all);
    // Adds an assignee to both lists unless the id is there already; false then.
    bool AddAssignee(const std::string& id, const std::string& name);
    void ShowAssignees();
    platform::GameObject* NewCard(const GameObjectRef& prefab, const GameObjectRef& content);
    void TaskListCardMapper(std::shared_ptr<Assets::HOQIntegration::DataModel::Task> task);

    platform::Routine<> LoadList(std::string path, bool all, std::uint64_t generation);
    platform::Routine<> LoadLookup(Lookup which);
    platform::Routine<> SearchEmployees(std::string term);
    platform::Routine<> SendTask();
    platform::Routine<> FetchTask(std::string id);

    // The assignees as (id, name); both comma lists are made from it, so a name with a
    // comma in it never puts them out of step.
    std::vector<std::pair<std::string, std::string>> assignees_;
    // Each list switch counts up; an answer for an earlier switch is set aside.
    std::uint64_t listGeneration_ = 0;
};
