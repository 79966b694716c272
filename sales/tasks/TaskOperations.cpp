/*
 * Runs the task screen: it loads task lists into cards, fills one form for creating and updating,
 * and sends that form to the server. Public methods start routines, which wait for CreateRequest
 * and then build cards or show a message on the one shared message panel. NewTask is the body that
 * will be sent, and the input fields only display it, so code that fills the form has to write
 * both. Assignees are kept in assignees_, and ShowAssignees must follow a change there to bring
 * the field and the body up to date.
 */
#include "sales/tasks/TaskOperations.h"

#include <algorithm>
#include <optional>

#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/culture/CultureValues.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/web/Url.h"
#include "platform/ui/ChildText.h"

using namespace Assets::HOQIntegration::DataModel;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

constexpr const char* kDatePattern = "dd.MM.yyyy";
constexpr float kMessageSeconds = 1.5f;

const platform::Culture& Turkish() { return platform::Culture::Get("tr-TR"); }

std::string ShowDate(const platform::DateTime& t) { return platform::FormatDateTime(Turkish(), t, kDatePattern); }

// Drops the fraction of a second and keeps the kind: a time ending in 45.678 seconds ends in 45.
platform::DateTime ToTheSecond(const platform::DateTime& t) {
    return platform::DateTime(t.Ticks() - t.Ticks() % platform::DateTime::TicksPerSecond, t.Kind());
}

void SetActive(const platform::Ref<platform::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void SetText(const platform::Ref<platform::Text>& t, const std::string& text) {
    if (t) t->text = text;
}

// Writes without notifying, so filling the form from code does not run the field's change
// listeners. Callers therefore set the matching NewTask member themselves.
void SetInput(const platform::Ref<platform::InputField>& field, const std::string& text) {
    if (field) field->SetTextWithoutNotify(text);
}

// The object that is shown or hidden for a list is the parent of its content, not the content
// itself. Null when the content is gone or has no parent, so callers test the result.
platform::GameObject* ContainerOf(const platform::Ref<platform::GameObject>& content) {
    if (!content) return nullptr;
    platform::Transform* parent = content->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}


platform::Button* ChildButton(platform::GameObject* card, const char* name) {
    platform::Transform* t = card->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<platform::Button>() : nullptr;
}

// "Result" of a reply as a list; an empty list when there is none or it does not fit.
template <class T>
std::vector<T> ResultList(const std::string& reply, const char* what) {
    std::string error;
    auto envelope = ReplyEnvelope::FromText(reply, &error);
    if (envelope) {
        // A reply without a result is an ordinary empty list and is not logged. Only an envelope
        // that cannot be read or a result of another shape reaches the warning below.
        if (!envelope->HasResult() || !envelope->Result()) return {};
        if (auto list = envelope->template ResultAs<std::vector<T>>(&error)) return std::move(*list);
    }
    platform::Log::Warning(std::string(what) + " reply not read: " + error);
    return {};
}

// Makes one comma list from the pairs: ("7", "Ali") and ("9", "Ece") give "7,9" with ids set and
// "Ali,Ece" without.
std::string Joined(const std::vector<std::pair<std::string, std::string>>& pairs, bool ids) {
    std::string out;
    for (const auto& [id, name] : pairs) {
        if (!out.empty()) out += ',';
        out += ids ? id : name;
    }
    return out;
}

}  // namespace

// The language is read only here, so a later change of the setting does not reach this component
// until it starts again.
void TaskOperations::Start() {
    NewTask = AddUpdateTask();
    Language = platform::StoredSettings::Instance().GetString("Dil");
}

// For any other language the panel still opens, with the text it already had. There is one panel
// for all routines, so the latest message replaces the one before.
void TaskOperations::ShowMessage(const char* tr, const char* en) {
    if (Language == "TR") SetText(MessageText, tr);
    else if (Language == "EN") SetText(MessageText, en);
    SetActive(MessagePanel, true);
}

void TaskOperations::HideMessage() { SetActive(MessagePanel, false); }

// The json argument also selects the verb: the exact text "GET" sends no body. Callers should use
// the returned text rather than Response, because Response is shared and another request may
// overwrite it while they wait.
platform::Routine<std::string> TaskOperations::CreateRequest(std::string url, std::string json) {
    std::shared_ptr<platform::WebRequest> request = json == "GET"
                                                        ? ZAVConnectionPool::AuthorisedGet(std::move(url))
                                                        : ZAVConnectionPool::GenerateJsonRequest(std::move(url), json, "POST");
    co_await request;
    if (request->Error().empty()) {
        Response = request->Text();
    } else {
        platform::Log::Info("request error: " + request->Error());
        platform::Log::Info("request message: " + request->Text());
        Response = "ERROR";
    }
    co_return Response;
}

void TaskOperations::OpenTaskPanel() {
    GetMyTasks();
    SetActive(TaskPanel, true);
}

// Goes back to the list rather than just closing: the own tasks are loaded again and the form is
// hidden.
void TaskOperations::CloseTaskPanel() {
    SetActive(TaskPanel, false);
    OpenTaskListPanel();
}

void TaskOperations::OpenTaskListPanel() {
    GetMyTasks();
    SetActive(TaskListPanel, true);
    SetActive(CreateTaskPanel, false);
}

// Only the button that leads to the other list stays visible, so the two buttons act as one
// switch. GetAllTasks sets them the other way round.
void TaskOperations::GetMyTasks() {
    SetActive(MyTasksButton, false);
    SetActive(AllTasksButton, true);
    StartList(ZAV_URL::GET_MYTASKS, false);
}

void TaskOperations::GetAllTasks() {
    SetActive(MyTasksButton, true);
    SetActive(AllTasksButton, false);
    StartList(ZAV_URL::GET_ALLTASKS, true);
}

// The old cards go before the request starts, so a failed load leaves an empty list instead of the
// tasks of the other view. The increased counter is handed to the routine as its own number.
void TaskOperations::StartList(const char* path, bool all) {
    ClearContent(TaskListContent);
    StartRoutine(LoadList(path, all, ++listGeneration_));
}

// The generation tells whether this load is still the current one. If load 1 is waiting when the
// user switches, load 2 raises the counter; reply 1 then finds 1 against 2 and ends without adding
// cards or hiding the message of load 2.
platform::Routine<> TaskOperations::LoadList(std::string path, bool all, std::uint64_t generation) {
    ShowMessage("Görev Listesi yükleniyor", "Loading task list");
    std::string reply = co_await CreateRequest(ZAV_URL::baseURL() + path, "GET");
    // A later switch owns the list view and the overlay now.
    if (generation != listGeneration_) co_return;
    if (reply == "ERROR") {
        HideMessage();
        co_return;
    }
    if (platform::GameObject* container = ContainerOf(TaskListContent)) container->SetActive(true);
    if (all) platform::Log::Info(reply);
    // Read a slice per frame: a long list does not stop the screen.
    auto read = co_await ReplyEnvelope::ResultListOverFrames<Task>(reply);
    // Reading the list also spans frames, so the user may have switched again since the first
    // check. Without this second test the cards of two lists could mix.
    if (generation != listGeneration_) co_return;
    // A refusal is told (or an empty list taken) as the other lists of this screen do.
    auto tasks = read.list ? std::move(*read.list) : ResultList<Task>(reply, "task list");
    // Tasks that compare equal keep the order in which the server sent them.
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.CompareTo(b) < 0; });
    // Each task moves into shared ownership, because the press listener on its card needs it after
    // this routine has ended.
    for (auto& task : tasks) TaskListCardMapper(std::make_shared<Task>(std::move(task)));
    HideMessage();
}

// Returns null when the prefab or the content is missing, and callers then skip that card. The
// scale is set to one after parenting, so the card takes no scale of its own from the template.
platform::GameObject* TaskOperations::NewCard(const GameObjectRef& prefab, const GameObjectRef& content) {
    if (!prefab || !content) return nullptr;
    platform::GameObject* card = platform::Instantiate(*prefab, content->transform(), false);
    // Cards carry their template's name, so scripts and tests find them by it.
    card->SetName(prefab->name());
    card->transform()->SetLocalScale(platform::Vector3::one());
    return card;
}

// Builds one list card. Optional parts of the task that are absent show as empty text, so a sparse
// task still gets a card that can be opened.
void TaskOperations::TaskListCardMapper(std::shared_ptr<Task> task) {
    platform::GameObject* card = NewCard(TaskListPrefab, TaskListContent);
    if (!card) return;
    platform::SetChildText(card, "Title", task->Title.value_or(""));
    platform::SetChildText(card, "Type", task->TaskType ? task->TaskType->Title.value_or("") : "");
    platform::SetChildText(card, "State", task->TaskState ? task->TaskState->Title.value_or("") : "");
    platform::SetChildText(card, "Description", task->Description.value_or(""));
    // Names are appended to the text the template already has, one per line, each followed by a
    // line break.
    if (platform::Text* names = platform::ChildText(card, "AssignedTo"); names && task->Assigned)
        for (const auto& a : *task->Assigned) names->text += a.FullName.value_or("") + "\n";
    platform::SetChildText(card, "DueDate", task->DueDate ? ShowDate(*task->DueDate) : "");
    if (platform::Button* open = ChildButton(card, "BackGround")) {
        // The listener belongs to the card and can be called when this component is gone, so it
        // holds a reference that is tested before use.
        platform::Ref<TaskOperations> self(this);
        open->onClick.AddListener([self, task] {
            if (self) self->OpenSelectedTask(task);
        });
    }
}

// Destroy only requests the removal and the children stay in the list for now. That is why
// counting upwards skips none of them, and why HasCards has to leave out children already marked.
void TaskOperations::ClearContent(const GameObjectRef& content) {
    if (!content) return;
    platform::Transform* t = content->transform();
    for (int i = 0; i < t->childCount(); ++i) platform::Object::Destroy(t->GetChild(i)->gameObject());
}

bool TaskOperations::HasCards(const GameObjectRef& content) {
    if (!content) return false;
    platform::Transform* t = content->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (!t->GetChild(i)->gameObject()->IsDestroyRequested()) return true;
    return false;
}

// Opens the form empty in both modes. CreateTask is kept because SendTask later chooses between
// adding and updating by it.
void TaskOperations::OpenCreateTaskPanel(bool Create) {
    if (Language == "TR") {
        SetText(TaskHeaderText, Create ? "Görev Oluşturma" : "Görev Güncelleme");
        SetText(AddUpdateButtonText, Create ? "Görev Ata" : "Güncelle");
    } else if (Language == "EN") {
        SetText(TaskHeaderText, Create ? "Create Task" : "Update Task");
        SetText(AddUpdateButtonText, Create ? "Assign Task" : "Update");
    }
    CreateTask = Create;
    ClearTextFields();
    SetActive(CreateTaskPanel, true);
    SetActive(TaskListPanel, false);
}

// Resets the body together with the fields, so nothing of a task opened earlier, its id included,
// can be sent with the next one. Both dates start at the present moment, though the fields show
// only the day.
void TaskOperations::ClearTextFields() {
    NewTask = AddUpdateTask();
    SetInput(Description, "");
    // The device clock's time, so the body carries its UTC offset.
    const platform::DateTime now = platform::DateTime::Now();
    NewTask.StartDate = now;
    NewTask.DueDate = now;
    SetInput(StartDate, ShowDate(now));
    SetInput(DueDate, ShowDate(now));
    SetInput(Title, "");
    SetInput(Employees, "");
    AssignedTo.clear();
    assignees_.clear();
    SetText(TaskProcessText, "");
    SetText(TaskStateText, "");
    SetText(TaskTypeText, "");
}

// The form has to be opened first, since opening clears it; the values are copied in afterwards.
// Each value goes to the field and to NewTask, so sending without an edit returns the task's own
// values.
void TaskOperations::OpenSelectedTask(std::shared_ptr<Task> task) {
    OpenCreateTaskPanel(false);
    NewTask.Id = task->Id;
    NewTask.Description = task->Description;
    SetInput(Description, task->Description.value_or(""));
    // A task without a due date goes back without one unless one is typed.
    if (task->DueDate) {
        SetInput(DueDate, ShowDate(*task->DueDate));
        // The body gets the time down to whole seconds, while the field shows just the day. The
        // time of day is kept as long as the user types no other date.
        NewTask.DueDate = ToTheSecond(*task->DueDate);
    } else {
        SetInput(DueDate, "");
        NewTask.DueDate.reset();
    }
    SetInput(StartDate, ShowDate(task->StartDate));
    NewTask.StartDate = ToTheSecond(task->StartDate);
    NewTask.Title = task->Title;
    SetInput(Title, task->Title.value_or(""));
    assignees_.clear();
    if (task->Assigned)
        for (const auto& a : *task->Assigned) AddAssignee(a.Id.value_or(""), a.FullName.value_or(""));
    // Without assignees the ids stay unset, as in a cleared form.
    if (!assignees_.empty()) ShowAssignees();
    SetActive(RemoveLastAssignmentButton, true);
    SetText(TaskProcessText, task->TaskProcessType ? task->TaskProcessType->Title.value_or("") : "");
    NewTask.TaskProcessTypeId = task->TaskProcessTypeId;
    SetText(TaskStateText, task->TaskState ? task->TaskState->Title.value_or("") : "");
    // The id comes from the task's State number and the caption from its TaskState record, so the
    // id is carried over even when the record is absent.
    NewTask.TaskStateId = task->State;
    SetText(TaskTypeText, task->TaskType ? task->TaskType->Title.value_or("") : "");
    NewTask.TaskTypeId = task->TaskTypeId;
}

// Closes whichever picker is open without changing a choice. The task list is not among these, as
// it belongs to the screen and not to the form.
void TaskOperations::CloseAllContents() {
    for (const auto* content : {&TaskTypeContent, &TaskProcessTypesContent, &TaskStateContent, &EmployeeListContent})
        if (platform::GameObject* container = ContainerOf(*content)) container->SetActive(false);
    SetActive(CloseAllContentsButton, false);
}

// The button that closes the pickers follows the picker, so it is visible only while there is
// something to close.
void TaskOperations::ShowPicker(const GameObjectRef& content, bool on) {
    if (platform::GameObject* container = ContainerOf(content)) container->SetActive(on);
    SetActive(CloseAllContentsButton, on);
}

void TaskOperations::GetTaskTypes() { OpenLookup(Lookup::Types); }
void TaskOperations::GetTaskProcessTypes() { OpenLookup(Lookup::ProcessTypes); }
void TaskOperations::GetTaskStates() { OpenLookup(Lookup::States); }

// Cards already present decide whether a request is needed. A load that failed or brought no
// entries leaves no cards, so the next press asks the server again.
void TaskOperations::OpenLookup(Lookup which) {
    const GameObjectRef& content = which == Lookup::Types          ? TaskTypeContent
                                   : which == Lookup::ProcessTypes ? TaskProcessTypesContent
                                                                   : TaskStateContent;
    // Each lookup list is asked for once and kept.
    if (HasCards(content)) {
        ShowPicker(content, true);
        return;
    }
    StartRoutine(LoadLookup(which));
}

// One routine serves the three lookups; they differ in path, message, target content and the
// NewTask member that a press sets. The picker opens only after a reply has arrived, so a failed
// request leaves it closed.
platform::Routine<> TaskOperations::LoadLookup(Lookup which) {
    struct Picker {
        const char* path;
        const char* tr;
        const char* en;
    };
    const Picker picker = which == Lookup::Types
                              ? Picker{ZAV_URL::GET_TASKTYPES, "Görev tipleri yükleniyor", "Loading task types"}
                          : which == Lookup::ProcessTypes
                              ? Picker{ZAV_URL::GET_TASKPROCESSTYPES, "Görev işlemleri yükleniyor",
                                       "Loading task process types"}
                              : Picker{ZAV_URL::GET_TASKSTATES, "Görev durumları yükleniyor", "Loading task states"};
    ShowMessage(picker.tr, picker.en);
    std::string reply = co_await CreateRequest(ZAV_URL::baseURL() + picker.path, "GET");
    if (reply == "ERROR") {
        HideMessage();
        co_return;
    }
    platform::Ref<TaskOperations> self(this);
    // One card per entry: what a press stores and shows.
    auto addCard = [&](const GameObjectRef& content, std::int32_t id, const std::string& title) {
        platform::GameObject* card = NewCard(TaskPrefab, content);
        if (!card) return;
        platform::SetChildText(card, "Title", title);
        platform::Button* button = ChildButton(card, "BackGround");
        if (!button) return;
        // Captures by value, because the listener runs long after this routine and its local
        // variables are gone. A press stores the id for the body, shows the title and closes the
        // picker.
        button->onClick.AddListener([self, which, id, title] {
            if (!self) return;
            TaskOperations& s = *self;
            if (which == Lookup::Types) {
                s.NewTask.TaskTypeId = id;
                SetText(s.TaskTypeText, title);
                s.ShowPicker(s.TaskTypeContent, false);
            } else if (which == Lookup::ProcessTypes) {
                s.NewTask.TaskProcessTypeId = id;
                SetText(s.TaskProcessText, title);
                s.ShowPicker(s.TaskProcessTypesContent, false);
            } else {
                s.NewTask.TaskStateId = id;
                SetText(s.TaskStateText, title);
                s.ShowPicker(s.TaskStateContent, false);
            }
        });
    };
    if (which == Lookup::Types) {
        ShowPicker(TaskTypeContent, true);
        for (const auto& e : ResultList<TaskType>(reply, "task types")) addCard(TaskTypeContent, e.Id, e.Title.value_or(""));
    } else if (which == Lookup::ProcessTypes) {
        ShowPicker(TaskProcessTypesContent, true);
        for (const auto& e : ResultList<TaskProcessType>(reply, "task process types"))
            addCard(TaskProcessTypesContent, e.Id, e.Title.value_or(""));
    } else {
        ShowPicker(TaskStateContent, true);
        for (const auto& e : ResultList<TaskState>(reply, "task states"))
            addCard(TaskStateContent, e.Id, e.Title.value_or(""));
    }
    HideMessage();
}

// Only the space character is removed, inside the text as well as around it: "Ali Can" is searched
// as "AliCan".
void TaskOperations::GetEmployee(const std::string& text) {
    if (text.empty()) return;
    std::string term;
    for (char c : text)
        if (c != ' ') term += c;
    StartRoutine(SearchEmployees(std::move(term)));
}

platform::Routine<> TaskOperations::SearchEmployees(std::string term) {
    ShowMessage("Kullanıcalar aranıyor", "Searching employees");
    std::string reply = co_await CreateRequest(
        ZAV_URL::baseURL() + ZAV_URL::GET_EMPLOYEE + platform::Url::EscapePathSegment(term), "GET");
    // Old hits are cleared after the wait, not before it, so the cards of another search that
    // ended meanwhile go too. They are also cleared when this search failed.
    ClearContent(EmployeeListContent);
    if (reply == "ERROR") {
        HideMessage();
        co_return;
    }
    ShowPicker(EmployeeListContent, true);
    platform::Ref<TaskOperations> self(this);
    for (const auto& hit : ResultList<EmployeeList>(reply, "employee search")) {
        platform::GameObject* card = NewCard(TaskPrefab, EmployeeListContent);
        if (!card) continue;
        const std::string id = hit.Id.value_or("");
        const std::string name = hit.FullName.value_or("");
        platform::SetChildText(card, "Title", name);
        if (platform::Button* button = ChildButton(card, "BackGround"))
            button->onClick.AddListener([self, id, name] {
                if (!self) return;
                // Picking someone who is already assigned changes nothing in the list, but the
                // picker still closes.
                if (self->AddAssignee(id, name)) self->ShowAssignees();
                self->ShowPicker(self->EmployeeListContent, false);
            });
    }
    HideMessage();
}

// The id alone decides what a duplicate is; two people with the same name can both be added. Only
// assignees_ changes here, so callers run ShowAssignees afterwards. The first entry brings the
// remove button back, which RemoveLastAssignment hides.
bool TaskOperations::AddAssignee(const std::string& id, const std::string& name) {
    for (const auto& a : assignees_)
        if (a.first == id) return false;
    if (assignees_.empty()) SetActive(RemoveLastAssignmentButton, true);
    assignees_.emplace_back(id, name);
    return true;
}

// Rebuilds both comma lists from the pairs each time, so names and ids keep the same order and
// length.
void TaskOperations::ShowAssignees() {
    AssignedTo = Joined(assignees_, false);
    NewTask.AssignedTo = Joined(assignees_, true);
    SetInput(Employees, AssignedTo);
}

void TaskOperations::AssignSelf() {
    if (AddAssignee(ZAVConnectionPool::UserID, ZAVConnectionPool::FirstName + " " + ZAVConnectionPool::LastName))
        ShowAssignees();
}

// With three assignees the last one goes and two remain. With one or none the list is emptied and
// the button hides itself, and the ids in the body become an empty text.
void TaskOperations::RemoveLastAssignment() {
    if (assignees_.size() <= 1) {
        SetActive(RemoveLastAssignmentButton, false);
        assignees_.clear();
    } else {
        assignees_.pop_back();
    }
    ShowAssignees();
}

void TaskOperations::SetTaskTitle(const std::string& text) { NewTask.Title = text; }

void TaskOperations::SetTaskDescription(const std::string& text) { NewTask.Description = text; }

void TaskOperations::ConvertToSystemStartDate(const std::string& text) {
    if (auto date = platform::ParseDateTimeExact(Turkish(), text, kDatePattern)) NewTask.StartDate = *date;
}

void TaskOperations::ConvertToSystemDueDate(const std::string& text) {
    if (auto date = platform::ParseDateTimeExact(Turkish(), text, kDatePattern)) NewTask.DueDate = *date;
}

void TaskOperations::AddTask() { StartRoutine(SendTask()); }

platform::Routine<> TaskOperations::SendTask() {
    // Copied before the wait, because opening the form in the other mode meanwhile would change
    // CreateTask and with it the final message.
    const bool creating = CreateTask;
    if (creating) ShowMessage("Görev oluşturuluyor", "Creating task");
    else ShowMessage("Görev güncelleniyor", "Updating task");
    std::string reply = co_await CreateRequest(
        ZAV_URL::baseURL() + (creating ? ZAV_URL::ADD_TASK : ZAV_URL::UPDATE_TASK), NewTask.ToJSON());
    // Saved only when the reply names the stored task: an error envelope, a page that is
    // no reply or a reply without the task's id inside HTTP 200 is a failed send.
    std::string problem = "the request failed";
    const bool saved = reply != "ERROR" && ReplyEnvelope::WrittenValue(reply, &problem).has_value();
    if (!saved) platform::Log::Warning("task not saved: " + problem);
    if (!saved) ShowMessage("Görev kaydedilemedi", "The task could not be saved");
    else if (creating) ShowMessage("Görev oluşturuldu", "Successfully created task");
    co_await platform::WaitForSeconds{kMessageSeconds};
    // Hidden before the list is opened again, because that load shows its own message on the same
    // panel and hiding it afterwards could remove that one.
    HideMessage();
    // A failed send keeps the form as it was, ready to be sent again.
    if (saved) OpenTaskListPanel();
}

void TaskOperations::GetTask(const std::string& id) { StartRoutine(FetchTask(id)); }

// The id is escaped, so a slash or a space in it stays within the last part of the path.
platform::Routine<> TaskOperations::FetchTask(std::string id) {
    std::string reply = co_await CreateRequest(
        ZAV_URL::baseURL() + ZAV_URL::GET_TASK + "/" + platform::Url::EscapePathSegment(id), "GET");
    platform::Log::Info(reply);
}
