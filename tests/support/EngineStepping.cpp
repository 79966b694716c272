/*
 * Advances an engine on its virtual clock at the pace of real transfers: StepUntil tests its
 * condition between frames, and each frame goes through StepFrame, which first waits on
 * outstanding work.
 */
#include "tests/support/EngineStepping.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/OutstandingWork.h"

namespace testsupport {

void StepFrame(platform::Engine& engine, float dt) {
    using platform::OutstandingWork;
    if (OutstandingWork::Count() > 0 && !OutstandingWork::WaitForProgress(OutstandingWork::kBoundMs))
        std::fprintf(stderr, "no progress of %zu request(s) or send(s) in %d s of real time\n", OutstandingWork::Count(),
                     OutstandingWork::kBoundMs / 1000);
    engine.Step(dt);
}

bool StepUntil(platform::Engine& engine, const std::function<bool()>& pred, int timeoutMs, float dt) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto bound = end + std::chrono::milliseconds(platform::OutstandingWork::kBoundMs);
    while (!pred()) {
        const auto now = Clock::now();
        // With the default 20000 ms, an idle engine gives up after 20 s, but one with work under
        // way gets kBoundMs more.
        if (now > end && (platform::OutstandingWork::Count() == 0 || now > bound)) return false;
        StepFrame(engine, dt);
    }
    return true;
}

}  // namespace testsupport
