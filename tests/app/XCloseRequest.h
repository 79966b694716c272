#pragma once
// What a window manager sends when the person clicks a window's close button.
#include <string>

namespace testsupport {

// Sends WM_DELETE_WINDOW to the window, as ICCCM's close request, after checking that the
// window takes part in that protocol (a manager would kill it otherwise). Empty when sent,
// else why not.
std::string SendCloseRequest(const std::string& display, const std::string& windowId);

}  // namespace testsupport
