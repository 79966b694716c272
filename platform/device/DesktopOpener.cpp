#include "platform/device/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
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
    c.erase(std::remove_if(c.begin(), c.end(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }), c.end());
}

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
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("the desktop opener xdg-open could not be started");
        return false;
    }
    Children().push_back(pid);
    return true;
}

}  // namespace platform
