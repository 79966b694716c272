// The picture import of the gallery pick: a file of any bytes is either no picture or a
// picture of at most 1024 pixels a side, whole, that is kept re-encoded as JPEG and reads
// back at the same size.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/device/Device.h"
#include "platform/render/Texture.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

const std::filesystem::path& PickedFile() {
    static const std::filesystem::path file = [] {
        auto folder = std::filesystem::temp_directory_path() / ("morvela-fuzz-picture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder / "picked.jpg";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kMaxSide = 1024;
    {
        std::ofstream out(PickedFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto picture = platform::Device::LoadPicture(PickedFile(), kMaxSide);
    if (!picture) return 0;
    const int w = picture->width(), h = picture->height();
    FUZZ_CHECK(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide,
               "a picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
    FUZZ_CHECK(picture->GetPixels32().size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
               "a picture whose pixels do not fill it");
    const auto kept = picture->EncodeToJPG();
    auto again = platform::Texture2D::Create(2, 2);
    FUZZ_CHECK(again->LoadImage(kept), "a kept picture does not read back");
    FUZZ_CHECK(again->width() == w && again->height() == h, "a kept picture reads back at another size");
    return 0;
}
