#pragma once
// Whole-file replacement that never leaves half a file behind: the bytes go to
// "<file>.tmp" in the same folder, are synced, and the temporary file is renamed
// over the target (then the folder is synced so the rename survives a power cut).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class AtomicWriteStage { Create, Write, Sync, Rename };

// mode: permission bits the temporary file is created with (the umask may only
// narrow them). The temporary file is always created fresh, so a secret file is
// never readable by others, not even for a moment. On failure the target is
// untouched, the temporary file removed and *error (when given) says why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         unsigned mode = 0666, std::string* error = nullptr);

std::filesystem::path AtomicTempPath(const std::filesystem::path& file);

// Test hook: consulted before each stage; returning false makes that stage fail as
// an I/O error would. Pass an empty function to remove it.
using AtomicWriteFault =
    std::function<bool(const std::filesystem::path& file, AtomicWriteStage stage)>;
void SetAtomicWriteFaultForTesting(AtomicWriteFault fault);

}  // namespace platform
