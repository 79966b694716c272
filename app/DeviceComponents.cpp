/*
 * Applies device-wide settings from scene components, at Start or on enabling.
 */
#include "app/DeviceComponents.h"

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Screen.h"

void NotSleep::Start() { platform::Screen::SetSleepTimeout(platform::SleepTimeout::NeverSleep); }

void MaxFPS::OnEnable() {
    platform::Engine::Current().SetTargetFrameRate(maxFPS);
    // Disabling itself lets the next enable run OnEnable again and pick up a changed maxFPS.
    SetEnabled(false);
}

void RuntimePermissions::Start() {
    platform::Device& device = platform::Device::Current();
    for (const char* permission : Permissions) device.RequestPermission(permission);
}
