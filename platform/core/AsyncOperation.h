#pragma once
// Work that completes outside the frame loop's control (a web request, a package
// fetch, a background scene load). Routines can co_await any of these; the
// scheduler polls IsDone() once a frame.

namespace platform {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0..1; operations that cannot tell report 0 until done, then 1.
    virtual float Progress() const { return IsDone() ? 1.f : 0.f; }
};

}  // namespace platform
