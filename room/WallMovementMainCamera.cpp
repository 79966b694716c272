/*
 * Turns pointer movement into a shift of the picked wall and of its two corners in the shell.
 * Update picks the axis with ProcessWall, moves the wall object, then finds the wall under "Walls"
 * by name and reads its corner index from that name. Corners and TotalPositionChange are in
 * metres, the wall object in scene units.
 */
#include "room/WallMovementMainCamera.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/input/Input.h"
#include "room/Appartment.h"

namespace {

constexpr float kUnitsPerMetre = 5.f;

}  // namespace

bool WallMovementMainCamera::ProcessWall(const platform::GameObject* wall) {
    // Read back from a rotation, a yaw of 100 comes as 99.99998: compare in thousandths.
    const float y = std::round(wall->transform()->localEulerAngles().y * 1000.f) / 1000.f;
    if (y > 0 && y < 30) return true;
    // Yaws near 90 and 270 mean sideways; 0 and 180 fall through to depth.
    if ((y > 80 && y < 100) || (y > 250 && y < 280)) return false;
    return true;
}

void WallMovementMainCamera::Update() {
    if (!SelectedWall) return;
    if (platform::Input::touchCount() == 0 && !platform::Input::GetMouseButton(0)) return;
    platform::GameObject* wall = SelectedWall.get();
    const bool depth = ProcessWall(wall);
    float b = platform::Input::GetAxis(depth ? "Mouse X" : "Mouse Y");
    if (b == 0) b = platform::Input::GetAxis(depth ? "Horizontal" : "Vertical");
    platform::Transform* t = wall->transform();
    // Taken relative to the wall's own axes, so the box goes the way its corners go at any
    // of the four quarter turns (a wall at 180 moves in depth, one at 90 or 270 sideways).
    t->Translate((depth ? t->forward() : t->right()) * b, platform::Space::Self);

    platform::GameObject* walls = platform::GameObject::Find("Walls");
    platform::GameObject* shellObject = platform::GameObject::Find("InAppartment");
    Appartment* shell = shellObject ? shellObject->GetComponent<Appartment>() : nullptr;
    if (!walls || !shell) return;
    const int count = walls->transform()->childCount();
    for (int k = 0; k < count; ++k) {
        platform::Transform* child = walls->transform()->GetChild(k);
        if (child->gameObject()->name() != wall->name()) continue;
        const std::string& name = child->gameObject()->name();
        int i = 0;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), i);
        // The whole name has to be a number, so "3" is accepted and "3a" ends the update.
        if (ec != std::errc() || end != name.data() + name.size()) return;
        // A wall runs from its own corner to the next, and the last one closes the ring: with four
        // walls, wall 3 uses corners 3 and 0.
        const int j = (i + 1) % count;
        platform::Vector3 a = shell->GetWallWithVector3D(i);
        platform::Vector3 next = shell->GetWallWithVector3D(j);
        if (depth) {
            a = {a.x, 0, a.z + b / kUnitsPerMetre};
            TotalPositionChange.z += b / kUnitsPerMetre;
            shell->SetWallWithVector3D(i, a);
            // The far corner takes the same z and keeps its x, so the wall stays straight; b = 0.5
            // moves both by 0.1 metre.
            shell->SetWallWithVector3D(j, {next.x, 0, a.z});
        } else {
            // The minus matches the box: at yaw 90 or 270, right() applied in the wall's own space
            // moves it toward -x for a positive b.
            a = {a.x - b / kUnitsPerMetre, 0, a.z};
            TotalPositionChange.x -= b / kUnitsPerMetre;
            shell->SetWallWithVector3D(i, a);
            shell->SetWallWithVector3D(j, {a.x, 0, next.z});
        }
        return;
    }
}
