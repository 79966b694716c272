/*
 * Opens one project as a chain of routines that ends in a new selection. OpenProjectDelay puts up
 * the loading panel and starts DelayThenOpen, which waits briefly and then awaits OpenProject.
 * OpenProject fetches the detail, awaits one of two address steps chosen by the store's User
 * state, and only then writes the shared store state and switches the panels. A failed detail, or
 * a failed address request in the staff form, goes through ShowFailure and leaves that state
 * alone.
 */
#include "projects/ProjectOperationScript.h"

#include "app/PanelHandler.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "projects/HomeScreen.h"
#include "projects/ProjectOperations.h"
#include "projects/Repository.h"
#include "projects/RoomCards.h"
#include "platform/ui/ChildText.h"

using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

void ProjectOperationScript::Start() {
    // A reference that is already set is kept. OpenProject repeats the lookup, since the object
    // may not be found yet at this point.
    if (!Repository) Repository = platform::GameObject::Find("Repository");
}

void ProjectOperationScript::SetLoadingText(const std::string& turkish, const std::string& english) {
    if (!ProjectLoadingPanel) return;
    // An unset language counts as Turkish here. "TR" gives the Turkish text and anything else,
    // such as "EN", the English one.
    const std::string lang = home::Language();
    platform::SetChildText(ProjectLoadingPanel.get(), "ProjectLoadingText", lang.empty() || lang == "TR" ? turkish : english);
}

void ProjectOperationScript::OpenProjectDelay(platform::GameObject* projectCard,
                                              std::shared_ptr<ZAV::Data::ProjectDTO> projectDto) {
    // OpenProject reads the record without a test of its own, so null has to be stopped here,
    // before the loading panel goes up.
    if (!projectDto) return;
    if (ProjectLoadingPanel) ProjectLoadingPanel->SetActive(true);
    SetLoadingText("Proje Yükleniyor", "Loading Project");
    // The card goes along as a Ref because it may be destroyed during the wait; the record is kept
    // alive by its shared_ptr.
    StartRoutine(DelayThenOpen(platform::Ref<platform::GameObject>(projectCard), std::move(projectDto)));
}

platform::Routine<> ProjectOperationScript::DelayThenOpen(platform::Ref<platform::GameObject> projectCard,
                                                          std::shared_ptr<ZAV::Data::ProjectDTO> projectDto) {
    // Leaves time for the panel that was just switched on to be drawn before the request starts.
    co_await platform::WaitForSeconds{0.1f};
    co_await OpenProject(std::move(projectCard), std::move(projectDto));
}

// Callers await this, so they resume only after the message has stood for two seconds and the
// panel is hidden again.
platform::Routine<> ProjectOperationScript::ShowFailure() {
    if (ProjectLoadingPanel) ProjectLoadingPanel->SetActive(true);
    SetLoadingText("Proje yüklenirken bir hata oluştu", "Loading Project failed.");
    co_await platform::WaitForSeconds{2.f};
    if (ProjectLoadingPanel) ProjectLoadingPanel->SetActive(false);
}

// Only the success of the request matters; the address in the reply is not read. On failure the
// false reaches OpenProject after ShowFailure has finished.
platform::Routine<bool> ProjectOperationScript::GetSelectedProjectAddress(std::int32_t customerAddressId) {
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CUSTOMERADRESS_GET +
                                                    std::to_string(customerAddressId));
    co_await request;
    if (request->Error().empty()) co_return true;
    platform::Log::Info("request error: " + request->Error());
    co_await ShowFailure();
    co_return false;
}

platform::Routine<bool> ProjectOperationScript::GetSelectedProjectAddressUser(std::int32_t customerAddressId) {
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::CUSTOMERADRESS_GET +
                                                    std::to_string(customerAddressId));
    co_await request;
    // A failure is only logged. The result is true either way, so the caller can treat both forms
    // alike.
    if (!request->Error().empty()) platform::Log::Info("request error: " + request->Error());
    co_return true;
}

// Needs a non-null projectDto; the card may be gone. The record is both read and updated, and it
// is the same object the card's listener holds.
platform::Routine<> ProjectOperationScript::OpenProject(platform::Ref<platform::GameObject> projectCard,
                                                        std::shared_ptr<ZAV::Data::ProjectDTO> projectDto) {
    if (!Repository) Repository = platform::GameObject::Find("Repository");
    if (projectCard) home::Tint(projectCard.get());
    auto request = ZAVConnectionPool::AuthorisedGet(ZAV_URL::baseURL() + ZAV_URL::GET_PROJECT_BY_ID +
                                                    "?Id=" + std::to_string(projectDto->Id));
    co_await request;
    // Collects the reason from either stage: the request itself or the reading of the reply.
    // request->Error() stays as it was, which is how the two are told apart when logging.
    std::string error = request->Error();
    std::optional<ZAV::Data::Project> detail;
    if (error.empty()) {
        // A detail of many rooms is read a slice of rooms per frame.
        auto read = co_await ReplyEnvelope::ResultRecordOverFrames(request->Text(), "CustomerRooms",
                                                                   &ZAV::Data::Project::CustomerRooms);
        detail = std::move(read.record);
        error = std::move(read.error);
    }
    // Reached for a failed request and for an unreadable reply alike. Nothing in the store has
    // been written up to here.
    if (!detail) {
        if (!request->Error().empty()) platform::Log::Info("request error: " + error);
        else platform::Log::Warning("project detail not read: " + error);
        co_await ShowFailure();
        co_return;
    }
    // A detail without a room list is treated like one with no rooms.
    std::vector<ZAV::Data::CustomerRoomDTO> rooms = detail->CustomerRooms.value_or(std::vector<ZAV::Data::CustomerRoomDTO>());

    ::Repository* store = Repository ? Repository->GetComponent<::Repository>() : ::Repository::Find();
    bool addressOk = false;
    // Without a store the user kind is unknown and the stricter staff form runs.
    if (store && store->State().User)
        addressOk = co_await GetSelectedProjectAddressUser(detail->CustomerAddressId);
    else
        addressOk = co_await GetSelectedProjectAddress(detail->CustomerAddressId);
    if (!addressOk) co_return;
    // The store may have been missing before the address step, which spans several frames, so it
    // is looked for once more.
    if (!store) store = ::Repository::Find();
    if (!store) co_return;

    // Every step succeeded: project, room and design become the selection together.
    auto selected = std::make_shared<ZAV::Data::ProjectVM>();
    // Names and customer come from the card's record, address and rooms from the fetched detail.
    selected->Id = projectDto->Id;
    selected->CustomerId = projectDto->CustomerId;
    selected->CustomerAddressId = detail->CustomerAddressId;
    selected->CustomerName = projectDto->CustomerName;
    selected->ProjectName = projectDto->ProjectName;
    selected->CustomerRooms = rooms;
    projectDto->CustomerRooms = rooms;
    projectDto->CustomerAddressId = detail->CustomerAddressId;
    auto& state = store->State();
    // GetProjects fills the store's list with copies of the card records, so the change to
    // projectDto does not reach it. The entry with the same id gets the same rooms and address.
    if (state.Projects)
        for (auto& entry : *state.Projects)
            if (entry.Id == projectDto->Id) {
                entry.CustomerRooms = rooms;
                entry.CustomerAddressId = detail->CustomerAddressId;
            }
    state.SelectedProject = selected;
    // The selected room is a separate copy of the first one; later changes to it do not show in
    // the project's room list.
    state.SelectedRoom = rooms.empty() ? nullptr : std::make_shared<ZAV::Data::CustomerRoomDTO>(rooms.front());
    // Null comes out in three cases: no rooms, a first room without a design list, or an empty
    // list. With rooms A and B where only B has designs, no design is selected.
    const auto* designs = rooms.empty() ? nullptr : &rooms.front().RoomDesigns;
    state.SelectedDesign = designs && *designs && !(*designs)->empty()
                               ? std::make_shared<ZAV::Data::RoomDesignDTO>((*designs)->front())
                               : nullptr;
    state.ARMode = false;

    // The rooms panel shows the project's rooms; the designer opens from a design.
    if (ProjectLoadingPanel) ProjectLoadingPanel->SetActive(false);
    PanelHandler* panels = home::Panels();
    if (!panels) co_return;
    panels->ClearProjectsPanel();
    panels->ClearProjectDetailsPanel();
    platform::AssetCache::CollectGarbage();
    panels->CloseAllProjectsPanel();
    panels->CloseProjectPanel();
    panels->CloseRoomDesignPanel();
    panels->OpenRoomsPanel();
    // Must come before GenerateRoomCards, so that cards of an earlier project are cleared and the
    // new ones are not.
    panels->ClearRoomsPanel();
    home::SetTextOf("SelectedCustomerName", selected->CustomerName.value_or(""));
    home::SetTextOf("SelectedProjectName", WithoutProjectPrefix(selected->ProjectName.value_or("")));
    if (RoomCardGenerator* generator = RoomCardGenerator::Find()) generator->GenerateRoomCards(rooms);
    // Set in both directions, so a warning left from an empty project goes away for one that has
    // rooms.
    if (panels->RoomPanelWarning) panels->RoomPanelWarning->SetActive(rooms.empty());
}
