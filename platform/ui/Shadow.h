#pragma once
#include "platform/math/Math.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

// A drop shadow behind the graphic of its object.
class Shadow : public UIBehaviour {
    PLATFORM_COMPONENT(Shadow)
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

}  // namespace platform
