#pragma once
// Resource files that ship beside the program (made at build time), loaded by name.
// The folder is "<folder of the executable>/resources" unless set.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Resources {
public:
    static std::filesystem::path Folder();
    static void SetFolder(std::filesystem::path folder);
    // The bytes of the resource `name` (one plain file name, e.g. "NUVSmtpConf.smtp");
    // nullopt with `error` set when the name is not a plain name or the file is missing.
    static std::optional<std::vector<std::uint8_t>> Load(std::string_view name, std::string* error = nullptr);
};

}  // namespace platform
