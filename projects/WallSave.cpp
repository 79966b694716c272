// The wall save of the store: one wall record per corner of the room shell, each wall
// picture uploaded first, then the room posted; the reply's walls carry the ids the
// next save updates.
#include <cmath>

#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/core/Log.h"
#include "platform/json/RecordJson.h"
#include "projects/CoroutineWithData.h"
#include "projects/Repository.h"
#include "projects/WebCamPhotoCamera.h"
#include "room/Appartment.h"
#include "surfaces/TextureProperties.h"

using ZAV::Data::ObjectText_RoomWall;
using ZAV::Data::RoomWallDTO;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

constexpr const char* kDownload = "/File/download/";

std::string PictureReference(const RoomWallDTO& wall) {
    if (!wall.ObjectText || wall.ObjectText->empty()) return {};
    auto look = platform::json::TryFromText<ObjectText_RoomWall>(*wall.ObjectText);
    return look && look->WImgFileServerId ? *look->WImgFileServerId : std::string();
}

}  // namespace

platform::Routine<bool> WallRepository::BuildWalls(std::int32_t projectId, std::int32_t roomId,
                                                   std::int32_t customerAddressId) {
    RepositoryState& s = State();
    auto& room = *s.SelectedRoom;
    room.CustomerAddressId = customerAddressId;
    room.ProjectId = projectId;
    if (!room.CustomerRoomWalls) room.CustomerRoomWalls.emplace();
    const std::vector<RoomWallDTO> previous = *room.CustomerRoomWalls;
    Appartment* shell = Apartment();
    // An empty outline counts as none, so a save never erases the stored one.
    if (!shell || !shell->wallSet() || shell->wallSet()->empty()) co_return true;
    const CornerList corners = *shell->wallSet();
    const std::int32_t height = ZAV::Data::ToThousandths(shell->height);
    bool uploadsOk = true;
    std::vector<RoomWallDTO> walls;
    for (size_t i = 0; i < corners.size(); ++i) {
        RoomWallDTO wall;
        ObjectText_RoomWall look;
        ExistWallFileServerId = i < previous.size() ? PictureReference(previous[i]) : std::string();
        wall.CustomerRoomId = roomId;
        if (i < previous.size()) wall.WallId = previous[i].WallId;
        wall.MapPosition({corners[i].x, 0, corners[i].z});
        platform::GameObject* wallObject = shell->GetWallByIndex(static_cast<int>(i));
        if (auto* changed = wallObject ? wallObject->GetComponent<MaterialChanged>() : nullptr) {
            wall.TextureCode = changed->materialURL;
            if (changed->colorStringRed && changed->colorStringGreen && changed->colorStringBlue) {
                look.WClrR = changed->colorStringRed;
                look.WClrG = changed->colorStringGreen;
                look.WClrB = changed->colorStringBlue;
            }
            if (changed->WallImageCode) {
                platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
                auto* uploader = scripts ? scripts->GetComponent<WebCamPhotoCamera>() : nullptr;
                bool stored = false;
                if (uploader) {
                    CoroutineWithData<bool> upload(*this, uploader->UploadWallImageTheServer(*changed->WallImageCode));
                    co_await upload.coroutine;
                    stored = upload.result().value_or(false) && !uploader->FileServerId.empty();
                }
                // A failed upload keeps the picture the wall had.
                look.WImgFileServerId = stored ? kDownload + uploader->FileServerId : ExistWallFileServerId;
                uploadsOk = uploadsOk && stored;
            } else if (changed->materialURL.value_or("") == "WallTexture") {
                // A picture that did not load keeps its stored reference, uploading nothing.
                look.WImgFileServerId = ExistWallFileServerId;
            }
        }
        look.WImgBgMode = false;
        wall.ObjectText = look.ToJSON();
        wall.DisplayOrder = static_cast<std::int32_t>(i);
        wall.Width = 0;
        wall.Height = height;
        walls.push_back(std::move(wall));
    }
    room.CustomerRoomWalls = std::move(walls);
    co_return uploadsOk;
}

platform::Routine<> WallRepository::SaveWallsCoroutine() {
    RepositoryState& s = State();
    s.SavingWalls = false;
    if (!s.SelectedRoom) co_return;
    const std::int32_t projectId = s.SelectedProject ? s.SelectedProject->Id : 0;
    const std::int32_t addressId = s.SelectedProject ? s.SelectedProject->CustomerAddressId : 0;
    const bool uploadsOk = co_await BuildWalls(projectId, s.SelectedRoom->Id, addressId);
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + "/api/Projects/UpdateCustomerRoom",
                                                          s.SelectedRoom->ToJSON(), "POST");
    co_await PostSaveWallRoomRequest(std::move(request), !uploadsOk);
}

platform::Routine<> WallRepository::SpeicalSaveWalls(std::int32_t projectId, std::int32_t roomId,
                                                     std::int32_t customerAddressId) {
    RepositoryState& s = State();
    if (!s.SelectedRoom) co_return;
    const bool uploadsOk = co_await BuildWalls(projectId, roomId, customerAddressId);
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + "/api/Projects/UpdateCustomerRoom",
                                                          s.SelectedRoom->ToJSON(), "POST");
    StartRoutine(PostSaveWallRoomRequest(std::move(request), !uploadsOk));
}

platform::Routine<> WallRepository::SaveWalls() {
    RepositoryState& s = State();
    if (!s.SelectedRoom) co_return;
    const std::int32_t projectId = s.SelectedProject ? s.SelectedProject->Id : 0;
    const std::int32_t addressId = s.SelectedProject ? s.SelectedProject->CustomerAddressId : 0;
    const bool uploadsOk = co_await BuildWalls(projectId, s.SelectedRoom->Id, addressId);
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + "/api/Projects/UpdateCustomerRoom",
                                                          s.SelectedRoom->ToJSON(), "POST");
    StartRoutine(PostSaveWallRoomRequest(std::move(request), !uploadsOk));
}

platform::Routine<> WallRepository::PostSaveWallRoomRequest(std::shared_ptr<platform::WebRequest> request,
                                                            bool uploadsFailed) {
    co_await request;
    RepositoryState& s = State();
    // Saved walls mean the stored room in the reply, with every picture uploaded: an HTML
    // page, an empty or cut reply, a null "Result" or a refusal inside HTTP 200 is no save.
    // The caller shows the outcome once the whole save has answered.
    std::string error;
    auto saved = ReplyEnvelope::WrittenRecord<ZAV::Data::CustomerRoomDTO>(*request, &error);
    s.SavingWalls = saved.has_value() && !uploadsFailed;
    if (!saved) {
        platform::Log::Info("wall save failed: " + error);
        co_return;
    }
    // A reply without a wall list keeps the walls built here, ids and all.
    if (saved->CustomerRoomWalls && s.SelectedRoom) s.SelectedRoom->CustomerRoomWalls = saved->CustomerRoomWalls;
}
