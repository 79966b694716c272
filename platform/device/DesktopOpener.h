#pragma once
// Hands a web address to the desktop's opener ("xdg-open"), for the interactive binary.
// Only http and https addresses go: the addresses come from backend records, and other
// schemes (file:, custom handlers) would let such a record open local files or programs.
// The opener runs as a separate program given the address as its one argument (no shell),
// with its input and output on /dev/null; it is not waited for.
#include <filesystem>
#include <string>

namespace platform {

// True when the opener was started.
bool OpenInDesktopBrowser(const std::string& url);

// Whether OpenInDesktopBrowser would pass the address on.
bool IsWebAddress(const std::string& url);

// The user's pictures folder: XDG_PICTURES_DIR of the user's folder settings
// ($XDG_CONFIG_HOME/user-dirs.dirs), else ~/Pictures; empty without a home folder.
std::filesystem::path DesktopPicturesFolder();

}  // namespace platform
