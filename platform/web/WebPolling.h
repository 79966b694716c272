#pragma once
// Moves the web transfers on at the start of every frame. Made on the first request
// of an engine, so a routine waiting on a request always sees it finish.
#include "platform/core/Engine.h"

namespace platform {

class WebPolling final : public Subsystem {
public:
    int Order() const override { return -100; }
    void BeginFrame() override;
};

}  // namespace platform
