#pragma once
// Compares a picture pixel for pixel with one kept in the repository. After an intended
// change to what is drawn, MORVELA_WRITE_GOLDEN=1 writes the picture anew instead (look at
// it before committing). A failing run leaves what it drew next to the build as
// NAME.actual.png.
// Header only: MORVELA_BINARY_DIR is defined for the test programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/render/Texture.h"

namespace testsupport {

namespace golden_detail {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace golden_detail

// The opaque picture's PNG is written or compared; returns true when the golden was
// written (the caller then skips).
inline bool CompareWithGolden(const platform::Texture& picture, const std::filesystem::path& golden) {
    platform::Texture2D opaque(picture.width(), picture.height(), platform::TextureFormat::RGB24, false);
    opaque.SetPixels32(picture.pixels32());
    auto png = opaque.EncodeToPNG();
    if (std::getenv("MORVELA_WRITE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        golden_detail::WriteBytes(golden, png);
        return true;
    }
    platform::Texture2D want(2, 2);
    if (!want.LoadImage(golden_detail::ReadBytes(golden))) {
        ADD_FAILURE() << "no picture at " << golden;
        return false;
    }
    if (want.width() != opaque.width() || want.height() != opaque.height()) {
        ADD_FAILURE() << "the picture is " << opaque.width() << " x " << opaque.height() << ", the golden "
                      << want.width() << " x " << want.height();
        return false;
    }
    const auto& a = want.pixels32();
    const auto& b = opaque.pixels32();
    size_t differing = 0, first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++differing;
            if (first == a.size()) first = i;
        }
    if (differing) {
        auto actual = std::filesystem::path(MORVELA_BINARY_DIR) / golden.filename().replace_extension(".actual.png");
        golden_detail::WriteBytes(actual, png);
        const int w = opaque.width();
        ADD_FAILURE() << differing << " pixels differ, the first at (" << first % w << ", " << first / w
                      << ") from the bottom left; this run's picture is " << actual;
    }
    return false;
}

}  // namespace testsupport
