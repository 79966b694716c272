#pragma once
// The free first-person camera on "Main Camera", switched on and off by the design
// screen: the on-screen stick's four axes move and turn it along defaultCam's axes, E and
// Q lift and lower it. CameraSync makes one camera follow another.
#include "platform/core/GameObject.h"

class TouchControl;

class FlyCamera : public platform::Component {
    PLATFORM_COMPONENT(FlyCamera)
public:
    float flySpeed = 0.5f;
    platform::Ref<platform::GameObject> defaultCam;
    bool isEnabled = false;

    // Toggles between defaultCam and the first camera on this object or below it.
    void switchCamera();
    void Update() override;
};

class CameraSync : public platform::Component {
    PLATFORM_COMPONENT(CameraSync)
public:
    platform::Ref<platform::GameObject> mainCamera;
    platform::Ref<platform::GameObject> MonoCamera;
    platform::Ref<TouchControl> touchControlScript;

    void Update() override;
};
