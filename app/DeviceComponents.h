#pragma once
// Small screen components that set device properties when their scene starts.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

// Keeps the screen from dimming while the application runs.
class NotSleep : public platform::Component {
    PLATFORM_COMPONENT(NotSleep)
public:
    void Start() override;
};

// Sets the target frame rate each time it is enabled, then disables itself.
class MaxFPS : public platform::Component {
    PLATFORM_COMPONENT(MaxFPS)
public:
    int maxFPS = 60;
    void OnEnable() override;
};

// Asks the device for the storage and camera permissions the photo, gallery and camera
// features need, one after the other; the answers are not used.
class RuntimePermissions : public platform::Component {
    PLATFORM_COMPONENT(RuntimePermissions)
public:
    static constexpr const char* Permissions[] = {
        "android.permission.WRITE_EXTERNAL_STORAGE",
        "android.permission.READ_EXTERNAL_STORAGE",
        "android.permission.CAMERA",
    };

    void Start() override;
};

class NotchAdjuster : public platform::Component {
    PLATFORM_COMPONENT(NotchAdjuster)
public:
    platform::Vector2 shiftValue;
};

class Server : public platform::Component {
    PLATFORM_COMPONENT(Server)
};

class Login : public platform::Component {
    PLATFORM_COMPONENT(Login)
};
