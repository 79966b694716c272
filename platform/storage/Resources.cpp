/*
 * Finds the resource folder and reads single files from it. The folder setting is shared behind a
 * mutex, which is held only while Folder() copies the path, not during the read in Load.
 */
#include "platform/storage/Resources.h"

#include <mutex>
#include <system_error>

#include "platform/storage/DataFolder.h"

namespace platform {

namespace {

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

std::optional<std::filesystem::path>& Configured() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

}  // namespace

std::filesystem::path Resources::Folder() {
    std::lock_guard lock(Lock());
    if (Configured()) return *Configured();
    std::error_code ec;
    // On Linux this link names the running executable, so the folder does not depend on the
    // working directory; without it a relative path is used.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    return exe.parent_path() / "resources";
}

void Resources::SetFolder(std::filesystem::path folder) {
    std::lock_guard lock(Lock());
    Configured() = std::move(folder);
}

std::optional<std::vector<std::uint8_t>> Resources::Load(std::string_view name, std::string* error) {
    auto folder = Folder();
    // Refuses names such as "../x" before any read is tried.
    auto path = DataFolder::SafeJoin(folder, name);
    if (!path) {
        if (error) *error = "\"" + std::string(name) + "\" is not a resource name";
        return std::nullopt;
    }
    auto bytes = DataFolder::ReadBytes(*path);
    if (!bytes && error) *error = "no resource \"" + std::string(name) + "\" in " + folder.string();
    return bytes;
}

}  // namespace platform
