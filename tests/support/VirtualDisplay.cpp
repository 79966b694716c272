/*
 * Starts and ends child processes, and runs an Xvfb server as one of them. A child's process
 * number is kept until the child has been collected by waitpid, whether in a wait, a check or a
 * stop; after that it is -1 and further calls leave the process alone. The display start first
 * checks that the programs exist, then learns the display number through a pipe the server
 * inherits.
 */
#include "tests/support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace testsupport {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    // The bound includes p.size() so that the last entry is handled like the others. For "/a:/b"
    // the entries start at 0 and 3, and the next start, 6, ends the loop.
    for (size_t at = 0; at <= p.size();) {
        size_t end = p.find(':', at);
        if (end == std::string::npos) end = p.size();
        if (::access((p.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

bool Child::Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                  const std::filesystem::path& output) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // The compared prefix includes the '=', so "DISPLAY=:5" replaces DISPLAY but not a longer
        // name that begins with it. Each extra entry therefore needs its '='.
        for (const auto& x : extraEnv) replaced = replaced || entry.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    // Taken once env is complete, since adding strings could move those already there.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // File actions run in the order added: standard output is opened first, then errors are
    // pointed at the same open file, so both share one write position.
    if (!output.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    bool started = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    return started;
}

std::optional<int> Child::WaitForExit(int seconds) {
    // An already collected child answers with the status stored then, which is empty if a signal
    // ended it.
    if (pid_ <= 0) return exitStatus_;
    int status = 0;
    // A descriptor that becomes readable when the child ends.
    int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (ended >= 0) {
        pollfd p{ended, POLLIN, 0};
        ::poll(&p, 1, seconds * 1000);
        ::close(ended);
    }
    // The result of the poll is not needed: waitpid tells whether the child ended, and 0 means it
    // still runs.
    pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == 0) {
        Stop();
        return std::nullopt;
    }
    // Once collected, the number may be reused by the system, so a later Stop must not signal it.
    pid_ = -1;
    if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
    return exitStatus_;
}

void Child::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Checks every 10 ms for up to ten seconds. The status is not stored, so a stopped child
    // reports no exit status of its own.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    pid_ = -1;
}

bool Child::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // This check also collects a child that has ended, so its status is stored here for a later
    // WaitForExit.
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
    pid_ = -1;
    return false;
}

std::string VirtualDisplay::Start(const std::vector<std::string>& alsoNeeded, const std::vector<std::string>& serverOptions) {
    std::vector<std::string> needed = {"Xvfb"};
    needed.insert(needed.end(), alsoNeeded.begin(), alsoNeeded.end());
    for (const auto& program : needed)
        if (!OnPath(program)) return program + " is not installed (tools/setup.sh installs it)";
    int fds[2];
    // A plain pipe without close-on-exec, because Xvfb must inherit the write end under the very
    // number passed to -displayfd.
    if (::pipe(fds) != 0) return "no pipe";
    std::string screen = "2000x2000x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    args.insert(args.end(), serverOptions.begin(), serverOptions.end());
    bool started = server_.Start(args, {});
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return "Xvfb could not be started";
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads byte by byte up to the line break, so "7\n" becomes display ":7". The parent has
    // closed its write end, so a server that dies ends the loop at once; the 30 seconds apply to
    // each byte.
    while (::poll(&p, 1, 30000) > 0) {
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) return "Xvfb started but gave no display";
    display_ = ":" + number;
    return "";
}

}  // namespace testsupport
