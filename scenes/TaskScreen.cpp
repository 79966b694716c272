#include "scenes/TaskScreen.h"

#include <functional>
#include <string>

#include "platform/ui/Image.h"
#include "projects/WebServiceWrapper.h"
#include "sales/tasks/TaskOperations.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

namespace {

using namespace ui;
using platform::GameObject;
using platform::Ref;

// Captures show the screen's pictures only, so its parts get colours of their own.
const platform::Color kBackdrop{0.93f, 0.94f, 0.96f};
const platform::Color kWell{0.80f, 0.84f, 0.90f};
const platform::Color kCard{1, 1, 1};
const platform::Color kAccent{0.20f, 0.45f, 0.80f};
const platform::Color kMessage{0.15f, 0.20f, 0.30f};

void Paint(GameObject* g, platform::Color colour) { g->GetComponent<platform::Image>()->color = colour; }

// A coloured bar that leaves the pointer to the card's controls.
void Bar(GameObject* card, const std::string& name, platform::Rect r, platform::Color colour) {
    GameObject* bar = MakeRect(card, name, r, true);
    auto* image = bar->GetComponent<platform::Image>();
    image->color = colour;
    image->raycastTarget = false;
}

// A button that covers its card without showing anything, on top of the card's texts.
void CoverButton(GameObject* card, platform::Vector2 size) {
    MakeButton(card, "BackGround", {0, 0, size.x, size.y}, "")->GetComponent<platform::Image>()->color =
        platform::Color(1, 1, 1, 0);
}

void BuildTemplates(SceneTemplates& templates, TaskOperations& tasks) {
    const platform::Vector2 entry{880, 80};
    GameObject* picker = templates.MakeTemplate("TaskPickerCard", entry);
    Paint(picker, kCard);
    Bar(picker, "Line", {0, 0, entry.x, 3}, kWell);
    MakeLabel(picker, "Title", {20, 10, 840, 60}, "", 28)->alignment = platform::TextAnchor::MiddleLeft;
    CoverButton(picker, entry);

    const platform::Vector2 card{1780, 120};
    GameObject* task = templates.MakeTemplate("TaskCard", card);
    Paint(task, kCard);
    Bar(task, "Mark", {0, 8, 10, card.y - 16}, kAccent);
    Bar(task, "Line", {0, 0, card.x, 4}, kWell);
    MakeLabel(task, "Title", {20, 65, 600, 45}, "", 30)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(task, "Type", {640, 65, 300, 45}, "", 24);
    MakeLabel(task, "State", {960, 65, 300, 45}, "", 24);
    MakeLabel(task, "Description", {20, 10, 900, 45}, "", 22)->alignment = platform::TextAnchor::MiddleLeft;
    MakeLabel(task, "DueDate", {960, 10, 300, 45}, "", 24);
    MakeLabel(task, "AssignedTo", {1280, 5, 480, 110}, "", 22);
    CoverButton(task, card);

    tasks.TaskPrefab = picker;
    tasks.TaskListPrefab = task;
}

// A picker's container (shown and hidden as a whole) with its cards' content.
GameObject* MakePicker(GameObject* form, const std::string& name) {
    GameObject* container = MakeRect(form, name, {960, 130, 900, 450}, true);
    Paint(container, kWell);
    GameObject* content = MakeListContent(container, "Content", {10, 0, 880, 450}, {880, 80});
    container->SetActive(false);
    return content;
}

GameObject* BuildPanel(GameObject* canvas) {
    // The component stays active while its panel is hidden, so it starts (and reads the
    // language) before the first opening and its routines run with the panel closed.
    auto* tasks = MakeRect(canvas, "TaskOperations", {0, 0, 0, 0})->AddComponent<TaskOperations>();
    GameObject* panel = MakeRect(canvas, "TaskPanel", {0, 0, 1920, 1000}, true);
    Paint(panel, kBackdrop);
    MakeLabel(panel, "Title", {60, 910, 900, 70}, "GÖREVLER", 36)->alignment = platform::TextAnchor::MiddleLeft;
    MakeButton(panel, "CloseButton", {1620, 910, 240, 70}, "Kapat");

    GameObject* list = MakeRect(panel, "TaskListPanel", {0, 0, 1920, 890});
    MakeButton(list, "MyTasksButton", {60, 800, 320, 70}, "Görevlerim");
    MakeButton(list, "AllTasksButton", {400, 800, 320, 70}, "Tüm Görevler");
    MakeButton(list, "NewTaskButton", {1540, 800, 320, 70}, "Yeni Görev");
    GameObject* container = MakeRect(list, "TaskList", {60, 40, 1800, 740}, true);
    Paint(container, kWell);
    GameObject* content = MakeListContent(container, "Content", {10, 0, 1780, 740}, {1780, 120});
    container->SetActive(false);

    GameObject* form = MakeRect(panel, "CreateTaskPanel", {0, 0, 1920, 890});
    Ref<platform::Text> header(MakeLabel(form, "TaskHeaderText", {60, 800, 800, 70}, "Görev Oluşturma", 34));
    tasks->TaskHeaderText = header;
    tasks->Title = MakeInput(form, "Title", {60, 700, 800, 70}, "Başlık");
    tasks->Description = MakeInput(form, "Description", {60, 610, 800, 70}, "Açıklama");
    tasks->StartDate = MakeInput(form, "StartDate", {60, 520, 390, 70}, "Başlangıç (gg.aa.yyyy)");
    tasks->DueDate = MakeInput(form, "DueDate", {470, 520, 390, 70}, "Bitiş (gg.aa.yyyy)");
    struct Choice {
        const char* button;
        const char* caption;
        const char* text;
        float y;
    } choices[] = {{"TaskTypeButton", "Görev Tipi", "TaskTypeText", 430},
                   {"TaskProcessButton", "İşlem Tipi", "TaskProcessText", 340},
                   {"TaskStateButton", "Durum", "TaskStateText", 250}};
    for (const auto& c : choices) {
        MakeButton(form, c.button, {60, c.y, 300, 70}, c.caption);
        MakeLabel(form, c.text, {380, c.y, 480, 70}, "", 28)->alignment = platform::TextAnchor::MiddleLeft;
    }
    tasks->TaskTypeText = Child(form, "TaskTypeText")->GetComponent<platform::Text>();
    tasks->TaskProcessText = Child(form, "TaskProcessText")->GetComponent<platform::Text>();
    tasks->TaskStateText = Child(form, "TaskStateText")->GetComponent<platform::Text>();
    MakeInput(form, "EmployeeSearch", {960, 700, 600, 70}, "Çalışan ara");
    MakeButton(form, "AssignSelfButton", {1580, 700, 280, 70}, "Bana Ata");
    tasks->Employees = MakeInput(form, "Employees", {960, 610, 760, 70}, "Atananlar");
    // It shows the names the buttons and cards assign; nothing reads what is typed there.
    tasks->Employees->interactable = false;
    tasks->RemoveLastAssignmentButton = MakeButton(form, "RemoveLastAssignmentButton", {1740, 610, 120, 70}, "Sil")
                                            ->gameObject();
    tasks->RemoveLastAssignmentButton->SetActive(false);
    MakeButton(form, "AddUpdateButton", {60, 100, 400, 90}, "Görev Ata");
    tasks->AddUpdateButtonText = Child(form, "AddUpdateButton/Text")->GetComponent<platform::Text>();
    MakeButton(form, "BackButton", {480, 100, 400, 90}, "Geri");
    tasks->TaskTypeContent = MakePicker(form, "TaskTypeList");
    tasks->TaskProcessTypesContent = MakePicker(form, "TaskProcessTypeList");
    tasks->TaskStateContent = MakePicker(form, "TaskStateList");
    tasks->EmployeeListContent = MakePicker(form, "EmployeeList");
    tasks->CloseAllContentsButton = MakeButton(form, "CloseAllContentsButton", {1620, 40, 240, 70}, "Kapat")->gameObject();
    tasks->CloseAllContentsButton->SetActive(false);
    for (const char* button : {"TaskTypeButton", "TaskProcessButton", "TaskStateButton", "AssignSelfButton",
                               "RemoveLastAssignmentButton", "AddUpdateButton", "BackButton", "CloseAllContentsButton"})
        Paint(Child(form, button), kAccent);
    form->SetActive(false);

    GameObject* message = MakeRect(panel, "MessagePanel", {660, 400, 600, 200}, true);
    Paint(message, kMessage);
    tasks->MessageText = MakeLabel(message, "MessageText", {20, 20, 560, 160}, "", 32);
    message->SetActive(false);

    for (const char* button : {"CloseButton", "TaskListPanel/MyTasksButton", "TaskListPanel/AllTasksButton",
                               "TaskListPanel/NewTaskButton"})
        Paint(Child(panel, button), kAccent);
    tasks->TaskPanel = panel;
    tasks->TaskListPanel = list;
    tasks->CreateTaskPanel = form;
    tasks->MessagePanel = message;
    tasks->MyTasksButton = Child(list, "MyTasksButton");
    tasks->AllTasksButton = Child(list, "AllTasksButton");
    tasks->TaskListContent = content;
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildTaskScreen(GameObject* repoCanvas) {
    GameObject* panel = repoCanvas->transform()->Find("TaskPanel") ? Child(repoCanvas, "TaskPanel") : nullptr;
    if (!panel) {
        panel = BuildPanel(repoCanvas);
        BuildTemplates(*repoCanvas->GetComponent<SceneTemplates>(),
                       *Child(repoCanvas, "TaskOperations")->GetComponent<TaskOperations>());
        repoCanvas->GetComponent<WebServiceWrapper>()->TaskPanel = panel;
    }

    Ref<TaskOperations> tasks(Child(repoCanvas, "TaskOperations")->GetComponent<TaskOperations>());
    auto bind = [](GameObject* root, const std::string& path, std::function<void()> action) {
        ButtonAt(root, path)->onClick.AddListener(std::move(action));
    };
    auto call = [tasks](void (TaskOperations::*operation)()) {
        return [tasks, operation] {
            if (tasks) (tasks.get()->*operation)();
        };
    };
    auto onEndEdit = [tasks](GameObject* field, void (TaskOperations::*operation)(const std::string&)) {
        auto* input = field->GetComponent<platform::InputField>();
        input->onEndEdit.RemoveAllListeners();
        input->onEndEdit.AddListener([tasks, operation](const std::string& text) {
            if (tasks) (tasks.get()->*operation)(text);
        });
    };

    bind(repoCanvas, "MvlHomePanel/TaskListButton", call(&TaskOperations::OpenTaskPanel));
    // The home button leaves every screen of the canvas, this one too.
    // Added to what the login scene bound there, which this call follows.
    Child(repoCanvas, "TopMask/HomeButton")->GetComponent<platform::Button>()->onClick.AddListener([tasks] {
        if (tasks && tasks->TaskPanel && tasks->TaskPanel->activeSelf()) tasks->CloseTaskPanel();
    });
    bind(panel, "CloseButton", call(&TaskOperations::CloseTaskPanel));
    bind(panel, "TaskListPanel/MyTasksButton", call(&TaskOperations::GetMyTasks));
    bind(panel, "TaskListPanel/AllTasksButton", call(&TaskOperations::GetAllTasks));
    bind(panel, "TaskListPanel/NewTaskButton", [tasks] {
        if (tasks) tasks->OpenCreateTaskPanel(true);
    });
    bind(panel, "CreateTaskPanel/TaskTypeButton", call(&TaskOperations::GetTaskTypes));
    bind(panel, "CreateTaskPanel/TaskProcessButton", call(&TaskOperations::GetTaskProcessTypes));
    bind(panel, "CreateTaskPanel/TaskStateButton", call(&TaskOperations::GetTaskStates));
    bind(panel, "CreateTaskPanel/AssignSelfButton", call(&TaskOperations::AssignSelf));
    bind(panel, "CreateTaskPanel/RemoveLastAssignmentButton", call(&TaskOperations::RemoveLastAssignment));
    bind(panel, "CreateTaskPanel/CloseAllContentsButton", call(&TaskOperations::CloseAllContents));
    bind(panel, "CreateTaskPanel/AddUpdateButton", call(&TaskOperations::AddTask));
    bind(panel, "CreateTaskPanel/BackButton", call(&TaskOperations::OpenTaskListPanel));
    GameObject* form = Child(panel, "CreateTaskPanel");
    onEndEdit(Child(form, "Title"), &TaskOperations::SetTaskTitle);
    onEndEdit(Child(form, "Description"), &TaskOperations::SetTaskDescription);
    onEndEdit(Child(form, "StartDate"), &TaskOperations::ConvertToSystemStartDate);
    onEndEdit(Child(form, "DueDate"), &TaskOperations::ConvertToSystemDueDate);
    onEndEdit(Child(form, "EmployeeSearch"), &TaskOperations::GetEmployee);
}

}  // namespace scenes
