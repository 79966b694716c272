// mpk: builds and inspects asset packages (.mpk).
//
//   mpk build DIR OUT.mpk          a package from DIR/package.json and the files it names
//   mpk list FILE.mpk              what a package holds
//   mpk make-box OUT.glb X Y Z [NAME]
//                                  a box mesh X by Y by Z (metres) centred on the origin
//   mpk make-texture OUT.png W H RRGGBB [RRGGBB]
//                                  a picture in one colour, or a weave of two
//   mpk make-photo OUT.png W H      a made-up photo of a room's corner (for the gallery)
#include <algorithm>
#include <cmath>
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
                 "  mpk make-texture OUT.png W H RRGGBB [RRGGBB]\n"
                 "  mpk make-photo OUT.png W H\n";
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

// A room seen from its middle: the back wall with a window, the side walls and ceiling
// running toward it, a wooden floor; rows from the bottom, as pictures are stored.
std::vector<platform::Color32> RoomPhoto(int w, int h) {
    std::vector<platform::Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const float bx0 = w * 0.3f, bx1 = w * 0.7f, by0 = h * 0.35f, by1 = h * 0.8f;  // the back wall
    auto shade = [](platform::Color32 c, float k) {
        auto ch = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255.f, v * k)); };
        return platform::Color32(ch(c.r), ch(c.g), ch(c.b), 255);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // How far out from the back wall's rectangle, as a share of the way to the edge.
            const float left = fx < bx0 ? (bx0 - fx) / bx0 : 0, right = fx > bx1 ? (fx - bx1) / (w - bx1) : 0;
            const float below = fy < by0 ? (by0 - fy) / by0 : 0, above = fy > by1 ? (fy - by1) / (h - by1) : 0;
            platform::Color32 c;
            if (std::max(below, above) >= std::max(left, right) && (below > 0 || above > 0)) {
                if (below > 0) {  // floor boards
                    const int board = static_cast<int>((fx - w * 0.5f) / (0.2f + (1 - below) * 0.8f) / (w * 0.06f));
                    c = shade(board % 2 ? platform::Color32(150, 105, 65) : platform::Color32(165, 118, 74), 0.8f + 0.3f * below);
                } else {
                    c = shade(platform::Color32(240, 238, 232), 1.0f - 0.1f * above);
                }
            } else if (left > 0 || right > 0) {
                c = shade(platform::Color32(214, 200, 178), 0.85f + 0.1f * std::max(left, right));
            } else {
                const bool window = fx > w * 0.42f && fx < w * 0.58f && fy > h * 0.5f && fy < h * 0.72f;
                const bool frame = window && (std::abs(fx - w * 0.5f) < w * 0.006f || std::abs(fy - h * 0.61f) < h * 0.006f);
                c = frame ? platform::Color32(250, 250, 250) : window ? platform::Color32(170, 205, 235) : platform::Color32(226, 214, 192);
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = c;
        }
    return pixels;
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
        if (cmd == "make-photo" && args.size() == 4) {
            int w = std::atoi(args[2].c_str()), h = std::atoi(args[3].c_str());
            if (w < 16 || h < 16 || w > 4096 || h > 4096) throw std::runtime_error("a photo side must be 16 to 4096");
            WriteOut(args[1], platform::image::EncodePng(w, h, RoomPhoto(w, h), false));
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::cerr << "mpk: " << e.what() << "\n";
        return 1;
    }
}
