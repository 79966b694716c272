// Child processes and an X server of their own for the window tests and the window bench.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Whether a program of that name is on the PATH.
bool OnPath(const std::string& program);

// A child process, ended with the object.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }
    // Descriptors without close-on-exec are inherited (Xvfb's -displayfd pipe). With
    // output set, standard output and errors go to that file.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
               const std::filesystem::path& output = {});
    // Waits for the child to end by itself; its exit status, or nullopt when it was still
    // running after the bound (then it is stopped) or ended by a signal.
    std::optional<int> WaitForExit(int seconds);
    // Asks the child to end, and ends it when it has not within ten seconds.
    void Stop();
    bool Running();

private:
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// An X server of its own on a display number it picks itself (-displayfd), 2000 by 2000,
// stopped with the object.
class VirtualDisplay {
public:
    // Empty when it started, else why not; the programs the caller also needs are checked
    // first. serverOptions go to Xvfb as they are (say, "-extension MIT-SHM" to start it
    // without shared memory).
    std::string Start(const std::vector<std::string>& alsoNeeded = {}, const std::vector<std::string>& serverOptions = {});
    const std::string& display() const { return display_; }

private:
    Child server_;
    std::string display_;
};

}  // namespace testsupport
