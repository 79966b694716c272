#pragma once
// The free first-person camera on "Main Camera", switched on and off by the design
// screen. Its stick movement is not built yet.
#include "platform/core/GameObject.h"

class FlyCamera : public platform::Component {
    PLATFORM_COMPONENT(FlyCamera)
public:
    float flySpeed = 0.5f;
    platform::Ref<platform::GameObject> defaultCam;
    bool isEnabled = false;
};
