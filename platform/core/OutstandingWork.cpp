#include "platform/core/OutstandingWork.h"

#include <algorithm>
#include <chrono>

#include "platform/mail/SmtpClient.h"
#include "platform/web/WebRequest.h"

namespace platform {

std::size_t OutstandingWork::Count() { return WebRequests::ActiveCount() + SmtpClient::ActiveCount(); }

bool OutstandingWork::WaitForProgress(int maxMs) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(0, maxMs));
    const std::size_t transfers = WebRequests::ActiveCount();
    while (true) {
        const bool mail = SmtpClient::ActiveCount() > 0;
        if (!mail && WebRequests::ActiveCount() == 0) return true;
        if (mail && SmtpClient::WaitForActivity(0)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        // A send ends on a worker thread: with one under way, look at it now and then.
        const int slice = static_cast<int>(mail ? std::min<long long>(left, 10) : left);
        if (WebRequests::ActiveCount() > 0) {
            if (WebRequests::WaitForActivity(slice)) return true;
            // The transport's own timers (time limits among them) run here.
            WebRequests::Poll();
            if (WebRequests::ActiveCount() < transfers) return true;
        } else if (SmtpClient::WaitForActivity(slice)) {
            return true;
        }
    }
}

}  // namespace platform
