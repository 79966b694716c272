// The room and design requests of the store's operation components.
#include <random>

#include "app/ListWidgets.h"
#include "app/PanelHandler.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/json/RecordJson.h"
#include "projects/HomeScreen.h"
#include "projects/PreProcessor.h"
#include "projects/Repository.h"
#include "projects/RoomCards.h"
#include "platform/ui/ChildText.h"

using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

void LogRequestError(const std::string& error) { platform::Log::Info("request error: " + error); }

}  // namespace

// Sends the room described by the form, or a fixed "Salon" of type 1 when state.User is set. While
// a request is running, further calls are ignored, so a double tap does not make two rooms.
// Without a selected project, the project and address ids are sent as 0.
void RoomRepository::AddNewRoom(platform::GameObject*) {
    if (addingRoom_.IsRunning()) return;
    auto& state = State();
    ZAV::Data::AddRoomViewModel room;
    room.ProjectId = state.SelectedProject ? state.SelectedProject->Id : 0;
    if (state.User) {
        room.RoomTypeId = 1;
        room.Description = "Salon";
    } else {
        platform::GameObject* picker = platform::GameObject::Find("NewRoomTypeCombobox");
        auto* list = picker ? picker->GetComponent<ListBox>() : nullptr;
        // A missing picker, a missing list or a value that is no whole number all give type 0.
        room.RoomTypeId = list ? home::ParseWholeNumber(list->selectedValue).value_or(0) : 0;
        std::string description = home::InputTextOf("AddNewRoomDescription");
        if (description.empty()) {
            // The range test keeps the index inside the four names: type 3 reads entry 2, "Cocuk
            // Odasi". For other types, such as 0 or 5, an empty input leaves the description
            // unset.
            if (room.RoomTypeId >= 1 && room.RoomTypeId <= 4) {
                static const char* const kDefaults[] = {"Salon", "Oturma Odasi", "Cocuk Odasi", "Yatak Odasi"};
                room.Description = kDefaults[room.RoomTypeId - 1];
            }
        } else {
            room.Description = description;
        }
    }
    room.CustomerAddressId = state.SelectedProject ? state.SelectedProject->CustomerAddressId : 0;
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::ADD_ROOM, room.ToJSON(), "POST");
    // The kept routine handle is what the IsRunning test at the top looks at; without storing it
    // the guard would not work.
    addingRoom_ = StartRoutine(PostNewRoomRequest(std::move(request)));
}

// The request is taken by value so that the coroutine's own frame keeps it alive across the wait,
// after AddNewRoom has returned.
platform::Routine<> RoomRepository::PostNewRoomRequest(std::shared_ptr<platform::WebRequest> request) {
    co_await request;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    // Made only when the reply names the stored room: a refusal, a page that is no reply
    // or a record without an id inside HTTP 200 keeps the form and the selection.
    std::string error;
    auto room = ReplyEnvelope::CreatedRecord<ZAV::Data::CustomerRoomDTO>(*request, &error);
    if (!room) {
        platform::Log::Warning("room not made: " + error);
        co_return;
    }
    auto& state = State();
    PanelHandler* panels = home::Panels();
    if (ZAVConnectionPool::UserType == "User") {
        state.SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>(*room);
        // The design of the room chosen before is dropped, and both selections are in place before
        // RoomDesignCreate runs, so whatever it reads from the state belongs to the new room.
        state.SelectedDesign.reset();
        if (panels) panels->RoomDesignCreate("DefaultDesign");
        co_return;
    }
    if (platform::GameObject* description = platform::GameObject::Find("AddNewRoomDescription"))
        home::SetInputText(description, "");
    // The card is added while the rooms panel is still shown; the panel is hidden further down.
    // The card carries the fixed Turkish type name, while the header below uses the translated
    // caption.
    if (RoomCardGenerator* generator = RoomCardGenerator::Find()) generator->AddRoomCard(*room);
    if (panels && panels->RoomDesignObjects.size() > 1 && panels->RoomDesignObjects[1]) {
        platform::GameObject* header = panels->RoomDesignObjects[1].get();
        platform::SetChildText(header, "SelectedRoom/SelectedRoomName", room->Description.value_or(""));
        if (auto caption = ZAV::Mapper::CustomerRoomMapper::RoomTypeCaption(room->RoomTypeId))
            platform::SetChildText(header, "SelectedRoom/SelectedRoomType", *caption);
    }
    state.SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>(*room);
    // A new room has no design yet.
    state.SelectedDesign.reset();
    if (platform::GameObject* rooms = platform::GameObject::Find("RoomsPanel")) rooms->SetActive(false);
    // The selection is already stored at this point, so without panels only the screen changes are
    // left out.
    if (!panels) co_return;
    panels->closeAddRoomPanel();
    panels->OpenRoomDesignPanel();
    // The new room has no designs, so the warning is shown directly instead of counting cards as
    // OpenRoom does.
    if (panels->DesignPanelWarning) panels->DesignPanelWarning->SetActive(true);
}

// Posts an empty body with the authorised headers. This address is joined with a slash of its own,
// unlike the other requests here. The routine handle is not kept, so several of these requests can
// run at once.
void RoomRepository::GetRoomType() {
    platform::WebHeaders headers = ZAVConnectionPool::AuthorisedHeaders();
    auto request = platform::WebRequest::Post(ZAV_URL::baseURL() + "/" + ZAV_URL::GetRoomTypeList, std::string(),
                                              std::move(headers));
    StartRoutine(GetRoomTypeRequest(std::move(request)));
}

// The reply is only logged and changes no state; a failed request ends without a message.
platform::Routine<> RoomRepository::GetRoomTypeRequest(std::shared_ptr<platform::WebRequest> request) {
    co_await request;
    if (request->Error().empty()) platform::Log::Info("RoomTypes:" + request->Text());
}

// Sends a design with the given title and description. Both overloads share creatingDesign_, so a
// request started by one also blocks the other until it has finished.
void RoomDesignRepository::CreateNewDesignSelectedRoom(std::int32_t RoomId, std::int32_t ProjectId,
                                                       const std::string& DefaultDesignName,
                                                       const std::string& Description) {
    if (creatingDesign_.IsRunning()) return;
    ZAV::Data::RoomDesignDTO design;
    design.Id = 0;
    design.CustomerRoomId = RoomId;
    design.Title = DefaultDesignName;
    design.Description = Description;
    design.ProjectId = ProjectId;
    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::CREATE_ROOMDESIGN, design.ToJSON(), "POST");
    creatingDesign_ = StartRoutine(PostNewRoomDesignRequest(std::move(request)));
}

void RoomDesignRepository::CreateNewDesignSelectedRoom(std::int32_t RoomId, std::int32_t ProjectId) {
    if (creatingDesign_.IsRunning()) return;
    // The generator is static, so it is seeded once and its sequence goes on from call to call.
    static std::mt19937 random{std::random_device{}()};
    // Both bounds are included, so titles run from "Dizayn0" to "Dizayn999" without leading zeros.
    // The same number can come up twice; the title is not a unique key.
    std::uniform_int_distribution<int> number(0, 999);
    ZAV::Data::RoomDesignDTO design;
    design.CustomerRoomId = RoomId;
    design.Title = "Dizayn" + std::to_string(number(random));
    design.ProjectId = ProjectId;
    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::CREATE_ROOMDESIGN, design.ToJSON(), "POST");
    creatingDesign_ = StartRoutine(PostNewRoomDesignRequest(std::move(request)));
}

// Adds the card of the stored design, selects it and moves on to the designer scene. A failed
// request or an unreadable reply returns before the selection or any panel is changed.
platform::Routine<> RoomDesignRepository::PostNewRoomDesignRequest(std::shared_ptr<platform::WebRequest> request) {
    co_await request;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    platform::AssetCache::Get().UnloadUnusedAssets();
    std::string error;
    std::optional<ZAV::Data::RoomDesignDTO> design;
    // Both steps write into the same error text: a bad envelope leaves design empty here, and a
    // good envelope with an unreadable result leaves it empty through ResultAs. The one test below
    // covers both.
    if (auto reply = ReplyEnvelope::FromRequest(*request, &error)) design = reply->ResultAs<ZAV::Data::RoomDesignDTO>(&error);
    if (!design) {
        platform::Log::Warning("new design reply not read: " + error);
        co_return;
    }
    PanelHandler* panels = home::Panels();
    // The generator is taken from the panel list, not found by name. The emptiness test must come
    // before the access to entry 0.
    if (panels && !panels->RoomDesignObjects.empty() && panels->RoomDesignObjects[0])
        if (auto* generator = panels->RoomDesignObjects[0]->GetComponent<RoomDesignCardGenerator>())
            generator->AddDesignCard(*design);
    auto& state = State();
    // The selection is stored before the scene load is started at the end, as OpenDesign does.
    state.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>(*design);
    state.ARMode = false;
    if (panels) {
        panels->CloseProjectPanel();
        panels->CloseRoomsPanel();
        panels->CloseRoomDesignPanel();
        panels->CloseDesignCreatePanel();
        if (panels->MvlHomePanel) panels->MvlHomePanel->SetActive(true);
    }
    if (auto* pre = GetComponent<PreProcessor>()) pre->LoadLevelAsync("Non_AR_Morvela");
}

// Uses a design record as the query, with only the room and project ids filled in. There is no
// guard against a running request, so each call starts its own.
void RoomDesignRepository::GetDesignSelectedRoom(const ZAV::Data::CustomerRoomDTO& room,
                                                 const ZAV::Data::ProjectVM& project) {
    ZAV::Data::RoomDesignDTO query;
    query.CustomerRoomId = room.Id;
    query.ProjectId = project.Id;
    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::GET_ROOMDESIGNS, query.ToJSON(), "GET");
    StartRoutine(PostGetRoomDesignRequest(std::move(request)));
}

platform::Routine<> RoomDesignRepository::PostGetRoomDesignRequest(std::shared_ptr<platform::WebRequest> request) {
    co_await request;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    // The reply is the list itself, not an envelope.
    std::string error;
    auto designs = platform::json::TryFromText<std::vector<ZAV::Data::RoomDesignDTO>>(request->Text(), &error);
    // An empty list is a valid reply: it passes this test and adds no cards. Only text that cannot
    // be read as a list of designs stops here.
    if (!designs) {
        platform::Log::Warning("design list reply not read: " + error);
        co_return;
    }
    if (!Assets::MorvelaConfiguration::INCREASE_PERFORMANCE) platform::Log::Info(request->Text());
    // The cards are added to those already on the panel, so a second reply for the same room lists
    // its designs again unless the panel was cleared.
    if (RoomDesignCardGenerator* generator = RoomDesignCardGenerator::Find()) generator->GenerateRoomDesignCards(*designs);
}
