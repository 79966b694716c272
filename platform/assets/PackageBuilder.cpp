/*
 * Turns a folder of sources into package bytes and renders a package as readable text.
 * BuildPackage parses the manifest, collects the files its textures and meshes name, archives them
 * and then loads the result strictly, so a package that would not load is never returned.
 * BuildPackageFile adds only the write to disk, after all of that has succeeded. DescribePackage
 * goes the other way: it opens the archive, loads the package from it and lists both what was
 * loaded and the files inside.
 */
#include "platform/assets/PackageBuilder.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/assets/AssetPackage.h"
#include "platform/assets/PackageArchive.h"
#include "platform/json/JsonValue.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace platform {

namespace {

// Does not return, so callers may use the checked value directly on the next line.
[[noreturn]] void Invalid(const std::string& why) { throw PackageError(PackageError::Kind::Invalid, why); }

// Reads one source file given by its name relative to the folder, and throws Invalid if it is
// missing, not a regular file, outside the folder or unreadable.
std::vector<std::uint8_t> ReadSource(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    auto root = std::filesystem::canonical(folder, ec);
    // Resolves links and dots to the real location, which is what the containment test below has
    // to compare.
    auto file = std::filesystem::canonical(folder / name, ec);
    if (ec || !std::filesystem::is_regular_file(file)) Invalid("\"" + name + "\" is not a file in " + folder.string());
    // A link inside the sources must not pull in a file from elsewhere.
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // The paths are compared part by part, and the file is inside only if all parts of root were
    // matched. With root /a/src the file /a/src2/x stops at "src", where a comparison of plain
    // text would have accepted the prefix.
    if (r != root.end()) Invalid("\"" + name + "\" lies outside " + folder.string());
    auto bytes = DataFolder::ReadBytes(file);
    if (!bytes) Invalid("\"" + name + "\" cannot be read");
    return *bytes;
}

std::string Number(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", f == 0 ? 0.0 : static_cast<double>(f));  // no "-0"
    return buf;
}

std::string Vec(Vector3 v) { return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")"; }

// Writes one line for the object, then calls itself for each child one level deeper. The indent is
// 2 + 2 * depth spaces, so a grandchild of a root object starts after 6.
void DescribeObject(std::ostringstream& out, const GameObject& g, int depth) {
    out << std::string(static_cast<std::size_t>(2 + 2 * depth), ' ') << g.name() << "  tag " << g.tag() << ", layer "
        << g.layer();
    if (!g.activeSelf()) out << ", inactive";
    const Transform* t = g.transform();
    out << ", at " << Vec(t->localPosition()) << ", euler " << Vec(t->localEulerAngles()) << ", scale "
        << Vec(t->localScale());
    out << "  [";
    bool first = true;
    for (const auto& c : g.components()) {
        // The transform is itself a component, but its values are already on the line.
        if (c.get() == t) continue;
        out << (first ? "" : ", ") << c->TypeName() << (c->enabled() ? "" : " (off)");
        first = false;
    }
    out << "]\n";
    for (const auto& child : g.children()) DescribeObject(out, *child, depth + 1);
}

}  // namespace

// Entries go in as the manifest first, then textures, then meshes, each in manifest order. Write
// keeps that order, so the same sources give the same bytes.
std::vector<std::uint8_t> BuildPackage(const std::filesystem::path& folder) {
    std::string manifestName(kPackageManifest);
    auto manifest = ReadSource(folder, manifestName);
    json::Value root;
    try {
        root = json::Parse(std::string_view(reinterpret_cast<const char*>(manifest.data()), manifest.size()));
    } catch (const json::JsonError& e) {
        Invalid((folder / manifestName).string() + ": " + e.what());
    }

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
    entries.emplace_back(manifestName, std::move(manifest));
    // Starts with the manifest's own name, so an item that refers to it does not add it a second
    // time.
    std::set<std::string> taken{manifestName};
    for (const char* section : {"textures", "meshes"}) {
        const json::Value* list = root.Find(section);
        if (!list || list->GetType() != json::Value::Type::Array) continue;  // the load below reports it
        for (const auto& item : list->Items()) {
            const json::Value* file = item.Find("file");
            // Malformed items are passed over here, as the strict load at the end goes through the
            // manifest again.
            if (!file || file->GetType() != json::Value::Type::String) continue;
            const std::string& name = file->Text();
            // Checked before ReadSource, so a name such as "../x" is refused without touching the
            // disk.
            if (!IsSafeEntryName(name)) Invalid("\"" + name + "\" is not a plain path inside the package");
            // Two meshes may come from the same file; insert reports false for the second and the
            // file is stored once.
            if (taken.insert(name).second) entries.emplace_back(name, ReadSource(folder, name));
        }
    }

    auto bytes = PackageArchive::Write(entries);
    PackageLoadOptions strict;
    strict.strict = true;
    std::error_code ec;
    // Resolving the path gives a real folder name even for ".", whose own last part would say
    // nothing in a message. If no name results, the path is used as given.
    auto name = std::filesystem::canonical(folder, ec).filename().string();
    // The loaded package is dropped; the call is made for the exception it throws when something
    // is wrong.
    AssetPackage::Read(bytes, name.empty() ? folder.string() : name, strict);
    return bytes;
}

// The package is complete before the file is touched, so a failed build leaves an existing output
// as it was.
void BuildPackageFile(const std::filesystem::path& folder, const std::filesystem::path& out) {
    auto bytes = BuildPackage(folder);
    std::string why;
    if (!WriteFileAtomically(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0666,
                             &why))
        Invalid("cannot write " + out.string() + ": " + why);
}

// Opens the archive itself instead of handing the bytes to AssetPackage, because the file list at
// the end needs the entries too.
std::string DescribePackage(std::span<const std::uint8_t> bytes, const std::string& address) {
    PackageArchive archive;
    try {
        archive = PackageArchive::Read(bytes);
    } catch (const PackageError& e) {
        // Rethrown with the address added and the kind kept, so callers can still tell the two
        // kinds apart.
        throw PackageError(e.kind(), "Package \"" + address + "\" is damaged: " + e.what());
    }
    auto package = AssetPackage::Read(archive, address);
    std::ostringstream out;
    out << "package " << address << "\n";
    out << "objects (" << package->objects().size() << "), the first is the main object:\n";
    for (const auto& g : package->objects()) DescribeObject(out, *g, 0);
    out << "materials (" << package->materials().size() << "):\n";
    for (const auto& m : package->materials()) {
        out << "  " << m->name << "  shader " << m->shader()->name() << ", queue " << m->renderQueue();
        for (const auto& prop : m->GetTexturePropertyNames())
            if (auto t = m->GetTexture(prop)) out << ", " << prop << " " << t->name;
        for (const auto& k : m->shaderKeywords()) out << ", " << k;
        out << "\n";
    }
    out << "meshes (" << package->meshes().size() << "):\n";
    // The triangle list holds three indices per triangle, so 36 of them are reported as 12.
    for (const auto& m : package->meshes())
        out << "  " << m->name << "  " << m->vertexCount() << " vertices, " << m->triangles().size() / 3
            << " triangles, " << m->subMeshCount() << " sub-meshes, size " << Vec(m->bounds().size()) << "\n";
    out << "textures (" << package->textures().size() << "):\n";
    for (const auto& t : package->textures())
        out << "  " << t->name << "  " << t->width() << "x" << t->height() << "\n";
    // Sizes are those of the inflated data, and the manifest is counted as one of the files.
    out << "files (" << archive.Entries().size() << "):\n";
    for (const auto& [name, data] : archive.Entries()) out << "  " << name << "  " << data.size() << " bytes\n";
    return out.str();
}

}  // namespace platform
