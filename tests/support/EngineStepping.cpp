#include "tests/support/EngineStepping.h"

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/web/WebRequest.h"

namespace testsupport {

bool StepUntil(platform::Engine& engine, const std::function<bool()>& pred, int timeoutMs, float dt) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::WebRequests::WaitForActivity(2);
        engine.Step(dt);
    }
    return true;
}

}  // namespace testsupport
