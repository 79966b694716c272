#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/window/Window.h"

namespace platform {

void ApplyWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    bool portrait = height > width;
    ScreenOrientation now = Screen::orientation();
    bool isPortrait = now == ScreenOrientation::Portrait || now == ScreenOrientation::PortraitUpsideDown;
    // Turning swaps the screen's sides; the window's own size is set after it.
    if (portrait != isPortrait)
        InputInjector::SetDeviceOrientation(portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
    if (Screen::width() != width || Screen::height() != height) InputInjector::SetScreenSize(width, height);
}

}  // namespace platform
