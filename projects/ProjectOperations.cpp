/*
 * Talks to the backend about projects, addresses and customers and carries the results into the
 * store and the panels. A method typically sends a request, awaits it, checks the transport error,
 * then reads the reply envelope, and returns early when a step fails. GetProjects keeps the raw
 * list reply in ProjectList, which GetAllDetailProjects reuses instead of asking again; the
 * methods that create projects drop it so the next reading is fresh. Long replies are read over
 * several frames. Lists end up in two places: as copies in the store's Projects and as shared
 * records behind the cards.
 */
#include "projects/ProjectOperations.h"

#include <map>

#include "app/LoadingAndError.h"
#include "app/LoginScript.h"
#include "app/PanelHandler.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/culture/Regex.h"
#include "platform/json/RecordJson.h"
#include "projects/HomeScreen.h"
#include "projects/ProjectCards.h"
#include "projects/Repository.h"

using Assets::HOQIntegration::DataModel::ProjectSummary;
using Assets::HOQIntegration::DataModel::ProjectSummaryDTO;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

// Takes out every occurrence, not just a leading one, and starts again from the front after each
// cut. "Quarlin_Quarlin_Villa" gives "Villa", and "QuarQuarlin_lin_X" first becomes "Quarlin_X"
// and then "X". A name without the prefix comes back unchanged.
std::string WithoutProjectPrefix(std::string_view name) {
    static constexpr std::string_view kPrefix = "Quarlin_";
    std::string out(name);
    for (auto at = out.find(kPrefix); at != std::string::npos; at = out.find(kPrefix)) out.erase(at, kPrefix.size());
    return out;
}

namespace {

void LogRequestError(const std::string& error) { platform::Log::Info("request error: " + error); }

void ReleaseAssets() {
    platform::AssetCache::Get().UnloadUnusedAssets();
    platform::AssetCache::CollectGarbage();
}

// "Result" of a finished request as T; nullopt (with the reason) when the request
// failed, the reply is no envelope, or the result does not fit.
template <class T>
std::optional<T> ResultOf(const platform::WebRequest& request, std::string& error) {
    // A non-empty transport error is not needed to fail here: error is also how a caller learns
    // that the envelope or its result could not be read.
    auto reply = ReplyEnvelope::FromRequest(request, &error);
    if (!reply) return std::nullopt;
    return reply->template ResultAs<T>(&error);
}

// The summaries of a list reply as list records, a share per frame (a 16 MiB list takes
// some 50 ms in all); nullopt when one does not fit.
platform::Routine<std::optional<std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>>>> ListRecordsOverFrames(
    std::vector<ProjectSummary> summaries) {
    constexpr std::size_t kPerFrame = 4096;
    std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>> list;
    list.reserve(summaries.size());
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        // No pause before the first record; 10000 summaries pause at 4096 and 8192.
        if (i && i % kPerFrame == 0) co_await platform::WaitForNextFrame{};
        auto record = ZAV::Mapper::ProjectDetailCardMapper::MapToProjectDetailDTO(summaries[i]);
        // One summary without a usable id discards the records made so far, so the caller sees
        // either the complete list or none.
        if (!record) co_return std::nullopt;
        list.push_back(std::make_shared<ZAV::Data::ProjectDTO>(std::move(*record)));
    }
    co_return list;
}

// Leaves LoadingMessage as it is, whereas GetCustomerByCustomerID and GetByProjectID set their own
// first.
void ShowLoadingWithCurrentMessage() {
    LoadingAndError* overlay = home::Overlay();
    if (!overlay) return;
    overlay->gameObject()->SetActive(true);
    overlay->LoadingPanelActive();
}

}  // namespace

// Reads and converts the whole reply before anything visible changes. Only when every record is
// ready are the old cards cleared, the reply kept, the store filled and the new cards started.
platform::Routine<> ProjectOperations::GetProjects() {
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::PROJECT_LIST_SUMMARY);
    co_await request;
    std::string error = request->Error();
    // Stays nullopt when the request fails, the reply cannot be read or an id is bad. An empty but
    // valid list is a value and counts as success.
    std::optional<std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>>> list;
    if (error.empty()) {
        // Read a slice per frame: a long list does not stop the screen.
        auto summaries = co_await ReplyEnvelope::ResultListOverFrames<ProjectSummary>(request->Text());
        if (summaries.list) {
            list = co_await ListRecordsOverFrames(std::move(*summaries.list));
            if (!list) error = "a project id is not a whole number";
        } else {
            error = summaries.error;
        }
    }
    if (!list) {
        // The cards, the store's list and the kept reply stay as they were.
        home::ShowError(home::Language() == "TR" ? "Projeler listelenirken hata oluştu." : "An error occurred");
        // error may come from three stages; a transport failure is logged as information, a reply
        // that arrived but could not be used as a warning.
        if (!request->Error().empty()) LogRequestError(error);
        else platform::Log::Warning("project list reply not read: " + error);
        ReleaseAssets();
        co_return;
    }
    PanelHandler* panels = home::Panels();
    if (panels) {
        // The warning goes up first and is taken down below only if the list has entries, so an
        // empty list leaves it standing.
        panels->OpenProjectPanelWarning();
        panels->ClearProjectsPanel();
        panels->ClearProjectDetailsPanel();
    }
    // Set only after the reply has been read successfully as summaries, so a bad reply is never
    // kept for GetAllDetailProjects.
    ProjectList = request->Text();
    if (!list->empty() && panels) panels->CloseProjectPanelWarning();
    if (Repository* store = Repository::Find()) {
        // The store gets copies while the cards share the originals. The copying must happen
        // before the list is moved into GenerateProjectUIElement below.
        std::vector<ZAV::Data::ProjectDTO> records;
        for (const auto& record : *list) records.push_back(*record);
        store->State().Projects = std::move(records);
    }
    if (LoadingAndError* overlay = home::Overlay()) overlay->DeActiveAll();
    GenerateProjectUIElement(std::move(*list));
    request.reset();
    ReleaseAssets();
}

void ProjectOperations::GenerateProjectUIElement(std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>> list) {
    // The routine is started on the generator, not on this object, because it works with that
    // component's prefab and root. Without a generator the list is dropped and no card is made.
    if (ProjectCardGenerator* generator = ProjectCardGenerator::Find())
        generator->StartRoutine(generator->GenerateProjectCards(std::move(list)));
}

// Builds the all-projects table from two readings of the same list: once as projects, once as
// summaries, joined by id. With a kept reply both readings use its text and no request is sent.
// Otherwise the list is fetched once for each reading.
platform::Routine<> ProjectOperations::GetAllDetailProjects() {
    const std::string url = ZAV_URL::baseURL() + ZAV_URL::PROJECT_LIST_SUMMARY;
    std::string projectsText;
    std::string summariesText;
    bool summariesRead = true;
    if (ProjectList) {
        ShowLoadingWithCurrentMessage();
        // Nothing is fetched on this path; the wait keeps the loading message on screen for a
        // second.
        co_await platform::WaitForSeconds{1.f};
        projectsText = *ProjectList;
        summariesText = projectsText;
    } else {
        auto first = ZAVConnectionPool::AuthorisedGet(url);
        ShowLoadingWithCurrentMessage();
        co_await first;
        if (!first->Error().empty()) {
            home::ShowError("Projeleri çekerken hata oluştu.");
            co_return;
        }
        projectsText = first->Text();
    }
    PanelHandler* panels = home::Panels();
    if (panels) panels->ClearProjectDetailsPanel();
    std::string error;
    auto projectsRead = co_await ReplyEnvelope::ResultListOverFrames<std::shared_ptr<ZAV::Data::Project>>(projectsText);
    auto& projects = projectsRead.list;
    error = projectsRead.error;
    // The old detail cards are already cleared here, so a failure leaves the table empty with the
    // error shown.
    if (!projects) {
        home::ShowError("Projeleri çekerken hata oluştu.");
        platform::Log::Warning("project list reply not read: " + error);
        co_return;
    }
    // summariesText is still empty only when the list was just fetched. With no projects there is
    // nothing to join, and the second request is saved.
    if (!projects->empty() && summariesText.empty()) {
        // The summaries come from a second read of the same list.
        auto second = ZAVConnectionPool::AuthorisedGet(url);
        co_await second;
        if (!second->Error().empty()) {
            LogRequestError(second->Error());
            // Without the second reply no cards are made at all. The panel still opens at the end,
            // but without new cards.
            summariesRead = false;
        } else {
            summariesText = second->Text();
        }
    }
    std::vector<std::shared_ptr<ProjectSummaryDTO>> cards;
    if (!projects->empty() && summariesRead) {
        // This local result hides the outer flag of the same name inside the block.
        auto summariesRead = co_await ReplyEnvelope::ResultListOverFrames<ProjectSummary>(summariesText);
        const auto& summaries = summariesRead.list;
        // Keyed by the summary id read as a number, so "7" meets project 7. emplace keeps the
        // first of two summaries with the same id, and one without a readable id is left out. The
        // pointers lead into summariesRead, so the map must not outlive this block.
        std::map<std::int32_t, const ProjectSummary*> byId;
        // If the summaries cannot be read the map stays empty, and each project still gets a card,
        // just without customer, owner and creation time. This differs from a failed second
        // request, which gives no cards.
        if (summaries)
            for (const auto& summary : *summaries)
                if (auto id = home::ParseWholeNumber(summary.Id.value_or("")))
                    byId.emplace(*id, &summary);
        for (const auto& project : *projects) {
            // The list is read as pointers, and an entry may be null.
            if (!project) continue;
            auto found = byId.find(project->Id);
            const ProjectSummary* summary = found == byId.end() ? nullptr : found->second;
            cards.push_back(std::make_shared<ProjectSummaryDTO>(
                ZAV::Mapper::ProjectDetailCardMapper::MapToProjectDetailDTO(*project, summary)));
        }
    }
    if (!cards.empty()) GenerateProjectDetailUIElement(std::move(cards));
    if (LoadingAndError* overlay = home::Overlay()) overlay->DeActiveAll();
    // The panel is shown last, after its cards are made and the overlay is down.
    if (panels && panels->AllProjectsPanel) panels->AllProjectsPanel->SetActive(true);
}

void ProjectOperations::GenerateProjectDetailUIElement(std::vector<std::shared_ptr<ProjectSummaryDTO>> list) {
    // GetAllDetailProjects switches the panel on only after this call, so it may still be off now.
    // The handler's own reference serves when the lookup by path finds nothing.
    platform::GameObject* panel = platform::GameObject::Find("RepoCanvas/AllProjectsPanel");
    if (!panel) {
        if (PanelHandler* panels = home::Panels()) panel = panels->AllProjectsPanel.get();
    }
    if (auto* generator = panel ? panel->GetComponent<ProjectDetailCardGenerator>() : nullptr)
        generator->GenerateProjectCards(std::move(list));
}

// Tries twice at most. The same body is sent again straight after a failure, and the second
// attempt's error replaces the first, so one success out of two closes the panel. Only the
// transport error is looked at; the reply body is not read.
platform::Routine<> ProjectOperations::ForgetPassword(std::string email) {
    const std::string url = ZAV_URL::baseURL() + ZAV_URL::FORGOTPASSWORD;
    Assets::HOQIntegration::DataModel::ForgotPasswordDTO record;
    record.Email = email;
    const std::string body = record.ToJSON();
    auto first = ZAVConnectionPool::GenerateJsonRequest(url, body, "POST");
    co_await first;
    std::string error = first->Error();
    if (!error.empty()) {
        auto second = ZAVConnectionPool::GenerateJsonRequest(url, body, "POST");
        co_await second;
        error = second->Error();
    }
    if (!error.empty()) {
        home::SetTextOf("ErrorPasswordRecovery", error);
    } else if (PanelHandler* panels = home::Panels()) {
        panels->CloseForgetPasswordPanel();
    }
}

// Accepts exactly eleven digits starting with 0: "01234567890" passes, while "1234567890", a
// number with spaces or one starting with "+" does not. The pattern is static and built once.
bool ProjectOperations::IsValidPhone(std::string_view phone) {
    static const platform::Regex pattern(R"(^(0(\d{10}))$)");
    return pattern.IsMatch(phone);
}

bool ProjectOperations::IsValidMail(std::string_view mail) {
    static const platform::Regex pattern(R"(^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$)");
    return pattern.IsMatch(mail);
}

// Sends customer, address and project in a single request, unlike CreateCustomerAddressThenProject
// with its separate calls. Staff input is checked first; an end user's goes out as typed. The
// selection changes only after the reply names the new project.
platform::Routine<> ProjectOperations::AddQuickProject() {
    LoginScript* login = home::Login();
    Assets::HOQIntegration::DataModel::AddQuickProject record;
    const std::string customerName = login ? home::InputText(login->CustomerNameInputField.get()) : std::string();
    std::string phone = login ? home::InputText(login->CustomerPhoneInputField.get()) : std::string();
    if (phone.empty()) phone = "01234567890";
    const std::string mail = login ? home::InputText(login->CustomerMailInputField.get()) : std::string();
    // The stored name carries the prefix; WithoutProjectPrefix removes it again wherever the name
    // is displayed.
    const std::string projectName = "Quarlin_" + home::InputTextOf("ProjectName");
    record.CustomerName = customerName;
    record.CustomerPhone = phone;
    record.CustomerMail = mail;
    record.ProjectName = projectName;
    record.Address = login ? home::InputText(login->CustomerAddressField.get()) : std::string();

    const bool endUser = ZAVConnectionPool::UserType == "User";
    if (!endUser) {
        home::SetTextOf("ProjectErrorMessages", "");
        const std::string lang = home::Language();
        std::string message;
        // A flag of its own is needed because the message can be empty: with a language other than
        // "TR" or "EN" the form still stops, but without text.
        bool bad = false;
        // The mail is checked first, so when both fields are wrong only the mail message appears.
        if (!IsValidMail(mail)) {
            bad = true;
            message = lang == "TR" ? "Geçersiz mail adresi" : lang == "EN" ? "Invalid mail address" : "";
        } else if (!IsValidPhone(phone)) {
            bad = true;
            message = lang == "TR" ? "Geçersiz telefon numarası" : lang == "EN" ? "Invalid phone number" : "";
        }
        if (bad) {
            home::ShowError("");
            home::SetTextOf("ProjectErrorMessages", message);
            co_return;
        }
    }

    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::ADD_QUICK_PROJECT, record.ToJSON(), "POST");
    co_await request;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    // Made only when the reply names the stored project: a refusal, a page that is no
    // reply or a record without an id inside HTTP 200 leaves the form as it is.
    std::string error;
    auto project = ReplyEnvelope::CreatedRecord<ZAV::Data::Project>(*request, &error);
    if (!project) {
        platform::Log::Warning("quick project not made: " + error);
        co_return;
    }
    ProjectList.reset();  // the kept list reply lacks the new project
    platform::Log::Info("Created..");
    // Ids come from the backend's reply, the names from what was typed. CustomerId is filled only
    // for staff.
    auto selected = std::make_shared<ZAV::Data::ProjectVM>();
    selected->Id = project->Id;
    selected->CustomerAddressId = project->CustomerAddressId;
    if (!endUser) selected->CustomerId = project->CustomerId;
    selected->CustomerName = customerName;
    selected->ProjectName = projectName;
    PanelHandler* panels = home::Panels();
    if (panels) panels->CloseCreateProjectPanel();
    if (Repository* store = Repository::Find()) {
        auto& state = store->State();
        state.SelectedProject = selected;
        // A new project has no room or design yet: none of an earlier one may stay selected.
        state.SelectedRoom.reset();
        state.SelectedDesign.reset();
    }
    // Without panels the selection is already stored and there is nothing left to show.
    if (!panels) co_return;
    // An end user goes straight on to creating a room; staff get the rooms panel of the new
    // project.
    if (endUser) {
        panels->RoomCreate();
        co_return;
    }
    panels->OpenRoomsPanel();
    panels->CloseProjectPanel();
    panels->ClearRoomsPanel();
    panels->MakeProjectsUnselected();
    home::SetTextOf("SelectedCustomerName", customerName);
    home::SetTextOf("SelectedProjectName", WithoutProjectPrefix(projectName));
    // Always on here, since the project was made a moment ago and has no rooms.
    if (panels->RoomPanelWarning) panels->RoomPanelWarning->SetActive(true);
}

platform::Routine<> ProjectOperations::CreateCustomerAddress() {
    ZAV::Data::CustomerAddress address;
    address.Address1 = home::InputTextOf("Address1");
    address.CustomerId = ZAVConnectionPool::UserID;
    address.CityId = 1;
    address.CityCountyId = 1;
    address.AddressTitle = home::InputTextOf("AddressTitle");
    address.Phone = home::InputTextOf("CustomerTel");
    // The mail address travels in the notes field, as it does in CreateCustomerAddressThenProject.
    address.Notes = home::InputTextOf("CustomerMail");
    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::CUSTOMERADRESS_CREATE, address.ToJSON(), "POST");
    co_await request;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    std::string error;
    // The record is read only to find out whether the address was made; nothing from it is kept.
    if (!ReplyEnvelope::CreatedRecord<ZAV::Data::CustomerAddressDTO>(*request, &error))
        platform::Log::Warning("address not made: " + error);
}

// Only description and name come from the form; code, status and address are constants. Success
// changes neither selection nor panels, so a caller has to refresh the list itself.
platform::Routine<> ProjectOperations::CreateProject() {
    ZAV::Data::Project project;
    project.ProjectCode = "31231231";
    project.ProjectDescription = home::InputTextOf("ProjectDescription");
    project.ProjectName = "Quarlin_" + home::InputTextOf("ProjectName");
    project.ProjectStatusId = 1;
    project.CustomerId = ZAVConnectionPool::UserID;
    project.CustomerAddressId = 12;
    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::PROJECT_CREATE, project.ToJSON(), "POST");
    co_await request;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    // Dropped before the reply is read: once the request has gone through, the project may be
    // stored even if the record below cannot be read.
    ProjectList.reset();  // the kept list reply may lack the new project
    std::string error;
    if (!ReplyEnvelope::CreatedRecord<ZAV::Data::Project>(*request, &error)) platform::Log::Warning("project not made: " + error);
}

// Runs four steps in order: check the input, create the address, create the project under it, then
// fetch the full list again. A failed step ends the method, and what earlier steps created on the
// backend stays. Store and cards are replaced only after the new list has been read.
platform::Routine<> ProjectOperations::CreateCustomerAddressThenProject() {
    LoginScript* login = home::Login();
    const std::string projectName = home::InputTextOf("ProjectName");
    const std::string address1 = home::InputTextOf("Address1");
    std::string phone = login ? home::InputText(login->CustomerPhoneInputField.get()) : home::InputTextOf("CustomerTel");
    if (phone.empty()) phone = "01234567890";
    const std::string mail = login ? home::InputText(login->CustomerMailInputField.get()) : home::InputTextOf("CustomerMail");
    const std::string lang = home::Language();
    home::SetTextOf("ProjectErrorMessages", "");
    // Having a value means stop, even if the text is empty. For a language other than "TR" or "EN"
    // the value is "", and the method still returns.
    std::optional<std::string> message;
    if (!IsValidMail(mail)) message = lang == "TR" ? "Geçersiz mail adresi" : lang == "EN" ? "Invalid mail address" : "";
    else if (!IsValidPhone(phone))
        message = lang == "TR" ? "Geçersiz telefon numarası" : lang == "EN" ? "Invalid phone number" : "";
    if (message) {
        home::ShowError("");
        home::SetTextOf("ProjectErrorMessages", *message);
        co_return;
    }

    ZAV::Data::CustomerAddress address;
    address.Address1 = address1;
    address.CustomerId = ZAVConnectionPool::UserID;
    address.CityId = 1;
    address.CityCountyId = 1;
    // For address "Park 5" and project "Villa" the title reads "Park 5-PN-Quarlin_Villa".
    address.AddressTitle = address1 + "-PN-" + "Quarlin_" + projectName;
    address.Phone = phone;
    address.Notes = mail;
    const std::string base = ZAV_URL::baseURL();
    auto addressRequest = ZAVConnectionPool::GenerateJsonRequest(base + ZAV_URL::CUSTOMERADRESS_CREATE, address.ToJSON(), "POST");
    co_await addressRequest;
    if (!addressRequest->Error().empty()) {
        LogRequestError(addressRequest->Error());
        co_return;
    }
    std::string error;
    auto created = ReplyEnvelope::CreatedRecord<ZAV::Data::CustomerAddressDTO>(*addressRequest, &error);
    if (!created) {
        // No project goes out on an address the backend did not store.
        platform::Log::Warning("address not made: " + error);
        co_return;
    }

    ZAV::Data::Project project;
    project.ProjectCode = "31231231";
    project.ProjectDescription = home::InputTextOf("CustomerName");
    project.ProjectName = "Quarlin_" + projectName;
    project.ProjectStatusId = 1;
    project.CustomerId = ZAVConnectionPool::UserID;
    // The project belongs to the address just made.
    project.CustomerAddressId = created->Id;
    auto projectRequest = ZAVConnectionPool::GenerateJsonRequest(base + ZAV_URL::PROJECT_CREATE, project.ToJSON(), "POST");
    co_await projectRequest;
    if (!projectRequest->Error().empty()) {
        LogRequestError(projectRequest->Error());
        co_return;
    }
    ProjectList.reset();  // the kept list reply may lack the new project
    // Needed later for the selection: the list alone would not tell which of its entries is the
    // new project.
    auto createdProject = ReplyEnvelope::CreatedRecord<ZAV::Data::Project>(*projectRequest, &error);
    if (!createdProject) {
        platform::Log::Warning("project not made: " + error);
        co_return;
    }

    // Fetches PROJECT_LIST, not the summary list that GetProjects keeps, so ProjectList stays
    // empty and the next all-projects view asks the backend again.
    auto listRequest = ZAVConnectionPool::AuthorisedGet(base + ZAV_URL::PROJECT_LIST);
    co_await listRequest;
    if (!listRequest->Error().empty()) {
        LogRequestError(listRequest->Error());
        co_return;
    }
    auto projectsRead = co_await ReplyEnvelope::ResultListOverFrames<ZAV::Data::Project>(listRequest->Text());
    auto& projects = projectsRead.list;
    error = projectsRead.error;
    if (!projects) {
        platform::Log::Warning("project list reply not read: " + error);
        co_return;
    }
    std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>> cards;
    std::vector<ZAV::Data::ProjectDTO> records;
    for (const auto& p : *projects) {
        // No summaries are at hand, so the customer name becomes the project code and the store
        // name the fixed text from MapToProjectDTO.
        records.push_back(ZAV::Mapper::ProjectCardMapper::MapToProjectDTO(p, nullptr));
        // Each card gets its own copy, which stays valid when records is moved into the store
        // below.
        cards.push_back(std::make_shared<ZAV::Data::ProjectDTO>(records.back()));
    }
    Repository* store = Repository::Find();
    if (store) store->State().Projects = std::move(records);
    PanelHandler* panels = home::Panels();
    // Must come before the new cards are started, or old and new ones would stand together.
    if (panels) panels->ClearProjectsPanel();
    GenerateProjectUIElement(std::move(cards));
    if (store) {
        auto selected = std::make_shared<ZAV::Data::ProjectVM>();
        selected->Id = createdProject->Id;
        selected->CustomerAddressId = createdProject->CustomerAddressId;
        selected->CustomerId = createdProject->CustomerId;
        selected->ProjectName = createdProject->ProjectName;
        auto& state = store->State();
        state.SelectedProject = selected;
        // The new project has no room or design, so those of an earlier project must not stay
        // selected beside it.
        state.SelectedRoom.reset();
        state.SelectedDesign.reset();
    }
    if (panels) panels->OpenRoomsPanel();
}

platform::Routine<> ProjectOperations::GetCustomers() {
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CUSTOMER_LIST);
    co_await request;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    std::string error;
    // The customers are only written to the log. A reply that cannot be read is passed over
    // without an entry.
    if (auto customers = ResultOf<std::vector<ZAV::Data::Customer>>(*request, error))
        platform::Log::Info(": " + platform::json::ToText(*customers));
}

// Callers must tell three results apart. A failed request gives an empty Customer, an unreadable
// list or an unknown id gives null, and a match gives that customer. The whole list is fetched and
// searched here, and the id is compared as it stands: "07" does not match "7".
platform::Routine<std::shared_ptr<ZAV::Data::Customer>> ProjectOperations::GetCustomerByCustomerID(std::string id) {
    if (LoadingAndError* overlay = home::Overlay()) {
        overlay->LoadingMessage = "Yükleniyor..";
        overlay->gameObject()->SetActive(true);
        overlay->LoadingPanelActive();
    }
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CUSTOMER_LIST);
    co_await request;
    // The overlay is looked up again instead of reusing the earlier pointer, because it may have
    // gone while the request ran. It comes down before the error check, so a failure does not
    // leave it up.
    if (LoadingAndError* overlay = home::Overlay()) overlay->DeActiveAll();
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return std::make_shared<ZAV::Data::Customer>();
    }
    std::string error;
    auto customers = ResultOf<std::vector<ZAV::Data::Customer>>(*request, error);
    if (customers)
        for (auto& customer : *customers)
            if (customer.Id == id) co_return std::make_shared<ZAV::Data::Customer>(std::move(customer));
    co_return nullptr;
}

// Unlike GetCustomerByCustomerID this never gives null: a failed request and an unreadable reply
// both yield a default Project, so a caller has to look at its fields to notice.
platform::Routine<std::shared_ptr<ZAV::Data::Project>> ProjectOperations::GetByProjectID(std::int32_t id) {
    if (LoadingAndError* overlay = home::Overlay()) {
        overlay->LoadingMessage = "Projeler Yükleniyor..";
        overlay->gameObject()->SetActive(true);
        overlay->LoadingPanelActive();
    }
    auto request =
        ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::GET_PROJECT_BY_ID + "?Id=" + std::to_string(id));
    co_await request;
    if (LoadingAndError* overlay = home::Overlay()) overlay->DeActiveAll();
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return std::make_shared<ZAV::Data::Project>();
    }
    auto read = co_await ReplyEnvelope::ResultRecordOverFrames(request->Text(), "CustomerRooms",
                                                               &ZAV::Data::Project::CustomerRooms);
    // The reason for an unreadable reply in read.error is not logged here.
    co_return std::make_shared<ZAV::Data::Project>(read.record ? std::move(*read.record) : ZAV::Data::Project());
}
