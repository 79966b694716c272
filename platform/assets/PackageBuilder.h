#pragma once
// Building packages from source folders (the mpk tool, tests, the demo content) and
// describing what a package holds.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A package from a folder holding package.json and the files it names (only those go
// in). The result is loaded strictly before it is returned, so a misspelt key, an
// unregistered component type or a field of the wrong type fails the build. Throws
// PackageError.
std::vector<std::uint8_t> BuildPackage(const std::filesystem::path& folder);
// The same, written atomically to out.
void BuildPackageFile(const std::filesystem::path& folder, const std::filesystem::path& out);

// The objects (as a tree with tag, layer, pose and components), materials, meshes,
// textures and files of a package, one per line. Throws PackageError.
std::string DescribePackage(std::span<const std::uint8_t> bytes, const std::string& address);

}  // namespace platform
