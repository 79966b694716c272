// Apart from the tests: Xlib's macros (None, Window, Status) would clash with the engine's names.
#include "tests/app/XCloseRequest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

// Works on its own display connection, which the unique_ptr closes on each return path once it has
// been opened.
std::string SendCloseRequest(const std::string& display, const std::string& windowId) {
    std::unique_ptr<Display, int (*)(Display*)> d(XOpenDisplay(display.c_str()), XCloseDisplay);
    if (!d) return "cannot open the display " + display;
    // Base 0 lets the text be decimal or 0x-prefixed: "0x1c00007" gives 29360135. Text that is no
    // number gives 0.
    const ::Window w = static_cast<::Window>(std::strtoul(windowId.c_str(), nullptr, 0));
    const Atom protocols = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(d.get(), "WM_DELETE_WINDOW", False);
    Atom* listed = nullptr;
    int count = 0;
    bool takesPart = false;
    // A zero result means the list could not be read; takesPart then stays false and there is
    // nothing to free.
    if (XGetWMProtocols(d.get(), w, &listed, &count) != 0) {
        for (int i = 0; i < count; ++i) takesPart = takesPart || listed[i] == deleteWindow;
        XFree(listed);
    }
    if (!takesPart) return "the window does not list WM_DELETE_WINDOW in WM_PROTOCOLS";
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(deleteWindow);
    e.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(d.get(), w, False, NoEventMask, &e) == 0) return "XSendEvent failed";
    // Pushes the buffered event out and waits for the server to process it. An empty return means
    // sent, not that the window has closed.
    XSync(d.get(), False);
    return "";
}

}  // namespace testsupport
