/*
 * Replaces a whole file by filling a uniquely named sibling, syncing it and renaming it over the
 * target, and clears away siblings that interrupted writes left. WriteFileAtomically runs create,
 * write, sync and rename in that order and asks the fault hook before each stage. The name pattern
 * joins the two halves: NewTempPath builds it, AtomicTempFiles matches it for one target, and
 * IsAtomicTempName parses it for a folder sweep, so they must change together. The hook and the
 * set of swept folders each have their own mutex.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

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

// Copies the hook under the lock and calls the copy after releasing it; a hook that itself writes
// a file would otherwise lock the same non-recursive mutex twice. With no hook set, each stage is
// allowed.
bool Allowed(const std::filesystem::path& file, AtomicWriteStage stage) {
    AtomicWriteFault fault;
    {
        std::lock_guard lock(FaultMutex());
        fault = Fault();
    }
    return !fault || fault(file, stage);
}

constexpr std::string_view kTempMark = ".tmp";

// "<name>.tmp-<pid>-<n>-<random>": the pid and the counter keep writers of one machine
// apart, the random part those of machines sharing a folder.
std::filesystem::path NewTempPath(const std::filesystem::path& file) {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long long salt = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device();
    }();
    unsigned long n = ++counter;
    char suffix[80];
    // The mask and %08llx give exactly eight hex digits, the length IsAtomicTempName insists on.
    std::snprintf(suffix, sizeof suffix, "-%ld-%lu-%08llx", static_cast<long>(::getpid()), n,
                  (salt ^ (n * 0x9E3779B97F4A7C15ull)) & 0xffffffffull);
    auto tmp = file;
    // += extends the file name itself, where / would start a child path. Staying in the target's
    // folder keeps the later rename within one directory.
    tmp += std::string(kTempMark) + suffix;
    return tmp;
}

std::string ErrnoText(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// Best effort: it runs after the rename has taken effect, so a failure here does not turn the
// write into a failed one.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::vector<std::filesystem::path> AtomicTempFiles(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    const std::string name = file.filename().string();
    const std::string legacy = name + std::string(kTempMark);
    // For "a.txt" this finds "a.txt.tmp" and "a.txt.tmp-7-1-0123abcd", but not "a.txt.tmpx".
    const std::string prefix = legacy + "-";
    std::error_code ec;
    auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry == legacy || entry.starts_with(prefix)) found.push_back(it->path());
    }
    return found;
}

std::vector<std::filesystem::path> RemoveStaleAtomicTempFiles(const std::filesystem::path& file,
                                                              std::chrono::seconds maxAge) {
    std::vector<std::filesystem::path> removed;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& tmp : AtomicTempFiles(file)) {
        std::error_code ec;
        auto written = std::filesystem::last_write_time(tmp, ec);
        // A file its writer has just renamed away gives an error here and is passed over. An age
        // of exactly maxAge counts as stale.
        if (ec || now - written < maxAge) continue;
        if (std::filesystem::remove(tmp, ec)) removed.push_back(tmp);
    }
    return removed;
}

namespace {

// "<name>.tmp-<pid>-<n>-<8 hex digits>", or an older build's "<name>.tmp".
bool IsAtomicTempName(const std::string& name) {
    if (name.size() > kTempMark.size() && name.ends_with(kTempMark)) return true;
    // The last mark is taken, so a target with the mark in its own name still parses:
    // "a.tmp-b.tmp-7-1-0123abcd" leaves "7-1-0123abcd". A mark at position 0 has no target name
    // before it.
    const auto mark = name.rfind(std::string(kTempMark) + "-");
    if (mark == std::string::npos || mark == 0) return false;
    const std::string rest = name.substr(mark + kTempMark.size() + 1);
    long pid = 0;
    unsigned long n = 0;
    char hex[9] = {};
    int used = 0;
    // %n stores how many characters were consumed and is not counted in the result of 3.
    // "7-1-0123abcd" consumes all 12; with an "x" appended, used stays 12 against a size of 13 and
    // the name is refused.
    return std::sscanf(rest.c_str(), "%ld-%lu-%8[0-9a-f]%n", &pid, &n, hex, &used) == 3 &&
           static_cast<std::size_t>(used) == rest.size() && std::strlen(hex) == 8 && pid > 0;
}

constexpr std::chrono::seconds kFolderSweepAge{10 * 60};

}  // namespace

std::vector<std::filesystem::path> RemoveStaleAtomicTempFilesIn(const std::filesystem::path& folder,
                                                                std::chrono::seconds maxAge) {
    std::vector<std::filesystem::path> removed;
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsAtomicTempName(it->path().filename().string())) continue;
        // Kept apart from ec, which the loop condition tests: one file vanishing mid-sweep must
        // not end the whole sweep.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        // A younger one may belong to a writer still at work.
        auto written = std::filesystem::last_write_time(it->path(), fileEc);
        if (fileEc || now - written < maxAge) continue;
        if (std::filesystem::remove(it->path(), fileEc)) removed.push_back(it->path());
    }
    return removed;
}

void SetAtomicWriteFaultForTesting(AtomicWriteFault fault) {
    std::lock_guard lock(FaultMutex());
    Fault() = std::move(fault);
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned mode,
                         std::string* error) {
    auto tmp = NewTempPath(file);
    // created tells whether the temporary file is this call's own. Until open succeeds the path
    // may belong to another writer, so it must not be unlinked.
    auto fail = [&](std::string why, bool created) {
        if (created) ::unlink(tmp.c_str());
        if (error) *error = std::move(why);
        return false;
    };

    if (!Allowed(file, AtomicWriteStage::Create)) return fail("create: simulated failure", false);
    // Never an existing file: it could be another writer's, or carry other permission bits.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    // Only a name collision is retried, with a fresh name, up to eight times; other errors, such
    // as a missing folder, fail at once.
    for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 8; ++attempt) {
        tmp = NewTempPath(file);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    }
    if (fd < 0) return fail(ErrnoText("create", errno), false);

    if (!Allowed(file, AtomicWriteStage::Write)) {
        ::close(fd);
        return fail("write: simulated failure", true);
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write may take fewer bytes than offered: if 4 of 10 go out, p moves on by 4 and 6 remain.
    // Empty input skips the loop and yields an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close may overwrite errno.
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
    // Must come before the rename, or a power cut could leave the target's name on contents that
    // never reached the disk.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail(ErrnoText("sync", err), true);
    }
    if (::close(fd) != 0) return fail(ErrnoText("close", errno), true);

    if (!Allowed(file, AtomicWriteStage::Rename)) return fail("rename: simulated failure", true);
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail(ErrnoText("rename", errno), true);
    SyncFolder(file.parent_path());
    // The first write into a folder clears what interrupted writes left there before.
    {
        static std::mutex mutex;
        static std::set<std::filesystem::path> swept;
        const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        bool first;
        {
            std::lock_guard lock(mutex);
            // insert reports true to just one caller per folder path. The lock ends before the
            // sweep, so other writers do not wait for a directory listing.
            first = swept.insert(folder).second;
        }
        if (first) RemoveStaleAtomicTempFilesIn(folder, kFolderSweepAge);
    }
    return true;
}

}  // namespace platform
