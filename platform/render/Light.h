#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

// A light shines along its object's forward axis. The software renderer uses the
// directional ones.
class Light : public Component {
    PLATFORM_COMPONENT(Light)
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.f;
    float range = 10.f;
    float spotAngle = 30.f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.f;
    int cullingMask = -1;
};

}  // namespace platform
