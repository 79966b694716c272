#pragma once
// A window on the desktop: shows the screen as a capture draws it (every camera, the
// interface on top) and feeds the desktop's mouse, touch and keyboard into the input queue.
// The screen the engine lays out is the window's drawable size in pixels; a window taller
// than wide turns the device to portrait, as a tablet turned on its side would.
// Built over SDL2 in its own library (platform_window); headless runs never open one.
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace platform {

class Window {
public:
    struct Options {
        std::string title = "Morvela";
        int width = 1280, height = 800;  // window size asked for, in desktop units
    };

    // Null, with the reason in *error, when no display can be reached.
    static std::unique_ptr<Window> Open(const Options& options, std::string* error);

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    // Takes the desktop's events: input into the queue, a new size into the screen.
    // now: seconds of real time (the wheel's fingers lift after a pause in it).
    virtual void PumpEvents(double now) = 0;
    // Draws the screen at the drawable size and shows it.
    virtual void Present() = 0;
    // Shows a picture of the screen already drawn (rows from the bottom).
    virtual void Show(const Texture2D& picture) = 0;
    // True once for each time the person asked the window to close.
    virtual bool TakeCloseRequest() = 0;
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
};

// Puts the screen at a drawable size: a taller than wide window is portrait for the
// orientation policy, a wider one landscape; the size itself is the window's either way.
void ApplyWindowSize(int width, int height);

}  // namespace platform
