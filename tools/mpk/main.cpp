// mpk: builds and inspects asset packages (.mpk).
//
//   mpk build DIR OUT.mpk          a package from DIR/package.json and the files it names
//   mpk list FILE.mpk              what a package holds
//   mpk make-box OUT.glb X Y Z [NAME]
//                                  a box mesh X by Y by Z (metres) centred on the origin
//   mpk make-texture OUT.png W H RRGGBB [RRGGBB]
//                                  a picture in one colour, or a weave of two
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/assets/GltfMesh.h"
#include "platform/assets/PackageArchive.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Mesh.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "tools/mpk/PackageTypes.h"

namespace {

int Usage() {
    std::cerr << "usage:\n"
                 "  mpk build DIR OUT.mpk\n"
                 "  mpk list FILE.mpk\n"
                 "  mpk make-box OUT.glb X Y Z [NAME]\n"
                 "  mpk make-texture OUT.png W H RRGGBB [RRGGBB]\n";
    return 2;
}

bool ParseColor(const std::string& text, platform::Color32& out) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    auto v = std::stoul(text, nullptr, 16);
    out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
    return true;
}

bool ParseSize(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && out > 0 && out < 1000;
}

void WriteOut(const std::filesystem::path& out, const std::vector<std::uint8_t>& bytes) {
    std::string why;
    if (!platform::WriteFileAtomically(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                       0666, &why))
        throw std::runtime_error("cannot write " + out.string() + ": " + why);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    platform::Log::SetConsoleEnabled(true);
    mpk::RegisterPackageTypes();
    try {
        const std::string& cmd = args[0];
        if (cmd == "build" && args.size() == 3) {
            platform::BuildPackageFile(args[1], args[2]);
            return 0;
        }
        if (cmd == "list" && args.size() == 2) {
            auto bytes = platform::DataFolder::ReadBytes(args[1]);
            if (!bytes) throw std::runtime_error("cannot read " + args[1]);
            std::cout << platform::DescribePackage(*bytes, std::filesystem::path(args[1]).filename().string());
            return 0;
        }
        if (cmd == "make-box" && (args.size() == 5 || args.size() == 6)) {
            float size[3];
            for (int i = 0; i < 3; ++i)
                if (!ParseSize(args[static_cast<std::size_t>(i) + 2], size[i]))
                    throw std::runtime_error("a box side must be a number above 0 and below 1000");
            auto mesh = platform::Mesh::CreateCube();
            std::vector<platform::Vector3> vertices = mesh->vertices();
            for (auto& v : vertices) v = platform::Vector3::Scale(v, {size[0], size[1], size[2]});
            mesh->SetVertices(std::move(vertices));
            mesh->RecalculateBounds();
            mesh->name = args.size() == 6 ? args[5] : "Box";
            WriteOut(args[1], platform::gltf::WriteMesh(*mesh));
            return 0;
        }
        if (cmd == "make-texture" && (args.size() == 5 || args.size() == 6)) {
            int w = std::atoi(args[2].c_str()), h = std::atoi(args[3].c_str());
            platform::Color32 a, b;
            if (w < 1 || h < 1 || w > 4096 || h > 4096) throw std::runtime_error("a picture side must be 1 to 4096");
            if (!ParseColor(args[4], a) || !ParseColor(args.size() == 6 ? args[5] : args[4], b))
                throw std::runtime_error("a colour is six hexadecimal digits, RRGGBB");
            std::vector<platform::Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)  // diagonal bands four pixels wide, like a twill
                    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                        ((x + y) / 4) % 2 ? b : a;
            WriteOut(args[1], platform::image::EncodePng(w, h, pixels, false));
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::cerr << "mpk: " << e.what() << "\n";
        return 1;
    }
}
