/*
 * Gives access to the ScreenState held by the current InputSystem, keeping no copy, so a change
 * made through the injector is seen by the next call.
 */
#include "platform/input/Screen.h"

namespace platform::Screen {

namespace {
InputSystem::ScreenState& S() { return InputSystem::Get().screen(); }
}  // namespace

int width() { return S().width; }
int height() { return S().height; }
float dpi() { return S().dpi; }
ScreenOrientation orientation() { return S().current; }
ScreenOrientation requestedOrientation() { return S().requested; }

void SetOrientation(ScreenOrientation o) {
    if (o == ScreenOrientation::Unknown) return;
    // Recorded before turning: with a fixed orientation here, SetDeviceOrientation refuses to turn
    // the screen until AutoRotation is requested again.
    S().requested = o;
    // A fixed orientation is applied without asking the autorotate flags. AutoRotation leaves the
    // screen as it is until the device next reports a turn.
    if (o != ScreenOrientation::AutoRotation) InputSystem::Get().ApplyOrientation(o);
}

bool autorotateToPortrait() { return S().autorotateToPortrait; }
bool autorotateToPortraitUpsideDown() { return S().autorotateToPortraitUpsideDown; }
bool autorotateToLandscapeLeft() { return S().autorotateToLandscapeLeft; }
bool autorotateToLandscapeRight() { return S().autorotateToLandscapeRight; }
void SetAutorotateToPortrait(bool on) { S().autorotateToPortrait = on; }
void SetAutorotateToPortraitUpsideDown(bool on) { S().autorotateToPortraitUpsideDown = on; }
void SetAutorotateToLandscapeLeft(bool on) { S().autorotateToLandscapeLeft = on; }
void SetAutorotateToLandscapeRight(bool on) { S().autorotateToLandscapeRight = on; }
int sleepTimeout() { return S().sleepTimeout; }
void SetSleepTimeout(int value) { S().sleepTimeout = value; }

}  // namespace platform::Screen
