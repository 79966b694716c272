#pragma once
// The device screen: size in pixels, density, orientation and its rotation policy.
#include "platform/input/Input.h"

namespace platform::Screen {

int width();
int height();
float dpi();
// The orientation the screen is in now (never AutoRotation).
ScreenOrientation orientation();
// A fixed orientation turns the screen at once; AutoRotation lets the device turn it
// within the autorotateTo* flags.
void SetOrientation(ScreenOrientation o);
ScreenOrientation requestedOrientation();
bool autorotateToPortrait();
bool autorotateToPortraitUpsideDown();
bool autorotateToLandscapeLeft();
bool autorotateToLandscapeRight();
void SetAutorotateToPortrait(bool on);
void SetAutorotateToPortraitUpsideDown(bool on);
void SetAutorotateToLandscapeLeft(bool on);
void SetAutorotateToLandscapeRight(bool on);
// SleepTimeout::NeverSleep, SleepTimeout::SystemSetting or seconds.
int sleepTimeout();
void SetSleepTimeout(int value);

}  // namespace platform::Screen
