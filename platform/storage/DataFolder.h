#pragma once
// The app's data folder and whole-file access inside it. Paths are ordinary
// filesystem paths (build them from Path()); names that come from outside, such as
// ids sent by the content server, go through SafeJoin first.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DataFolder {
public:
    // Process-wide. Defaults to $XDG_DATA_HOME/morvela, else ~/.local/share/morvela,
    // else "morvela-data" in the working folder. Not created by these calls.
    static std::filesystem::path Path();
    static void SetPath(std::filesystem::path path);

    // Whole file as UTF-8 text: a leading byte-order mark is dropped and invalid
    // sequences become U+FFFD. nullopt when the file is missing or unreadable.
    static std::optional<std::string> ReadText(const std::filesystem::path& file);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file);

    // Replace the whole file atomically (temporary file + rename); the folder must
    // exist. False (and a logged error) on failure, the old content left whole.
    static bool WriteText(const std::filesystem::path& file, std::string_view text);
    static bool WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

    static bool FileExists(const std::filesystem::path& path);
    static bool FolderExists(const std::filesystem::path& path);
    // With missing parents; true when the folder exists afterwards.
    static bool CreateFolder(const std::filesystem::path& folder);
    // Names sorted, full paths returned. pattern: '*' any run, '?' one character.
    static std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder,
                                                        std::string_view pattern = "*");
    static std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& folder);
    // A file, or a folder with everything in it. True when nothing is left at the path.
    static bool Delete(const std::filesystem::path& path);

    // folder / name when name is one plain file name: not empty, not "." or "..",
    // no '/', '\\', NUL or other control characters, valid UTF-8, at most 255 bytes.
    // Anything else could reach outside the folder (or confuse tools) and is refused.
    static std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& folder,
                                                         std::string_view name);
};

}  // namespace platform
