// The room-outline operations of the store: the rebuild of a saved room and the preset
// outlines, all handed to the room shell of the sketch editor.
#include "catalog/CatalogActivationSystem.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Turns a saved room, typed measurements or a fixed shape into a list of corner points in metres,
// on the floor plane y = 0 for the shapes made here. The lists meet in the LoadRoom overload that
// takes corners, which clears the old walls and passes the new list to the shell. Choosing a
// rectangle or an L first just sets a flag in the shared state; the matching Change method builds
// the corners once the sizes are given.
void HideSketch() {
    if (GameObject* sketch = GameObject::Find("SketchAppartment")) sketch->SetActive(false);
}

// Reads the number by the current culture's rules, so "350" gives 3.5. Text that does not parse
// counts as 0 and yields a side of no length instead of an error.
float Metres(const std::string& centimetres) {
    return platform::Culture::Current().ParseFloat(centimetres).value_or(0.f) / 100.f;
}

}  // namespace

void RoomRepository::LoadRoom() {
    RepositoryState& s = State();
    if (::AppBuilder* builder = s.AppBuilder.get()) builder->DeleteAllWalls();
    auto corners = std::make_shared<CornerList>();
    // With no room selected the list stays empty and is still handed on, so the old walls go and
    // no corners replace them.
    if (s.SelectedRoom) *corners = s.SelectedRoom->WallsToVector();
    LoadRoom(corners);
    HideSketch();
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* catalog = scripts->GetComponent<CatalogActivationSystem>(); catalog && catalog->FirstLoadingPanel)
            catalog->FirstLoadingPanel->SetActive(false);
}

void RoomRepository::LoadRoom(std::shared_ptr<CornerList> corners) {
    ::AppBuilder* builder = State().AppBuilder.get();
    Appartment* shell = builder ? builder->Apartment() : nullptr;
    // Checked before anything is deleted: without a shell to take the new outline, the standing
    // walls are left alone.
    if (!shell) return;
    builder->DeleteAllWalls();
    shell->SetWallSet(std::move(corners));
}

void RoomRepository::LoadRectengularRoom() {
    HideSketch();
    if (State().RoomCreatePanel) State().RoomCreatePanel->SetActive(false);
    State().Rectengular = true;
}

void RoomRepository::LoadRoomL() {
    HideSketch();
    if (State().RoomCreatePanel) State().RoomCreatePanel->SetActive(false);
    State().LRoom = true;
}

void RoomRepository::ChangeRectengularRoom(const std::string& a, const std::string& b) {
    HideSketch();
    // Half sides centre the room on the origin: "400" and "300" give x = 2 and z = 1.5, so the
    // corners run from (-2, 0, 1.5) to (2, 0, 1.5) and on around.
    const float x = Metres(a) / 2, z = Metres(b) / 2;
    LoadRoom(std::make_shared<CornerList>(CornerList{{-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z}}));
}

void RoomRepository::ChangeLRoom(const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& d) {
    HideSketch();
    const float A = Metres(a), B = Metres(b), C = Metres(c), D = Metres(d);
    // The full A by B rectangle, centred, loses a piece A - C wide and D deep at its low-x, low-z
    // corner. With A 6, B 5, C 2 and D 2, the inner corner is (1, 0, -0.5). The shape is an L
    // while C is below A and D below B.
    LoadRoom(std::make_shared<CornerList>(CornerList{{-A / 2, 0, B / 2},
                                                     {A / 2, 0, B / 2},
                                                     {A / 2, 0, -B / 2},
                                                     {A / 2 - C, 0, -B / 2},
                                                     {A / 2 - C, 0, -B / 2 + D},
                                                     {-A / 2, 0, -B / 2 + D}}));
}

void RoomRepository::LoadSelectedRoom() {
    // A fixed rectangle, 5 m along x and 3 m along z, that lies beside the origin and is not
    // centred on it.
    LoadRoom(std::make_shared<CornerList>(CornerList{{7, 0, 5}, {2, 0, 5}, {2, 0, 2}, {7, 0, 2}}));
}

void RoomRepository::LoadRoomT() {
    // The bar covers x 1 to 7 and z 4 to 6; the stem hangs below its middle, x 3 to 5 and z 2 to
    // 4.
    LoadRoom(std::make_shared<CornerList>(
        CornerList{{1, 0, 6}, {7, 0, 6}, {7, 0, 4}, {5, 0, 4}, {5, 0, 2}, {3, 0, 2}, {3, 0, 4}, {1, 0, 4}}));
}

void RoomRepository::SaveRoomGeometry() {
    Appartment* shell = Apartment();
    if (!shell || !shell->wallSet()) return;
    for (const Vector3& c : *shell->wallSet())
        platform::Log::Info("corner x " + std::to_string(c.x) + " y " + std::to_string(c.y) + " z " + std::to_string(c.z));
}
