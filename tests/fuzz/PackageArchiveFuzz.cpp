// The package reader and loader on whole package files: an archive that is read is
// written again entry by entry and reads back to the same entries, and loads to the same
// package; one that is refused is refused with a reason, as damaged when the archive is.
#include <span>

#include "platform/assets/AssetPackage.h"
#include "platform/assets/PackageArchive.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/PackageSupport.h"

using platform::AssetPackage;
using platform::PackageArchive;
using platform::PackageError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& engine = fuzz::PackageEngine();
    const std::span<const std::uint8_t> bytes(data, size);
    std::optional<PackageArchive> archive;
    try {
        archive = PackageArchive::Read(bytes);
    } catch (const PackageError& e) {
        FUZZ_CHECK(e.kind() == PackageError::Kind::Damaged, "an unreadable archive not called damaged");
    }
    std::string error;
    PackageError::Kind kind{};
    auto package = AssetPackage::TryRead(bytes, "fuzz.mpk", &error, &kind);
    if (!archive) {
        FUZZ_CHECK(!package && kind == PackageError::Kind::Damaged, "a package loaded from an unreadable archive");
        return 0;
    }
    // An archive of no files is no package, and the writer makes none.
    if (archive->Entries().empty()) {
        FUZZ_CHECK(!package, "a package loaded from an empty archive");
        return 0;
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries(archive->Entries().begin(),
                                                                           archive->Entries().end());
    const auto rewritten = PackageArchive::Write(entries);
    const auto again = PackageArchive::Read(rewritten);
    FUZZ_CHECK(again.Entries() == archive->Entries(), "the entries changed on their way through a new archive");
    if (!package) {
        FUZZ_CHECK(!error.empty(), "a refused package without a reason");
    } else {
        auto reloaded = AssetPackage::TryRead(rewritten, "fuzz.mpk", &error);
        FUZZ_CHECK(reloaded && fuzz::Outline(*reloaded) == fuzz::Outline(*package),
                   "the same entries loaded to another package");
    }
    package.reset();
    engine.Step(1.f / 60);  // what the loads left goes at the end of a frame
    return 0;
}
