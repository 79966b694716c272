// The desktop window over SDL2: the screen's pictures go to the window's surface, the
// desktop's events go through DesktopInput into the input queue.
#include <SDL2/SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/KeyCode.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SoftwareRasterizer.h"
#include "platform/window/DesktopInput.h"
#include "platform/window/Window.h"
#include "platform/window/sdl/XSharedImage.h"

namespace platform {

namespace {

// X's usual 24-bit visual: one 32-bit word a pixel, red in the third byte. The window's
// surface is written past the caches (it is read only by the X server), so showing leaves
// the screen picture and depth buffer of the next frame where they were.
void ToXWords(const Color32* from, Uint32* to, int n) {
    auto word = [](Color32 c) { return 0xff000000u | Uint32{c.r} << 16 | Uint32{c.g} << 8 | Uint32{c.b}; };
    int x = 0;
#if defined(__SSE2__)
    for (; x < n && (reinterpret_cast<std::uintptr_t>(to + x) & 15) != 0; ++x) to[x] = word(from[x]);
    const __m128i green = _mm_set1_epi32(0x0000ff00), low = _mm_set1_epi32(0x000000ff), opaque = _mm_set1_epi32(-16777216);
    for (; x + 4 <= n; x += 4) {
        // Little-endian words 0xAABBGGRR become 0xFFRRGGBB.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i red = _mm_slli_epi32(_mm_and_si128(v, low), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), opaque), _mm_or_si128(red, blue));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + x), out);
    }
    _mm_sfence();
#endif
    for (; x < n; ++x) to[x] = word(from[x]);
}

KeyCode KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

class SdlWindow final : public Window {
public:
    ~SdlWindow() override {
        shared_.reset();  // before the window and the display connection go
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const Options& o, std::string* error) {
        // Touches come as finger events only, and the mouse only from a mouse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The surface is the desktop's own (shared memory on X), not a texture of a GL
        // renderer that a software GL would add its own copies and shaders to.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A terminating signal ends the program as headless; only the window's close asks.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error, "no display");
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return Fail(error, "no window");
        shared_ = detail::XSharedImage::For(window_);
        if (!shared_ && !SDL_GetWindowSurface(window_)) return Fail(error, "no window surface");
        // Which way the pixels go is the first thing to know of a slow window.
        const char* driver = SDL_GetCurrentVideoDriver();
        Log::Info(shared_ ? std::string("window: the pixels go to the X server through shared memory")
                          : std::string("window: the pixels go through SDL's window surface (") +
                                (driver ? driver : "no driver named") + ")");
        SDL_StartTextInput();
        UpdateSize();
        return true;
    }

    void PumpEvents(double now) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e, now);
        UpdateSize();
        input_.Flush(now);
    }

    // The picture goes straight into memory the X server reads, each row turned to run from
    // the top as the frame's last pass leaves it (no pass of its own over the picture), then
    // the server is asked to show it and the next frame is drawn while it copies. Without
    // shared memory, or when the screen is not the window's size (an orientation set by the
    // application turns it), the drawn picture is copied over; without shared memory SDL's
    // window surface takes it and waits for the desktop to show it. A GPU renderer would add a texture upload and a draw
    // to the same copy.
    void Present() override {
        const int w = drawableWidth_, h = drawableHeight_;
        if (shared_ && Camera::screenWidth() == w && Camera::screenHeight() == h) {
            int pitch = 0;
            if (uint32_t* words = shared_->Begin(w, h, &pitch)) {
                ScreenCapture::RenderScreen([words, pitch, w, h](int row, const Color32* pixels) {
                    ToXWords(pixels, words + static_cast<size_t>(h - 1 - row) * static_cast<size_t>(pitch), w);
                });
                shared_->End();
                return;
            }
        }
        if (auto picture = ScreenCapture::RenderScreen()) Show(*picture);
    }

    void Show(const Texture2D& picture) override {
        if (shared_) {
            int pitch = 0;
            if (uint32_t* words = shared_->Begin(drawableWidth_, drawableHeight_, &pitch)) {
                CopyRows(picture, reinterpret_cast<uint8_t*>(words), pitch * 4, drawableWidth_, drawableHeight_,
                         SDL_PIXELFORMAT_RGB888);
                shared_->End();
                return;
            }
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        CopyRows(picture, static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
                 surface->format->format);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
    }

    bool TakeCloseRequest() override {
        if (closeRequests_ == 0) return false;
        --closeRequests_;
        return true;
    }
    int drawableWidth() const override { return drawableWidth_; }
    int drawableHeight() const override { return drawableHeight_; }

private:
    // The picture (rows from the bottom) into pixels of that format, rows from the top; what
    // the picture does not cover is black.
    static void CopyRows(const Texture2D& picture, uint8_t* out, int pitch, int outWidth, int outHeight,
                         Uint32 format) {
        const int w = std::min(picture.width(), outWidth), h = std::min(picture.height(), outHeight);
        const Color32* rows = picture.pixels32().data();
        const bool words = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
        const int bytesPerPixel = SDL_BYTESPERPIXEL(format);
        // The rows are copied in bands on the render threads: each band writes its own rows.
        auto copy = [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                const Color32* from = rows + static_cast<size_t>(picture.height() - 1 - y) * static_cast<size_t>(picture.width());
                uint8_t* to = out + static_cast<size_t>(y) * static_cast<size_t>(pitch);
                if (words) {
                    ToXWords(from, reinterpret_cast<Uint32*>(to), w);
                } else if (format == SDL_PIXELFORMAT_RGBA32) {
                    std::memcpy(to, from, static_cast<size_t>(w) * 4);
                } else {
                    SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGBA32, from, picture.width() * 4, format, to, pitch);
                }
                if (w < outWidth) std::memset(to + static_cast<size_t>(w) * static_cast<size_t>(bytesPerPixel), 0,
                                              static_cast<size_t>(outWidth - w) * static_cast<size_t>(bytesPerPixel));
            }
        };
        if (words || format == SDL_PIXELFORMAT_RGBA32)
            detail::ForRowsInBands(0, h, copy);
        else
            copy(0, h);
        for (int y = h; y < outHeight; ++y)
            std::memset(out + static_cast<size_t>(y) * static_cast<size_t>(pitch), 0,
                        static_cast<size_t>(outWidth) * static_cast<size_t>(bytesPerPixel));
    }

    static bool Fail(std::string* error, const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return false;
    }

    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
        if (w <= 0 || h <= 0 || (w == drawableWidth_ && h == drawableHeight_)) return;
        // Only a change of the window's size sets the screen's, so a script may set its own.
        drawableWidth_ = w;
        drawableHeight_ = h;
        ApplyWindowSize(w, h);
    }

    // Desktop units (y down) to screen pixels (y up), at a pixel's centre.
    Vector2 ToScreen(float x, float y) const {
        float sx = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_) : 1.f;
        float sy = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_) : 1.f;
        return {(x + 0.5f) * sx, static_cast<float>(drawableHeight_) - (y + 0.5f) * sy};
    }
    Vector2 FingerToScreen(float nx, float ny) const {
        return {nx * static_cast<float>(drawableWidth_), (1.f - ny) * static_cast<float>(drawableHeight_)};
    }

    void Handle(const SDL_Event& e, double now) {
        switch (e.type) {
            case SDL_QUIT: ++closeRequests_; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.ReleaseAll();
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input_.MouseMoved(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                DesktopInput::Button b = e.button.button == SDL_BUTTON_LEFT    ? DesktopInput::Button::Left
                                         : e.button.button == SDL_BUTTON_RIGHT ? DesktopInput::Button::Right
                                                                               : DesktopInput::Button::Middle;
                Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input_.MouseDown(b, p, (SDL_GetModState() & KMOD_SHIFT) != 0);
                else
                    input_.MouseUp(b, p);
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                float steps = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                input_.Wheel(steps, ToScreen(static_cast<float>(x), static_cast<float>(y)), now);
                break;
            }
            case SDL_FINGERDOWN: input_.FingerDown(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERMOTION: input_.FingerMoved(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERUP: input_.FingerUp(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y)); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                input_.Key(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
                break;
            case SDL_TEXTINPUT: input_.Text(e.text.text); break;
            default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<detail::XSharedImage> shared_;  // null: SDL's surface shows the window
    int drawableWidth_ = 0, drawableHeight_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    int closeRequests_ = 0;
    DesktopInput input_;
};

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->Open(options, error)) return nullptr;
    return w;
}

}  // namespace platform
