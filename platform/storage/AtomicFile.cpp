#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

std::mutex& FaultMutex() {
    static std::mutex m;
    return m;
}
AtomicWriteFault& Fault() {
    static AtomicWriteFault f;
    return f;
}

bool Allowed(const std::filesystem::path& file, AtomicWriteStage stage) {
    std::lock_guard lock(FaultMutex());
    return !Fault() || Fault()(file, stage);
}

std::string ErrnoText(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path AtomicTempPath(const std::filesystem::path& file) {
    auto tmp = file;
    tmp += ".tmp";
    return tmp;
}

void SetAtomicWriteFaultForTesting(AtomicWriteFault fault) {
    std::lock_guard lock(FaultMutex());
    Fault() = std::move(fault);
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned mode,
                         std::string* error) {
    const auto tmp = AtomicTempPath(file);
    auto fail = [&](std::string why, bool created) {
        if (created) ::unlink(tmp.c_str());
        if (error) *error = std::move(why);
        return false;
    };

    // A leftover from an interrupted write may carry other permission bits: never reuse it.
    ::unlink(tmp.c_str());
    if (!Allowed(file, AtomicWriteStage::Create)) return fail("create: simulated failure", false);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return fail(ErrnoText("create", errno), false);

    if (!Allowed(file, AtomicWriteStage::Write)) {
        ::close(fd);
        return fail("write: simulated failure", true);
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail(ErrnoText("write", err), true);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }

    if (!Allowed(file, AtomicWriteStage::Sync)) {
        ::close(fd);
        return fail("sync: simulated failure", true);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail(ErrnoText("sync", err), true);
    }
    if (::close(fd) != 0) return fail(ErrnoText("close", errno), true);

    if (!Allowed(file, AtomicWriteStage::Rename)) return fail("rename: simulated failure", true);
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail(ErrnoText("rename", errno), true);
    SyncFolder(file.parent_path());
    return true;
}

}  // namespace platform
