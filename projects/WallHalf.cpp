// Where the room rebuild, the wall save and the photo upload plug into the design load
// and save. Until those are wired in, each does the least the load and save need.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "projects/Repository.h"
#include "room/Appartment.h"

using platform::GameObject;

void Repository::LoadRoomStep() {
    auto room = State().SelectedRoom;
    GameObject* shellObject = GameObject::Find("InAppartment");
    auto* shell = shellObject ? shellObject->GetComponent<Appartment>() : nullptr;
    if (!room || !room->CustomerRoomWalls || room->CustomerRoomWalls->empty() || !shell) return;
    // Corners in metres from the walls' millimetres, in list order.
    auto corners = std::make_shared<CornerList>();
    for (const auto& wall : *room->CustomerRoomWalls)
        corners->push_back({wall.PositionX / 1000.f, wall.PositionY / 1000.f, wall.PositionZ / 1000.f});
    shell->SetWallSet(corners);
    GameObject* ui = GameObject::Find("InGameUI");
    for (const char* name : {"SketchAppartment", "FirstStartPanel"})
        if (platform::Transform* t = ui ? ui->transform()->Find(name) : nullptr) t->gameObject()->SetActive(false);
}

platform::Routine<> Repository::SaveWallsStep() {
    // The walls are not stored by this step yet; they stay as the room was loaded.
    platform::Log::Info("wall save not wired: the room's walls are kept as loaded");
    State().SavingWalls = true;
    co_return;
}

platform::Routine<> Repository::UploadBackgroundPhotoStep() {
    platform::Log::Info("background photo upload not wired");
    co_return;
}
