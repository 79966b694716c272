#pragma once
// Added to "Main Camera" by the design screen when a wall is picked in wall-movement
// mode. The drag that moves the wall and its corners is not built yet; the design
// screen reads the sum of the corner shifts when the mode ends.
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

class WallMovementMainCamera : public platform::Component {
    PLATFORM_COMPONENT(WallMovementMainCamera)
public:
    platform::Ref<platform::GameObject> SelectedWall;
    // Metres: x for sideways moves, z for moves in depth.
    platform::Vector3 TotalPositionChange;
};
