// The photo mask painter and the picture import, each against a reference row in the same
// run: the painter's preparation on a 2560 x 1600 screen and one eraser stroke of 200 px
// against one copy of the same pixels; opening a 4000 x 3000 gallery photo (decode, scale
// for the screen, decode and re-encode for the save) against libjpeg-turbo decoding and
// encoding it once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Slider.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/Drawer.h"
#include "surfaces/Painter.h"

using platform::Color32;
using platform::Texture2D;

namespace {

constexpr int kScreenW = 2560, kScreenH = 1600;

// A photo-like picture: smooth shades with some noise, so codecs have real work.
std::vector<Color32> PhotoPixels(int w, int h) {
    std::vector<Color32> p(static_cast<size_t>(w) * h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = static_cast<int>(rng() % 24);
            p[static_cast<size_t>(y) * w + x] = Color32(static_cast<std::uint8_t>((x * 200 / w + n) & 255),
                                                        static_cast<std::uint8_t>((y * 180 / h + n) & 255),
                                                        static_cast<std::uint8_t>((100 + n) & 255), 255);
        }
    return p;
}

std::shared_ptr<Texture2D> Photo(int w, int h) {
    auto t = Texture2D::Create(w, h, platform::TextureFormat::RGB24);
    t->SetPixels32(PhotoPixels(w, h));
    return t;
}

struct PainterSetup {
    platform::Engine engine;
    Painter* painter = nullptr;
    PainterSetup() {
        platform::InputSystem::Get().SetScreenSize(kScreenW, kScreenH);
        platform::GameObject* g = platform::GameObject::Create("Main Camera");
        painter = g->AddComponent<Painter>();
        painter->SetEnabled(false);
        // The gallery shows a photo of at most 1024 px a side.
        painter->BackgroundImage = painter->TransparentBackGround = Photo(1024, 640);
    }
};

void BM_PainterPreparation2560x1600(benchmark::State& state) {
    PainterSetup s;
    for (auto _ : state) {
        s.painter->PrepareTextures();
        benchmark::DoNotOptimize(s.painter->baseTex.get());
    }
    state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}
BENCHMARK(BM_PainterPreparation2560x1600)->Unit(benchmark::kMillisecond);

void BM_PainterPreparationReferenceCopy(benchmark::State& state) {
    const std::vector<Color32> screen(static_cast<size_t>(kScreenW) * kScreenH, Color32(1, 2, 3, 4));
    std::vector<Color32> copy(screen.size());
    for (auto _ : state) {
        std::copy(screen.begin(), screen.end(), copy.begin());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenW * kScreenH);
}
BENCHMARK(BM_PainterPreparationReferenceCopy)->Unit(benchmark::kMillisecond);

// A finger moving 200 px across the mask in ten frames, radius 20.
constexpr int kSegments = 10;
constexpr float kRadius = 20, kStep = 20;
const platform::Vector2 kStart{1000, 800};

void BM_EraserStroke200px(benchmark::State& state) {
    PainterSetup s;
    s.painter->PrepareTextures();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            const platform::Vector2 from = kStart + platform::Vector2{kStep * static_cast<float>(i), 0};
            Drawer::PaintLine(from + platform::Vector2{kStep, 0}, from, kRadius, platform::Color(1, 1, 1, 0), 1,
                              s.painter->baseTex);
            const auto b = Drawer::LineBlock(from + platform::Vector2{kStep, 0}, from, kRadius, kScreenW, kScreenH);
            s.painter->baseTex->ApplyBlock(b.x, b.y, b.width, b.height);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EraserStroke200px)->Unit(benchmark::kMicrosecond);

void BM_EraserStrokeReferenceCopy(benchmark::State& state) {
    std::vector<Color32> mask(static_cast<size_t>(kScreenW) * kScreenH, Color32(9, 9, 9, 255));
    std::vector<Color32> block;
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            const platform::Vector2 from = kStart + platform::Vector2{kStep * static_cast<float>(i), 0};
            const auto b = Drawer::LineBlock(from + platform::Vector2{kStep, 0}, from, kRadius, kScreenW, kScreenH);
            // The same block read out and written back, row by row.
            block.resize(static_cast<size_t>(b.width) * b.height);
            for (int y = 0; y < b.height; ++y)
                std::copy_n(&mask[static_cast<size_t>(b.y + y) * kScreenW + b.x], b.width, &block[static_cast<size_t>(y) * b.width]);
            for (int y = 0; y < b.height; ++y)
                std::copy_n(&block[static_cast<size_t>(y) * b.width], b.width, &mask[static_cast<size_t>(b.y + y) * kScreenW + b.x]);
        }
        benchmark::DoNotOptimize(mask.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EraserStrokeReferenceCopy)->Unit(benchmark::kMicrosecond);

// The 4000 x 3000 photo as a JPEG file in a folder of its own.
struct PhotoFile {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvela-bench-photo";
    std::filesystem::path file = folder / "salon.jpg";
    std::vector<std::uint8_t> bytes;
    PhotoFile() {
        std::filesystem::create_directories(folder);
        bytes = platform::image::EncodeJpeg(4000, 3000, PhotoPixels(4000, 3000), 90);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~PhotoFile() {
        std::error_code e;
        std::filesystem::remove_all(folder, e);
    }
};

void BM_GalleryPhotoOpen4000x3000(benchmark::State& state) {
    PhotoFile photo;
    platform::Engine engine;
    platform::GameObject* panel = platform::GameObject::Create("DirectoryPanel");
    auto* import = panel->AddComponent<DirectoryHandler>();
    import->background = true;
    for (auto _ : state) {
        // What the gallery's completion does: the loader's scaled picture, then the import
        // shows it and keeps the whole file as JPEG at 75.
        auto shown = platform::Device::LoadPicture(photo.file, 1024);
        import->ImagePicked(shown, photo.file.string());
        benchmark::DoNotOptimize(import->Background->data());
    }
}
BENCHMARK(BM_GalleryPhotoOpen4000x3000)->Unit(benchmark::kMillisecond);

// libjpeg-turbo alone: the file decoded to RGB once and encoded at quality 75 once.
void BM_GalleryPhotoReferenceLibjpeg(benchmark::State& state) {
    PhotoFile photo;
    for (auto _ : state) {
        jpeg_decompress_struct in{};
        jpeg_error_mgr inErr{};
        in.err = jpeg_std_error(&inErr);
        jpeg_create_decompress(&in);
        jpeg_mem_src(&in, photo.bytes.data(), static_cast<unsigned long>(photo.bytes.size()));
        jpeg_read_header(&in, TRUE);
        in.out_color_space = JCS_RGB;
        jpeg_start_decompress(&in);
        const int w = static_cast<int>(in.output_width), h = static_cast<int>(in.output_height);
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        while (in.output_scanline < in.output_height) {
            JSAMPROW row = &rgb[static_cast<size_t>(in.output_scanline) * w * 3];
            jpeg_read_scanlines(&in, &row, 1);
        }
        jpeg_finish_decompress(&in);
        jpeg_destroy_decompress(&in);

        jpeg_compress_struct out{};
        jpeg_error_mgr outErr{};
        out.err = jpeg_std_error(&outErr);
        jpeg_create_compress(&out);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&out, &buffer, &size);
        out.image_width = static_cast<JDIMENSION>(w);
        out.image_height = static_cast<JDIMENSION>(h);
        out.input_components = 3;
        out.in_color_space = JCS_RGB;
        jpeg_set_defaults(&out);
        jpeg_set_quality(&out, 75, TRUE);
        jpeg_start_compress(&out, TRUE);
        while (out.next_scanline < out.image_height) {
            JSAMPROW row = &rgb[static_cast<size_t>(out.next_scanline) * w * 3];
            jpeg_write_scanlines(&out, &row, 1);
        }
        jpeg_finish_compress(&out);
        jpeg_destroy_compress(&out);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
}
BENCHMARK(BM_GalleryPhotoReferenceLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
