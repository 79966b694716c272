// Xlib's headers define names (None, Bool, KeyCode, Status) that the engine's headers use,
// so this file includes no engine header but its own.
#include "platform/window/sdl/XSharedImage.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>

namespace platform::detail {

// One of the two images: the server may still be copying one while the other is written.
struct Shared {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool inFlight = false;        // handed to the server and maybe not copied yet
    unsigned long putSerial = 0;  // the request that handed it over
};

struct XSharedImage::X {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completion = 0;  // the extension's event that an image was copied
    int width = 0, height = 0;
    Shared images[2];
    int current = 0;  // the one written last
};

namespace {

// The server refuses to attach memory it cannot reach (a display on another machine): an
// error that comes back asynchronously, caught while the attach is awaited.
bool attachRefused = false;
int NoteAttachRefused(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

void Drop(Shared& s) {
    s.image->data = nullptr;
    XDestroyImage(s.image);
    s.image = nullptr;
}

bool MakeOne(XSharedImage::X& x, Shared& s, int width, int height) {
    s.image = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr, &s.segment,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!s.image) return false;
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (s.image->bits_per_pixel != 32 || s.image->byte_order != nativeOrder) {
        Drop(s);
        return false;
    }
    s.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(s.image->bytes_per_line) * static_cast<size_t>(height),
                             IPC_CREAT | 0600);
    if (s.segment.shmid < 0) {
        Drop(s);
        return false;
    }
    s.segment.shmaddr = static_cast<char*>(shmat(s.segment.shmid, nullptr, 0));
    if (s.segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(s.segment.shmid, IPC_RMID, nullptr);
        Drop(s);
        return false;
    }
    s.image->data = s.segment.shmaddr;
    s.segment.readOnly = False;
    XSync(x.display, False);
    attachRefused = false;
    auto previous = XSetErrorHandler(NoteAttachRefused);
    const Status attached = XShmAttach(x.display, &s.segment);
    XSync(x.display, False);
    XSetErrorHandler(previous);
    // Marked for removal now, the segment goes when both sides have let it go, even if we
    // end without a word.
    shmctl(s.segment.shmid, IPC_RMID, nullptr);
    if (!attached || attachRefused) {
        shmdt(s.segment.shmaddr);
        Drop(s);
        return false;
    }
    s.inFlight = false;
    return true;
}

// The server answers requests in order, so anything it sent about the handing-over request
// or a later one (above all the copy's completion event, whoever reads it: SDL's event pump
// reads and drops it) says the image is free again. Two frames later that is the rule, and
// the event is read off the connection with no wait; only otherwise does a round trip wait,
// which on a virtual machine costs the wake-up of two idle processors.
void AwaitServer(XSharedImage::X& x, Shared& s) {
    if (!s.inFlight) return;
    XEvent e;
    while (XCheckTypedEvent(x.display, x.completion, &e)) {
    }
    if (static_cast<long>(LastKnownRequestProcessed(x.display) - s.putSerial) < 0) XSync(x.display, False);
    s.inFlight = false;
}

}  // namespace

XSharedImage::XSharedImage(std::unique_ptr<X> x) : x_(std::move(x)) {}

std::unique_ptr<XSharedImage> XSharedImage::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    if (!display || !XShmQueryExtension(display)) return nullptr;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, info.info.x11.window, &a) || !a.visual) return nullptr;
    if (a.visual->red_mask != 0xff0000 || a.visual->green_mask != 0xff00 || a.visual->blue_mask != 0xff ||
        (a.depth != 24 && a.depth != 32))
        return nullptr;
    auto x = std::make_unique<X>();
    x->display = display;
    x->window = info.info.x11.window;
    x->visual = a.visual;
    x->depth = a.depth;
    x->completion = XShmGetEventBase(display) + ShmCompletion;
    x->gc = XCreateGC(display, x->window, 0, nullptr);
    if (!x->gc) return nullptr;
    std::unique_ptr<XSharedImage> shared(new XSharedImage(std::move(x)));
    // First small images show whether the server takes our memory at all.
    if (!shared->Make(1, 1)) return nullptr;
    return shared;
}

XSharedImage::~XSharedImage() {
    Free();
    if (x_->gc) XFreeGC(x_->display, x_->gc);
}

bool XSharedImage::Make(int width, int height) {
    X& x = *x_;
    for (Shared& s : x.images)
        if (!MakeOne(x, s, width, height)) {
            Free();
            return false;
        }
    x.width = width;
    x.height = height;
    return true;
}

void XSharedImage::Free() {
    X& x = *x_;
    for (Shared& s : x.images) {
        if (!s.image) continue;
        AwaitServer(x, s);
        XShmDetach(x.display, &s.segment);
        XSync(x.display, False);
        shmdt(s.segment.shmaddr);
        Drop(s);
    }
    x.width = x.height = 0;
}

uint32_t* XSharedImage::Begin(int width, int height, int* pitch) {
    X& x = *x_;
    if (!x.images[0].image || x.width != width || x.height != height) {
        Free();
        if (width <= 0 || height <= 0 || !Make(width, height)) return nullptr;
    }
    x.current ^= 1;
    Shared& s = x.images[x.current];
    AwaitServer(x, s);
    *pitch = s.image->bytes_per_line / 4;
    return reinterpret_cast<uint32_t*>(s.image->data);
}

void XSharedImage::End() {
    X& x = *x_;
    Shared& s = x.images[x.current];
    if (!s.image) return;
    s.putSerial = NextRequest(x.display);
    XShmPutImage(x.display, x.window, x.gc, s.image, 0, 0, 0, 0, static_cast<unsigned>(x.width),
                 static_cast<unsigned>(x.height), True);
    XFlush(x.display);
    s.inFlight = true;
}

}  // namespace platform::detail
