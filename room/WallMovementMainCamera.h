#pragma once
// Added to "Main Camera" by the design screen when a wall is picked in wall-movement
// mode: while a finger (or the primary button) is down, the picked wall follows the
// pointer along its own axis and its two corners on the room shell move with it, five
// scene units to the metre. The walls are rebuilt when the mode ends.
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

class WallMovementMainCamera : public platform::Component {
    PLATFORM_COMPONENT(WallMovementMainCamera)
public:
    platform::Ref<platform::GameObject> SelectedWall;
    // Metres: x for sideways moves, z for moves in depth.
    platform::Vector3 TotalPositionChange;

    // Whether the wall moves in depth (true) or sideways (false), by its local yaw.
    static bool ProcessWall(const platform::GameObject* wall);

    void Update() override;
};
