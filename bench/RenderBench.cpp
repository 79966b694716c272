/*
 * Times the software renderer on a furnished room of about 50,000 triangles, and the JPEG and PNG
 * coding of 800x600 pictures. BuildRoom and RoomCamera fill the scene of an Engine that the caller
 * has created beforehand; rendering then leaves the picture in the camera's target and the
 * fragment count in the renderer's statistics. Two rows serve as references: bare colour and depth
 * writes for the same number of fragments, and libpng encoding the same picture. Scenes and inputs
 * are prepared outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <png.h>

#include <random>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SoftwareRasterizer.h"

using namespace platform;

namespace {
// A unit box whose faces are n x n grids: 12 n^2 triangles.
std::shared_ptr<Mesh> GridBox(int n) {
    // The faces share no vertices, so each keeps its own flat normal at the edges. With n = 8 that
    // makes 6 * 81 = 486 vertices and 6 * 64 * 2 = 768 triangles. n must be at least 1, as it is
    // used as a divisor.
    auto m = Mesh::Create("GridBox");
    std::vector<Vector3> v, nr;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    struct Face {
        Vector3 normal, u, w;
    };
    // In each row the cross product of u and w is the negated normal. This lets one index order
    // below wind all six faces the same way, so a changed row has to keep it.
    const Face faces[6] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                           {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        int base = static_cast<int>(v.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // a and b run from -0.5 to 0.5; with n = 4 and i = 1, a is -0.25. Adding 0.5 again
                // gives texture coordinates from 0 to 1 on each face.
                float a = static_cast<float>(i) / n - 0.5f, b = static_cast<float>(j) / n - 0.5f;
                v.push_back(f.normal * 0.5f + f.u * a + f.w * b);
                nr.push_back(f.normal);
                uv.push_back({a + 0.5f, b + 0.5f});
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // The corners of one cell: q is next to p along u, r is one row further along w.
                // With n = 8, j = 1 and i = 2 on the first face, p = 11, q = 12, r = 20 and s =
                // 21.
                int p = base + j * (n + 1) + i, q = p + 1, r = p + n + 1, s = r + 1;
                tris.insert(tris.end(), {p, r, s, p, s, q});
            }
    }
    m->SetVertices(v);
    m->SetNormals(nr);
    m->SetUVs(uv);
    m->SetTriangles(tris);
    return m;
}

// The squares are 8 texels wide. At (8, 0) the sum is 1, which is odd and gives the light colour;
// at (8, 8) it is 2 and gives the dark one.
std::shared_ptr<Texture2D> Checker(int size) {
    auto t = Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y, ((x / 8 + y / 8) & 1) ? Color(0.8f, 0.7f, 0.6f) : Color(0.3f, 0.25f, 0.2f));
    return t;
}

// Seen from inside: walls and floor are boxes whose inner faces look at the camera.
void BuildRoom(int& triangles) {
    // The count passed in is added to and also limits the loop below, so callers start it at 0.
    auto fabric = Material::Create(Shader::Find("Standard"));
    fabric->SetMainTexture(Checker(256));
    fabric->SetMainTextureScale({2, 2});
    auto wallMat = Material::Create(Shader::Find("Legacy Shaders/Diffuse"));
    wallMat->SetColor({0.9f, 0.88f, 0.8f});
    // The parts share their mesh and material, but the triangles are counted for each placement,
    // since each one is drawn.
    auto add = [&](std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos, Vector3 euler, Vector3 scale) {
        auto* g = GameObject::Create("part");
        g->transform()->SetPosition(pos);
        g->transform()->SetEulerAngles(euler);
        g->transform()->SetLocalScale(scale);
        g->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        g->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        triangles += static_cast<int>(mesh->triangles().size() / 3);
    };
    auto plain = GridBox(4);
    // Half the thickness is added to each position so that the inner faces lie on round numbers:
    // the floor's top at y = 0, the far wall at z = 7 and the side walls at x = 10 and -10.
    add(plain, wallMat, {0, -0.05f, 0}, {}, {20, 0.1f, 14});
    add(plain, wallMat, {0, 1.4f, 7.1f}, {}, {20, 2.8f, 0.2f});
    add(plain, wallMat, {10.1f, 1.4f, 0}, {}, {0.2f, 2.8f, 14});
    add(plain, wallMat, {-10.1f, 1.4f, 0}, {}, {0.2f, 2.8f, 14});
    auto product = GridBox(8);  // 768 triangles
    // The fixed seed repeats the same layout at each call, so the benchmarks that build this room
    // draw the same scene.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-9, 9), z(-5, 6.5f), yaw(0, 360), s(0.4f, 1.5f);
    // The four room boxes have 192 triangles each, 768 together. 64 products then bring the total
    // to 49,920, and one more would pass 50,000.
    while (triangles + 768 <= 50000) {
        // The height is drawn first because it is used twice: as the scale and, halved, as the
        // position that stands the box on the floor.
        float h = s(rng);
        add(product, fabric, {x(rng), h / 2, z(rng)}, {0, yaw(rng), 0}, {s(rng), h, s(rng)});
    }
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform()->SetEulerAngles({50, -30, 0});
}

Camera* RoomCamera() {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 2.5f, -6.5f});
    cam->transform()->SetEulerAngles({20, 0, 0});
    // The size must agree with the 800 * 600 pixels assumed by the write reference and by
    // RoomPicture.
    cam->targetTexture = RenderTexture::Create(800, 600);
    return cam;
}

void BM_Capture800x600Room50kTriangles(benchmark::State& state) {
    Engine engine;
    int triangles = 0;
    BuildRoom(triangles);
    Camera* cam = RoomCamera();
    for (auto _ : state) cam->Render();
    state.counters["triangles"] = triangles;
    // The statistics are those of the last render. Nothing moves between passes, so they hold for
    // each of them.
    state.counters["fragments"] = static_cast<double>(detail::LastRenderStats().fragments);
}
BENCHMARK(BM_Capture800x600Room50kTriangles)->Unit(benchmark::kMillisecond);

// The same on one thread: what the rasteriser costs where no other core is free.
void BM_Capture800x600Room50kTrianglesOneThread(benchmark::State& state) {
    detail::SetRenderThreads(1);
    BM_Capture800x600Room50kTriangles(state);
    // The setting outlives this function, so it is put back for the benchmarks that run
    // afterwards.
    detail::SetRenderThreads(0);
}
BENCHMARK(BM_Capture800x600Room50kTrianglesOneThread)->Unit(benchmark::kMillisecond);

// Reference for the capture: writing a colour and a depth once for every fragment the
// capture above shades, into buffers of the same size, and nothing else.
void BM_ColourAndDepthWriteFloor800x600Room50k(benchmark::State& state) {
    int64_t fragments = 0;
    {
        // The scene exists only to obtain the fragment count and is gone before the timing starts.
        Engine engine;
        int triangles = 0;
        BuildRoom(triangles);
        RoomCamera()->Render();
        fragments = detail::LastRenderStats().fragments;
    }
    const size_t pixels = 800 * 600;
    std::vector<Color32> color(pixels);
    std::vector<float> depth(pixels);
    uint8_t pass = 0;
    for (auto _ : state) {
        // The values change with each pass. The counter wraps from 255 to 0, so the depth stays
        // between 0 and 255/256.
        const Color32 c(pass, 100, 50, 255);
        const float z = static_cast<float>(pass) / 256.f;
        ++pass;
        for (int64_t done = 0; done < fragments;) {
            // Overdraw can make more fragments than there are pixels, so the buffers are filled
            // repeatedly: 1,200,000 fragments would take two full rounds of 480,000 and one of
            // 240,000.
            const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(pixels), fragments - done));
            for (size_t i = 0; i < n; ++i) {
                color[i] = c;
                depth[i] = z;
            }
            done += static_cast<int64_t>(n);
        }
        benchmark::DoNotOptimize(color.data());
        benchmark::DoNotOptimize(depth.data());
        // Makes the compiler treat the buffers as read, so the writes of a pass can't be dropped.
        benchmark::ClobberMemory();
    }
    state.counters["fragments"] = static_cast<double>(fragments);
}
BENCHMARK(BM_ColourAndDepthWriteFloor800x600Room50k)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg800x600(benchmark::State& state) {
    auto t = Checker(64);
    t->Scale(800, 600);
    size_t bytes = 0;
    for (auto _ : state) bytes = t->EncodeToJPG(75).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeJpeg800x600)->Unit(benchmark::kMillisecond);

void BM_DecodePng800x600(benchmark::State& state) {
    auto t = Checker(64);
    t->Scale(800, 600);
    auto png = t->EncodeToPNG();
    Texture2D back(2, 2);
    for (auto _ : state) benchmark::DoNotOptimize(back.LoadImage(png));
}
BENCHMARK(BM_DecodePng800x600)->Unit(benchmark::kMillisecond);

// A screenshot-like picture: the textured room, opaque.
std::shared_ptr<Texture2D> RoomPicture() {
    Engine engine;
    int triangles = 0;
    BuildRoom(triangles);
    Camera* cam = RoomCamera();
    cam->Render();
    // The pixels are copied into a texture of their own, which the caller can use after the Engine
    // here has ended. RGB24 has no alpha, matching the three channels the libpng reference writes.
    auto t = Texture2D::Create(800, 600, TextureFormat::RGB24, false);
    t->SetPixels32(cam->targetTexture->pixels32());
    return t;
}

void BM_EncodePng800x600(benchmark::State& state) {
    auto t = RoomPicture();
    size_t bytes = 0;
    for (auto _ : state) bytes = t->EncodeToPNG().size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng800x600)->Unit(benchmark::kMillisecond);

// Reference for the encoder: libpng writing the same picture, already as RGB rows top
// first, in one pass into memory with its default settings.
void BM_EncodePng800x600Libpng(benchmark::State& state) {
    auto t = RoomPicture();
    const int w = t->width(), h = t->height();
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Texture rows start at the bottom and PNG rows at the top, so output row 0 reads row
            // 599 of a 600-row picture.
            Color32 c = t->pixels32()[static_cast<size_t>(h - 1 - y) * w + x];
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    // These pointers lead into rgb, which must not be resized from here on.
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = &rgb[static_cast<size_t>(y) * w * 3];
    std::vector<uint8_t> out;
    // libpng takes a plain function pointer, so the lambda captures nothing and gets the output
    // vector through the io pointer set below.
    auto append = [](png_structp png, png_bytep data, size_t n) {
        auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
        o->insert(o->end(), data, data + n);
    };
    for (auto _ : state) {
        // Clearing keeps the capacity, so passes after the first don't pay for growing the vector
        // again.
        out.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, append, nullptr);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodePng800x600Libpng)->Unit(benchmark::kMillisecond);

}  // namespace
