#pragma once
// Whole-file replacement that never leaves half a file behind: the bytes go to a
// temporary file of this writer's own in the same folder ("<file>.tmp-<pid>-<n>-<random>"),
// are synced, and the temporary file is renamed over the target (then the folder is
// synced so the rename survives a power cut). Two writers of one file, in one process
// or in two, never touch each other's temporary file: the last rename wins, whole.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AtomicWriteStage { Create, Write, Sync, Rename };

// mode: permission bits the temporary file is created with (the umask may only
// narrow them). The temporary file is always created fresh, so a secret file is
// never readable by others, not even for a moment. On failure the target is
// untouched, the temporary file removed and *error (when given) says why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         unsigned mode = 0666, std::string* error = nullptr);

// The temporary files of `file` that exist now, whoever is writing them (also the
// "<file>.tmp" of older builds).
std::vector<std::filesystem::path> AtomicTempFiles(const std::filesystem::path& file);
// Removes those older than maxAge: a crashed writer's leftovers. A younger one may
// belong to a writer still at work. Returns the files removed.
std::vector<std::filesystem::path> RemoveStaleAtomicTempFiles(const std::filesystem::path& file,
                                                              std::chrono::seconds maxAge);

// Removes the leftovers of interrupted writes in a folder: the temporary files of any
// file there older than maxAge. Every write does this once per folder and process, on its
// first success there (with an age of ten minutes). Returns the files removed.
std::vector<std::filesystem::path> RemoveStaleAtomicTempFilesIn(const std::filesystem::path& folder,
                                                                std::chrono::seconds maxAge);

// Test hook: consulted before each stage; returning false makes that stage fail as
// an I/O error would. Pass an empty function to remove it. It is called without any
// lock held, so a hook may let another writer run.
using AtomicWriteFault =
    std::function<bool(const std::filesystem::path& file, AtomicWriteStage stage)>;
void SetAtomicWriteFaultForTesting(AtomicWriteFault fault);

}  // namespace platform
