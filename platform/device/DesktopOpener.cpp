/*
 * Starts the desktop's opener for a web address and finds the user's pictures folder.
 * OpenInDesktopBrowser first clears finished openers from a process-wide list, then checks the
 * address with IsWebAddress, spawns xdg-open and adds its process id to that list. A true result
 * means only that the process started, not that a page was shown.
 */
#include "platform/device/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"

extern char** environ;

namespace platform {

namespace {
// Openers started earlier, reaped once they are done so none is left behind as a zombie.
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

void ReapFinished() {
    auto& c = Children();
    // With WNOHANG, waitpid returns 0 while the child still runs, so that id stays. The id of an
    // ended child, or -1 when there is nothing to wait for, drops the entry.
    c.erase(std::remove_if(c.begin(), c.end(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }), c.end());
}

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithIgnoreCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool IsWebAddress(const std::string& url) {
    bool scheme = StartsWithIgnoreCase(url, "http://") || StartsWithIgnoreCase(url, "https://");
    bool plain = std::none_of(url.begin(), url.end(), [](char ch) {
        auto u = static_cast<unsigned char>(ch);
        return u < 0x20 || u == 0x7f || ch == ' ';
    });
    return scheme && plain && url.find("://") + 3 < url.size();
}

bool OpenInDesktopBrowser(const std::string& url) {
    ReapFinished();
    if (!IsWebAddress(url)) {
        Log::Warning("not handed to the desktop: only http and https addresses are opened");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    // posix_spawnp wants a null-terminated array of non-const pointers, hence the cast. The
    // strings have to live only until the call returns.
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number directly instead of setting
    // errno.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("the desktop opener xdg-open could not be started");
        return false;
    }
    Children().push_back(pid);
    return true;
}

std::filesystem::path DesktopPicturesFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    std::filesystem::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c)
        config = c;
    else
        config = std::filesystem::path(home) / ".config";
    // A line XDG_PICTURES_DIR="$HOME/Resimler", as xdg-user-dirs writes it.
    std::ifstream in(config / "user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The key must start the line, so a line commented out with "#" is passed over.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // A value without its closing quote ends the search, and the default below is used.
        if (value.empty() || value.back() != '"') break;
        value.pop_back();
        // With HOME=/home/u, "$HOME/Resimler" becomes "/home/u" + "/Resimler". The 5 is the length
        // of "$HOME".
        if (value.rfind("$HOME", 0) == 0) value = std::string(home) + value.substr(5);
        // A folder set to the home folder itself means none was chosen.
        if (!value.empty() && value.front() == '/' && std::filesystem::path(value) != std::filesystem::path(home))
            return value;
        break;
    }
    return std::filesystem::path(home) / "Pictures";
}

}  // namespace platform
