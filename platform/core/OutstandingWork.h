#pragma once
// Work the frame loop waits on outside itself: web transfers and mail sends under way.
// Scripts and tests hold the virtual clock while such work is under way, so a wait never
// runs out because the machine was slow to answer; the bound on that is real time.
#include <cstddef>

namespace platform {

class OutstandingWork {
public:
    // Real time a wait may go on for outstanding work before it gives up and says so.
    static constexpr int kBoundMs = 120'000;

    // Web transfers and mail sends under way.
    static std::size_t Count();
    // Waits up to maxMs of real time for an outstanding transfer or send to move on (data
    // arrived, a transfer or send ended). Returns at once when none is under way; true
    // when something moved or nothing is outstanding any more.
    static bool WaitForProgress(int maxMs);
};

}  // namespace platform
