#pragma once
// The container of an asset package: a ZIP file (suffix ".mpk") holding "package.json"
// and the files it names. Archives are read whole into memory, never extracted, and
// checked against hostile input: entry names that could climb out of a folder, sizes
// that lie, encrypted entries, and archives that inflate far beyond their size.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kPackageSuffix = ".mpk";
inline constexpr std::string_view kPackageManifest = "package.json";

struct PackageLimits {
    static constexpr std::size_t kMaxArchiveBytes = 256u << 20;
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr std::size_t kMaxEntryBytes = 128u << 20;
    static constexpr std::size_t kMaxTotalBytes = 512u << 20;
    // An entry above kRatioFloor bytes that inflates more than this many times over
    // its compressed size is taken for a zip bomb.
    static constexpr std::size_t kMaxRatio = 200;
    static constexpr std::size_t kRatioFloor = 1u << 20;
};

// Why a package could not be read. Damaged: the bytes are not a whole, readable
// archive (truncated, corrupt, hostile); Invalid: the archive is fine but what it
// holds is not a package we can load (schema, unknown types, bad references).
class PackageError : public std::runtime_error {
public:
    enum class Kind { Damaged, Invalid };
    PackageError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A plain relative path inside a package: "a/b.png", never absolute, never with "..",
// ".", empty segments, backslashes, drive letters or control characters.
bool IsSafeEntryName(std::string_view name);

class PackageArchive {
public:
    // Reads every entry. Throws PackageError (Damaged) on anything unsound.
    static PackageArchive Read(std::span<const std::uint8_t> bytes);

    bool Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    // Null when absent.
    const std::vector<std::uint8_t>* Find(std::string_view name) const;
    const std::map<std::string, std::vector<std::uint8_t>, std::less<>>& Entries() const { return entries_; }

    // A ZIP of the given entries, in the given order, with fixed timestamps so the same
    // sources give the same bytes. Throws PackageError (Invalid) on an unsafe name.
    static std::vector<std::uint8_t> Write(
        const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries);

private:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> entries_;
};

}  // namespace platform
