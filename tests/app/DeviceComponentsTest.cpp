/*
 * Drives three device components on a bare engine, with no scene and no shared fixture. Each test
 * builds its own Engine, adds one component to a new object and reads the effect back from the
 * screen, the engine or the device. The components differ in when they act, at once on
 * AddComponent or with the first frames, so where a Step stands is part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DeviceComponents.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Screen.h"

namespace {

TEST(DeviceComponentsTest, NotSleepKeepsTheScreenOnWhenItStarts) {
    platform::Engine engine;
    platform::Screen::SetSleepTimeout(platform::SleepTimeout::SystemSetting);
    platform::GameObject::Create("Device")->AddComponent<NotSleep>();
    // Adding the component changes nothing yet: the timeout moves with the first frame.
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::SleepTimeout::SystemSetting);
    engine.Step(1.f / 60);
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::SleepTimeout::NeverSleep);
}

TEST(DeviceComponentsTest, MaxFPSSetsTheFrameRateOncePerEnabling) {
    platform::Engine engine;
    engine.SetTargetFrameRate(30);
    auto* fps = platform::GameObject::Create("Device")->AddComponent<MaxFPS>();
    EXPECT_EQ(engine.targetFrameRate(), 60);
    // The component switches itself off after applying its rate, so the 30 set next survives a
    // frame.
    EXPECT_FALSE(fps->enabled());

    engine.SetTargetFrameRate(30);
    engine.Step(1.f / 60);
    EXPECT_EQ(engine.targetFrameRate(), 30);
    fps->maxFPS = 45;
    // Enabling applies the new 45 at once, without a Step.
    fps->SetEnabled(true);
    EXPECT_EQ(engine.targetFrameRate(), 45);
    EXPECT_FALSE(fps->enabled());
}

TEST(DeviceComponentsTest, PermissionsAreAskedInOrderAndADenialChangesNothing) {
    platform::Engine engine;
    platform::Device& device = platform::Device::Current();
    // Refused before the component exists, so its first request already meets the denial.
    device.DenyPermission(platform::Permission::WriteExternalStorage);
    auto* asker = platform::GameObject::Create("Device")->AddComponent<RuntimePermissions>();
    engine.StepFrames(3, 1.f / 60);
    EXPECT_EQ(device.permissionRequests(),
              (std::vector<std::string>{"android.permission.WRITE_EXTERNAL_STORAGE",
                                        "android.permission.READ_EXTERNAL_STORAGE", "android.permission.CAMERA"}));
    // The denial is not asked again and the component goes on running.
    EXPECT_FALSE(device.HasPermission(platform::Permission::WriteExternalStorage));
    EXPECT_TRUE(device.HasPermission(platform::Permission::Camera));
    EXPECT_TRUE(asker->isActiveAndEnabled());
}

}  // namespace
