/*
 * Advances the running web transfers once a frame through WebRequests::Poll.
 */
#include "platform/web/WebPolling.h"

#include "platform/web/WebRequest.h"

namespace platform {

void WebPolling::BeginFrame() { WebRequests::Poll(); }

}  // namespace platform
