// The package loader on the manifest: the fuzzed text is a package.json in a sound
// archive beside a mesh ("box.glb") and a picture ("weave.png"). As the archive is sound,
// a refusal is always an invalid package with a reason; the strict reading of a package
// build takes less than a device's, and the same manifest loads to the same package.
#include "platform/assets/AssetPackage.h"
#include "platform/assets/GltfMesh.h"
#include "platform/assets/PackageArchive.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Mesh.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/PackageSupport.h"

using platform::AssetPackage;
using platform::PackageArchive;
using platform::PackageError;

namespace {

const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& Files() {
    static const auto files = [] {
        auto mesh = platform::Mesh::CreateCube();
        mesh->name = "box";
        std::vector<platform::Color32> pixels(16, platform::Color32{200, 120, 40, 255});
        pixels[5] = {10, 20, 30, 255};
        return std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
            {"box.glb", platform::gltf::WriteMesh(*mesh)}, {"weave.png", platform::image::EncodePng(4, 4, pixels, false)}};
    }();
    return files;
}

std::shared_ptr<AssetPackage> Load(const std::vector<std::uint8_t>& archive, bool strict, std::string* error) {
    try {
        platform::PackageLoadOptions options;
        options.strict = strict;
        return AssetPackage::Read(archive, "fuzz.mpk", options);
    } catch (const PackageError& e) {
        FUZZ_CHECK(e.kind() == PackageError::Kind::Invalid, std::string("a sound archive called damaged: ") + e.what());
        *error = e.what();
        FUZZ_CHECK(!error->empty(), "a refused package without a reason");
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& engine = fuzz::PackageEngine();
    auto entries = Files();
    entries.insert(entries.begin(), {std::string(platform::kPackageManifest), std::vector<std::uint8_t>(data, data + size)});
    const auto archive = PackageArchive::Write(entries);
    std::string error;
    auto lenient = Load(archive, false, &error);
    auto strict = Load(archive, true, &error);
    FUZZ_CHECK(!strict || lenient, "a package the build takes is refused on a device: " + error);
    if (lenient) {
        auto again = Load(archive, false, &error);
        FUZZ_CHECK(again && fuzz::Outline(*again) == fuzz::Outline(*lenient), "one manifest loaded to two packages");
    }
    lenient.reset();
    strict.reset();
    engine.Step(1.f / 60);
    return 0;
}
