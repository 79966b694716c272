#include "app/DeviceComponents.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Screen.h"

void NotSleep::Start() { platform::Screen::SetSleepTimeout(platform::SleepTimeout::NeverSleep); }

void MaxFPS::OnEnable() {
    platform::Engine::Current().SetTargetFrameRate(maxFPS);
    SetEnabled(false);
}

void RuntimePermissions::Start() {
    for (const char* permission : Permissions) {
        if (RequestUserPermission) {
            RequestUserPermission(permission);
        } else {
            platform::Log::Info(std::string("permission requested: ") + permission);
        }
    }
}
