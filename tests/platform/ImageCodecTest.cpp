/*
 * Checks image files, pixel access, sprites and screen reads on textures built in memory. Encoded
 * files are read twice, by the texture's own LoadImage and by stb_image, so a mistake shared by
 * encoder and loader still shows. Textures count rows from the bottom while files start with the
 * top row, and much of the index arithmetic turns one into the other. LogCapture objects collect
 * what the refused calls report.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

// An independent decoder, to check what our files hold rather than only that they read back.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

using namespace platform;

namespace {
// Every pixel distinct, so a swapped row or channel shows.
std::shared_ptr<Texture2D> Pattern(int w, int h) {
    // Red follows x and green follows y. The sizes used here stay within a byte, with 160 the
    // largest red and 180 the largest green; from x = 7 on, red would wrap around (280 becomes
    // 24).
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, Color32(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60),
                                      static_cast<uint8_t>(200 - x * 10 - y), static_cast<uint8_t>(255 - x * y * 7))
                                  .ToColor());
    return t;
}

struct Decoded {
    int w = 0, h = 0;
    // Four bytes a pixel, so column x of file row r starts at (r * w + x) * 4. Stays empty if
    // decoding fails.
    std::vector<uint8_t> rgba;  // top row first
};
Decoded StbDecode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    int n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the offsets are the same for files
    // with and without alpha. The file's real channel count goes to n.
    unsigned char* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.w, &d.h, &n, 4);
    if (p) {
        d.rgba.assign(p, p + static_cast<size_t>(d.w) * d.h * 4);
        // The buffer belongs to stb_image and has to be released through it, after the copy above.
        stbi_image_free(p);
    }
    return d;
}

// Writes one PNG chunk: the length, the four-letter type, the data and a checksum, with numbers in
// big-endian order.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    be32(static_cast<uint32_t>(data.size()));
    // Taken after the length was written, because the checksum covers the type and the data but
    // not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}
}  // namespace

TEST(ImageTest, PngKeepsEveryPixelAndStoresTheTopRowFirst) {
    auto src = Pattern(5, 3);
    src->SetPixel(0, 0, Color(0, 0, 0, 0));
    auto png = src->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);

    Decoded d = StbDecode(png);
    ASSERT_EQ(d.w, 5);
    ASSERT_EQ(d.h, 3);
    // Texture row 2 (the top) is the file's first row.
    Color32 top = Color32::FromColor(src->GetPixel(3, 2));
    // Column 3 of the first row starts at byte 12. Its green is 120, while the bottom row has 0,
    // so a file written upside down fails here.
    EXPECT_EQ(d.rgba[3 * 4 + 0], top.r);
    EXPECT_EQ(d.rgba[3 * 4 + 1], top.g);
    EXPECT_EQ(d.rgba[3 * 4 + 3], top.a);

    Texture2D back(2, 2);  // takes the picture's size
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.format(), TextureFormat::RGBA32);
    EXPECT_EQ(back.GetPixels32(), src->GetPixels32());
}

// Opaque textures are written without alpha; a large picture crosses many output writes.
TEST(ImageTest, PngOfAnOpaqueTextureHasThreeChannelsAndEveryPixel) {
    struct Case {
        int w, h;
    } cases[] = {{5, 3}, {1, 1}, {640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        auto src = Texture2D::Create(c.w, c.h, TextureFormat::RGB24);
        // A fixed seed gives the same pixels in every run. The noise hardly compresses, so the 640
        // x 480 picture stays large when encoded; the unsigned arithmetic may wrap freely.
        uint32_t seed = 7;
        std::vector<Color32> px(static_cast<size_t>(c.w) * c.h);
        for (auto& p : px) {
            seed = seed * 1103515245u + 12345u;
            // Alpha is 255 throughout, which is what an RGB24 texture gives back; otherwise the
            // full comparison at the end could not hold.
            p = Color32(static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16), static_cast<uint8_t>(seed >> 24), 255);
        }
        src->SetPixels32(px);
        auto png = src->EncodeToPNG();
        int w = 0, h = 0, channels = 0;
        // Asks for the channel count stored in the file, since StbDecode always expands to four.
        ASSERT_TRUE(stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels));
        EXPECT_EQ(channels, 3);
        Decoded d = StbDecode(png);
        ASSERT_EQ(d.w, c.w);
        ASSERT_EQ(d.h, c.h);
        // The pixels start with the bottom row, so the top row begins at (h - 1) * w, which is
        // 306560 for the large picture.
        Color32 top = px[static_cast<size_t>(c.h - 1) * c.w];  // first pixel of the file
        EXPECT_EQ(d.rgba[0], top.r);
        EXPECT_EQ(d.rgba[2], top.b);
        Texture2D back(2, 2);
        ASSERT_TRUE(back.LoadImage(png));
        EXPECT_EQ(back.GetPixels32(), px);
    }
}

TEST(ImageTest, JpegIsCloseAtGoodQualityAndSmallerAtLowQuality) {
    // Flat blocks survive JPEG well, so the check can be tight.
    auto src = Texture2D::Create(32, 16, TextureFormat::RGB24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) src->SetPixel(x, y, x < 16 ? Color(0.8f, 0.2f, 0.1f) : Color(0.1f, 0.3f, 0.9f));
    // The two colours meet at x = 16, on a JPEG block border, so no block mixes them and little is
    // lost at this quality.
    auto good = src->EncodeToJPG(95);
    auto poor = src->EncodeToJPG(10);
    ASSERT_FALSE(good.empty());
    EXPECT_LT(poor.size(), good.size());

    // Starts with another size, and must take both size and format from the file.
    Texture2D back(800, 600);
    ASSERT_TRUE(back.LoadImage(good));
    EXPECT_EQ(back.width(), 32);
    EXPECT_EQ(back.height(), 16);
    EXPECT_EQ(back.format(), TextureFormat::RGB24);
    // The points lie in the left block, the right block and the top row; each channel may be off
    // by 6 of 255.
    for (auto [x, y] : {std::pair{4, 4}, std::pair{27, 12}, std::pair{8, 15}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        Color32 a = Color32::FromColor(src->GetPixel(x, y)), b = Color32::FromColor(back.GetPixel(x, y));
        EXPECT_LE(std::abs(a.r - b.r), 6);
        EXPECT_LE(std::abs(a.g - b.g), 6);
        EXPECT_LE(std::abs(a.b - b.b), 6);
        EXPECT_EQ(b.a, 255);
    }
    // The file's top row is the texture's top row.
    Decoded d = StbDecode(good);
    ASSERT_EQ(d.h, 16);
    // The left colour has a red of 0.8, and 0.8 * 255 = 204.
    EXPECT_NEAR(d.rgba[0], 204, 6);
}

TEST(ImageTest, BadBytesLeaveTheTextureAsItWas) {
    auto png = Pattern(4, 4)->EncodeToPNG();
    // Keeps the signature and the start of the data, so the loader fails midway and not at the
    // first byte.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<uint8_t> garbage = {1, 2, 3, 4, 5};
    // A well-formed header claiming 100000 x 100000 pixels.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The bytes 0, 1, 0x86, 0xa0 are 65536 + 34304 + 160 = 100000, given for width and height. The
    // rest says 8 bits a channel with alpha. AppendChunk adds valid checksums, so the refusal
    // cannot be put down to a damaged chunk.
    AppendChunk(huge, "IHDR", {0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0});
    AppendChunk(huge, "IDAT", {});
    AppendChunk(huge, "IEND", {});
    for (const auto* bytes : {&truncated, &garbage, &huge}) {
        // A fresh capture for every input, so the count below shows that each failure is reported
        // exactly once.
        LogCapture logs;
        Texture2D t(3, 3);
        // A marked pixel, to show that a failed load leaves the old contents in place as well as
        // the size.
        t.SetPixel(1, 1, Color::red());
        EXPECT_FALSE(t.LoadImage(*bytes));
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.GetPixel(1, 1), Color::red());
        EXPECT_EQ(logs.Lines().size(), 1u);
    }
    LogCapture logs;
    Texture2D(1, 1).LoadImage(huge);
    EXPECT_TRUE(logs.Contains("100000x100000 is not supported")) << logs.Joined();
}

TEST(ImageTest, BlocksAreReadAndWrittenWithRowsFromTheBottom) {
    auto t = Pattern(4, 3);
    // The block runs left to right and then upwards, so entry 2 is the first pixel of the second
    // row, (1, 2).
    auto block = t->GetPixels(1, 1, 2, 2);
    ASSERT_EQ(block.size(), 4u);
    EXPECT_EQ(block[0], t->GetPixel(1, 1));
    EXPECT_EQ(block[1], t->GetPixel(2, 1));
    EXPECT_EQ(block[2], t->GetPixel(1, 2));

    t->SetPixels(2, 0, 2, 1, {Color::red(), Color::blue()});
    EXPECT_EQ(t->GetPixel(2, 0), Color::red());
    EXPECT_EQ(t->GetPixel(3, 0), Color::blue());
    LogCapture logs;
    // Columns 3 and 4 are asked for but the width is 4, so the call is reported. Reading past the
    // edge, further down, returns an empty block.
    t->SetPixels(3, 0, 2, 1, {Color::red(), Color::red()});  // runs off the edge
    EXPECT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(t->GetPixels(3, 2, 2, 2).size(), 0u);

    Texture2D rgb(1, 1, TextureFormat::RGB24);
    rgb.SetPixel(0, 0, Color(1, 0, 0, 0.2f));
    EXPECT_EQ(rgb.GetPixel(0, 0).a, 1.f) << "RGB textures have no alpha";
}

TEST(ImageTest, BilinearSamplingAndScaling) {
    Texture2D t(2, 1);
    t.wrapMode = TextureWrapMode::Clamp;
    t.SetPixels({Color(0, 0, 0, 1), Color(1, 1, 1, 1)});
    // With two texels the centres lie at u 0.25 and 0.75. At 0.625 the sample is three quarters of
    // the way across, hence 0.75.
    EXPECT_NEAR(t.GetPixelBilinear(0.25f, 0.5f).r, 0.f, 1e-6f) << "texel centres hold their own value";
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-6f);
    EXPECT_NEAR(t.GetPixelBilinear(0.625f, 0.5f).r, 0.75f, 1e-6f);
    t.wrapMode = TextureWrapMode::Repeat;
    EXPECT_NEAR(t.GetPixelBilinear(0.f, 0.5f).r, 0.5f, 1e-6f) << "repeat blends across the edge";
    // Repeat takes 1.25 back to 0.25, the centre of the black texel.
    EXPECT_NEAR(t.GetPixelBilinear(1.25f, 0.5f).r, 0.f, 1e-6f);

    t.Scale(4, 2);
    EXPECT_EQ(t.width(), 4);
    EXPECT_EQ(t.height(), 2);
    // The four new centres fall at u 0.125, 0.375, 0.625 and 0.875. The outer two keep pure black
    // and white although the wrap mode is still Repeat, so scaling does not blend across the edge.
    // The tolerance allows for 8-bit storage.
    const float expected[4] = {0, 0.25f, 0.75f, 1};
    for (int x = 0; x < 4; ++x) EXPECT_NEAR(t.GetPixel(x, 1).r, expected[x], 1.f / 255) << x;
}

TEST(ImageTest, SpritesCutARectangleWithAPivot) {
    auto tex = Texture2D::Create(128, 128);
    tex->name = "Fabric";
    auto s = Sprite::Create(tex, Rect(0, 0, 104, 104), {0.5f, 0.5f});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture(), tex);
    EXPECT_EQ(s->rect(), Rect(0, 0, 104, 104));
    // The pivot is given as a fraction and kept in pixels: half of 104 is 52.
    EXPECT_EQ(s->pivot(), Vector2(52, 52));
    LogCapture logs;
    // The rectangle would reach x = 168 in a texture 128 wide, so no sprite is made.
    EXPECT_EQ(Sprite::Create(tex, Rect(64, 0, 104, 104), {0.5f, 0.5f}), nullptr);
}

TEST(ImageTest, ReadPixelsCopiesTheActiveRenderTexture) {
    Engine engine;
    auto rt = RenderTexture::Create(8, 6);
    std::fill(rt->mutablePixels32().begin(), rt->mutablePixels32().end(), Color32(10, 20, 30, 40));
    // Row 5 of 6 and column 7 of 8, counted from the bottom left, is index 47, the last pixel.
    rt->mutablePixels32()[5 * 8 + 7] = Color32(255, 0, 0, 255);  // top right
    RenderTexture::SetActive(rt);
    Texture2D shot(8, 6, TextureFormat::RGB24, false);
    shot.ReadPixels(Rect(0, 0, 8, 6), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(Color32::FromColor(shot.GetPixel(7, 5)), Color32(255, 0, 0, 255));
    // The source alpha is 40, but the RGB24 target reads back as opaque.
    EXPECT_EQ(Color32::FromColor(shot.GetPixel(0, 0)), Color32(10, 20, 30, 255));

    Texture2D part(4, 4);
    RenderTexture::SetActive(rt);
    // Only columns 6 and 7 and rows 4 and 5 exist in the source, so four pixels are copied, to (1,
    // 1) through (2, 2). The red corner (7, 5) lands on (2, 2), and (3, 3) stays untouched.
    part.ReadPixels(Rect(6, 4, 4, 4), 1, 1);  // clipped at the source's corner
    EXPECT_EQ(Color32::FromColor(part.GetPixel(2, 2)), Color32(255, 0, 0, 255));
    EXPECT_EQ(part.GetPixel(3, 3), Color::clear());
}
