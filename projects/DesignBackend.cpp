// The design save on the backend and its reply, the saved ids written back into the
// placed products, the copy of the open design into another room, and the room copy.
#include <set>

#include "app/Localization.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "backend/records/IntegrationRecords.h"
#include "backend/records/ProjectRecords.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "products/PlacedObjects.h"
#include "projects/DesignAddresses.h"
#include "projects/HomeScreen.h"
#include "projects/Repository.h"

using platform::GameObject;
using ZAV::Data::DesignObjectDTO;
using ZAV::Data::RoomDesignDTO;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

void LogRequestError(const std::string& error) { platform::Log::Info("request error: " + error); }

::GUIScript* Gui() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<::GUIScript>() : nullptr;
}

void SavedUnSuccessfully() {
    if (::GUIScript* gui = Gui()) gui->SavedUnSuccessfully();
}

// The result panel with a message of its own.
void ShowResult(const std::string& turkish, const std::string& english) {
    // Turkish is the fallback when the translation package or its Localization component is not
    // found.
    std::string language = "TR";
    if (GameObject* package = GameObject::Find("SCRIPTS/TranslationPackage"))
        if (auto* localization = package->GetComponent<Localization>()) language = localization->DefaultLanguage;
    GameObject* ui = GameObject::Find("InGameUI");
    if (!ui) return;
    for (const auto& child : ui->children()) {
        // Goes through the direct children of InGameUI by name and puts the text into the first
        // Text below the panel, hidden ones included.
        if (child->name() != "SavedSuccessFullyPanel") continue;
        child->SetActive(true);
        if (auto* text = child->GetComponentInChildren<platform::Text>(true)) text->text = language == "TR" ? turkish : english;
    }
}

// Placed products in the order of the scene search, the save's order; hidden ones too.
std::vector<GameObject*> PlacedProducts() {
    std::vector<GameObject*> out;
    // An object whose destruction has been requested can still turn up in the search, so it is
    // left out here; the callers can also rely on the record being there.
    for (GameObject* g : products::PlacedObjectsWithHidden())
        if (!g->IsDestroyRequested() && g->GetComponent<ObjectProperties>()) out.push_back(g);
    return out;
}

// Turns the reply into the stored design, or logs the reason and returns none, which the callers
// treat as a failed request.
std::optional<RoomDesignDTO> ReadDesignReply(const platform::WebRequest& request) {
    std::string error;
    auto design = ReplyEnvelope::WrittenRecord<RoomDesignDTO>(request, &error);
    if (!design) platform::Log::Warning("design reply not read: " + error);
    return design;
}

}  // namespace

// Sends the design and finishes after the reply has been handled, so a caller can wait for the
// whole save. SaveRoomDesign sends the same body but returns at once.
platform::Routine<> RoomDesignRepository::SaveRoomDesignCoroutine(std::shared_ptr<RoomDesignDTO> design) {
    if (!design) co_return;
    // Puts an empty picture list in place of the old one, in the caller's own object too, since
    // the design is shared. Pictures are sent separately through EditRoomDesign.
    design->RoomDesignImages.emplace();
    const std::string body = design->ToJSON();
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::EDIT_ROOMDESIGN, body, "POST");
    platform::Log::Info(body);
    co_await PostEditRoomDesignRequest(std::move(request));
}

void RoomDesignRepository::SaveRoomDesign(std::shared_ptr<RoomDesignDTO> design) {
    if (!design) return;
    design->RoomDesignImages.emplace();
    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::EDIT_ROOMDESIGN, design->ToJSON(), "POST");
    StartRoutine(PostEditRoomDesignRequest(std::move(request)));
}

// Uses the reply handler of the design save, so the answer to a picture must also read as a whole
// design; otherwise the save is shown as failed.
void RoomDesignRepository::EditRoomDesign(ZAV::Data::ProjectImageDTO image) {
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::CREATE_IMAGE, image.ToJSON(), "POST");
    StartRoutine(PostEditRoomDesignRequest(std::move(request)));
}

platform::Routine<> RoomDesignRepository::PostEditRoomDesignRequest(std::shared_ptr<platform::WebRequest> request) {
    // Becomes empty when this component is destroyed during the wait. After resuming, it has to be
    // tested before any member is used.
    platform::Ref<RoomDesignRepository> self(this);
    co_await request;
    if (!self) co_return;
    if (!request->Error().empty()) {
        SavedUnSuccessfully();
        LogRequestError(request->Error());
        co_return;
    }
    auto design = ReadDesignReply(*request);
    if (!design) {
        // A reply that is not the stored design is no save.
        SavedUnSuccessfully();
        co_return;
    }
    if (::GUIScript* gui = Gui()) gui->SavedSuccessfully();
    auto& state = State();
    // The stored design replaces the open one, so ids given by the backend are known from here on.
    state.SelectedDesign = std::make_shared<RoomDesignDTO>(std::move(*design));
    std::vector<DesignObjectDTO> members, lines;
    if (state.SelectedDesign->CustomerRoomProducts)
        for (const auto& line : *state.SelectedDesign->CustomerRoomProducts)
            (line.ProductUrl.value_or("").find("NotDownloadable") != std::string::npos ? members : lines).push_back(line);
    WriteSavedIds(lines);
    if (!members.empty()) ArrangeGroupedObjects(members);
    // Set after the ids are back in the placed products, and not reached when the save failed.
    state.SavingDesign = true;
}

// Pairs lines and objects by name, using an object once. With two products named "chair" and two
// such lines, the first line takes the first object in search order and the second line the other;
// without the set both would write to the first.
void RoomDesignRepository::WriteSavedIds(const std::vector<DesignObjectDTO>& lines) {
    const std::vector<GameObject*> placed = PlacedProducts();
    std::set<const GameObject*> taken;
    for (const auto& line : lines) {
        if (!line.ClientObjectId || line.ClientObjectId->empty()) continue;
        for (GameObject* g : placed) {
            if (taken.count(g) || g->name() != *line.ClientObjectId) continue;
            taken.insert(g);
            // A wall product keeps its line id in DesignLineId, other products keep it in turu, so
            // the wall case has to be asked first.
            if (auto* wall = g->GetComponent<OnWall>()) {
                designio::SetWallLineId(*wall, std::to_string(line.Id));
                wall->ProductId = line.ProductId;
            } else if (auto* record = g->GetComponent<ObjectProperties>()) {
                record->turu = std::to_string(line.Id);
                record->ProductId = line.ProductId;
            }
            break;
        }
    }
}

// A line with the address "NotDownloadable/sofa/2" gives its id to the object whose parent is a
// group named "sofa" and whose GroupedObjectIndex is 2. Renaming a group between save and reply
// would break the match.
void RoomDesignRepository::ArrangeGroupedObjects(const std::vector<DesignObjectDTO>& lines) {
    for (GameObject* g : PlacedProducts()) {
        platform::Transform* parentT = g->transform()->parent();
        auto* group = parentT ? parentT->gameObject()->GetComponent<ObjectProperties>() : nullptr;
        if (!group || !group->GroupedObject) continue;
        auto* record = g->GetComponent<ObjectProperties>();
        for (const auto& line : lines) {
            auto address = designio::ParseGroupMemberAddress(line.ProductUrl);
            if (address && address->group == parentT->gameObject()->name() && address->index == record->GroupedObjectIndex)
                record->turu = std::to_string(line.Id);
        }
    }
}

// First of two steps: creates a design without products to obtain its id. The reply routine then
// fills that design with the content of the open one.
void RoomDesignRepository::SpecialSaveCreateNewDesignSelectedRoom(std::int32_t RoomId, std::int32_t ProjectId,
                                                                  const std::string& DefaultDesignName,
                                                                  const std::string& Description) {
    RoomDesignDTO design;
    design.CustomerRoomId = RoomId;
    design.Title = DefaultDesignName;
    design.Description = Description;
    design.ProjectId = ProjectId;
    auto request =
        ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::CREATE_ROOMDESIGN, design.ToJSON(), "POST");
    StartRoutine(SpecialSavePostNewRoomDesignRequest(std::move(request), ProjectId, RoomId));
}

platform::Routine<> RoomDesignRepository::SpecialSavePostNewRoomDesignRequest(std::shared_ptr<platform::WebRequest> request,
                                                                              std::int32_t projectId, std::int32_t roomId) {
    platform::Ref<RoomDesignRepository> self(this);
    co_await request;
    if (!self) co_return;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        co_return;
    }
    auto created = ReadDesignReply(*request);
    if (!created) co_return;
    platform::AssetCache::Get().UnloadUnusedAssets();
    auto& state = State();
    RefreshSelectedRoomAndDesign();
    if (!state.SelectedDesign) co_return;
    // Everything needed from the selected design is read before the next wait, so a change of
    // selection during the wall save does not reach the copy.
    const auto& selected = *state.SelectedDesign;
    auto copy = std::make_shared<RoomDesignDTO>();
    copy->CreateDate = selected.CreateDate;
    copy->CreatorId = selected.CreatorId;
    copy->CreatorIp = selected.CreatorIp;
    copy->CustomerRoomProducts = selected.CustomerRoomProducts;
    if (copy->CustomerRoomProducts)
        for (auto& line : *copy->CustomerRoomProducts) {
            line.ObjState = 1;
            // The lines still name the design they came from and must be pointed at the new one.
            line.RoomDesignId = created->Id;
        }
    copy->Description = selected.Description;
    copy->DesignTypeId = selected.DesignTypeId;
    copy->Title = selected.Title;
    copy->ProjectId = selected.ProjectId;
    copy->Id = created->Id;
    copy->CustomerRoomId = roomId;
    // Stays 0 when the project list is missing or does not hold the target project.
    std::int32_t addressId = 0;
    if (state.Projects)
        for (const auto& project : *state.Projects)
            if (project.Id == projectId) addressId = project.CustomerAddressId;
    // The walls are sent and waited for before the design. Without a WallRepository this step is
    // left out and the design is saved all the same.
    if (auto* walls = GetComponent<WallRepository>()) {
        co_await walls->SpeicalSaveWalls(projectId, roomId, addressId);
        if (!self) co_return;
    }
    // Replaces the source project's id copied above with that of the target.
    copy->ProjectId = projectId;
    // On success the reply handler makes the new design the selected one. The picture list is
    // emptied on the way, so pictures do not come along.
    SaveRoomDesign(copy);
}

// The backend makes the copy from the two ids and the description. The reply's body is not read,
// and the open room and design stay selected.
platform::Routine<> RoomRepository::SpecialSave(GameObject* NewRoomPanel, std::int32_t) {
    platform::Ref<RoomRepository> self(this);
    auto& state = State();
    Assets::HOQIntegration::DataModel::CopyRoomViewModel body;
    // An id of 0 is sent when no project or room is selected.
    body.ProjectId = state.SelectedProject ? state.SelectedProject->Id : 0;
    body.RoomId = state.SelectedRoom ? state.SelectedRoom->Id : 0;
    std::string description;
    if (NewRoomPanel)
        if (platform::Transform* field = NewRoomPanel->transform()->Find("AddNewRoomDescription"))
            if (auto* input = field->gameObject()->GetComponentInChildren<platform::InputField>(true)) description = input->text();
    body.description = description;
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + ZAV_URL::COPY_ROOM, body.ToJSON(), "POST");
    co_await request;
    if (!self) co_return;
    if (!request->Error().empty()) {
        LogRequestError(request->Error());
        SavedUnSuccessfully();
        co_return;
    }
    ShowResult("Oda kopyalandı", "Room copied");
}
