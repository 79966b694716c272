#pragma once
// A window's pixels in memory shared with the X server (MIT-SHM), handed over without
// waiting for the server's copy: two images take turns, so the server copies one frame
// while the next is drawn into the other, and an image is written again only once the
// server has said it copied it. SDL's own window surface waits for the copy at every frame.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

namespace platform::detail {

class XSharedImage {
public:
    // Null where the window is not on an X server that shares memory with us, or where
    // its visual is not one 32-bit word a pixel with red, green and blue in the usual bytes;
    // SDL's surface shows the window then.
    static std::unique_ptr<XSharedImage> For(SDL_Window* window);
    XSharedImage(const XSharedImage&) = delete;
    XSharedImage& operator=(const XSharedImage&) = delete;
    ~XSharedImage();

    // The words of a frame of width x height (0xFFRRGGBB, rows from the top, pitch words a
    // row), once the server has done with the last frame; null when no image that size can
    // be made.
    uint32_t* Begin(int width, int height, int* pitch);
    // Hands the frame begun to the server for the window.
    void End();

    struct X;

private:
    explicit XSharedImage(std::unique_ptr<X> x);
    bool Make(int width, int height);
    void Free();

    std::unique_ptr<X> x_;
};

}  // namespace platform::detail
