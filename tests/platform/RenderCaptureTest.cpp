/*
 * Draws small scenes in software and checks single pixels, whole pictures or a stored picture. The
 * fixture supplies an engine and one camera with a solid background; a test places objects,
 * renders into a fresh texture and reads colours back by x and y. Other tests follow the screen
 * path, where cameras and registered overlays make up a screenshot, and the path through
 * ReadPixels and JPEG. Sampled pixels are worked out from the geometry, so moving an object or
 * resizing a picture means working them out again. Screen size and thread count outlast the
 * fixture and are put back after use.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SoftwareRasterizer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "tests/support/GoldenPicture.h"

using namespace platform;

namespace {
// Differs from the pure colours the tests paint with, so a bare pixel cannot pass for a drawn one.
// Exact comparisons with it rely on the trip through ToColor and back to 8 bits losing nothing.
const Color32 kBackground(20, 200, 40, 255);

class CaptureTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each gets its own engine, in place
    // before SetUp creates the first object.
    Engine engine;
    Camera* cam = nullptr;

    void SetUp() override {
        auto* g = GameObject::Create("Main Camera");
        cam = g->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = kBackground.ToColor();
    }
    // The screen size is static on Camera and would otherwise carry over from the test that sets
    // it to 64 by 48.
    void TearDown() override { Camera::SetScreenSize(1920, 1080); }

    // Each cube gets a material of its own, so a test may change one through sharedMaterial()
    // without touching the others. In a scene with no Light even the lit shaders are expected to
    // give the plain colour, which is why many tests can ask for an exact 255.
    GameObject* Cube(Vector3 pos, Color color, const char* shader = "Standard") {
        GameObject* g = CreatePrimitive(PrimitiveType::Cube);
        g->transform()->SetPosition(pos);
        auto m = Material::Create(Shader::Find(shader));
        m->SetColor(color);
        g->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        return g;
    }
    // Returns a new texture on each call, so an earlier picture stays intact for comparison with a
    // later one. The target is cleared afterwards, which makes the camera a screen camera again.
    std::shared_ptr<RenderTexture> Render(int w = 64, int h = 64) {
        auto rt = RenderTexture::Create(w, h);
        cam->targetTexture = rt;
        cam->Render();
        cam->targetTexture = nullptr;
        return rt;
    }
    // Pixels lie row by row with the bottom row first, so a larger y is higher in the picture. In
    // a 64 wide texture (10, 54) is index 54 * 64 + 10 = 3466. There is no range check.
    static Color32 At(const Texture& t, int x, int y) { return t.pixels32()[static_cast<size_t>(y) * t.width() + x]; }
};
}  // namespace

TEST_F(CaptureTest, ACubeInFrontOfTheCameraFillsTheCentreAndLeavesTheCorners) {
    Cube({0, 0, 3}, Color::red());
    auto rt = Render();
    EXPECT_EQ(At(*rt, 32, 32), Color32(255, 0, 0, 255));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}})
        EXPECT_EQ(At(*rt, x, y), kBackground) << x << "," << y;
    // The near face's edge, half a unit up at 2.5 units away, lies 0.5 / (2.5 tan 30)
    // = 0.346 of the half height above the centre: 11 pixels.
    EXPECT_EQ(At(*rt, 32, 32 + 9), Color32(255, 0, 0, 255));
    // Rows 41 and 45 lie two or so pixels either side of the computed edge at row 43, so rounding
    // at the edge itself cannot decide the result.
    EXPECT_EQ(At(*rt, 32, 32 + 13), kBackground);

    auto again = Render();
    EXPECT_EQ(again->pixels32(), rt->pixels32()) << "renders are deterministic";
}

TEST_F(CaptureTest, TheDepthBufferKeepsTheNearerSurfaceWhateverTheOrder) {
    // The nearest cube is created second, between the two it must hide, so neither "first drawn
    // wins" nor "last drawn wins" would give red.
    Cube({0, 0, 6}, Color::blue());
    Cube({0, 0, 3}, Color::red());
    Cube({0, 0, 9}, Color::green());
    EXPECT_EQ(At(*Render(), 32, 32), Color32(255, 0, 0, 255));
    // From z = 12, turned to look back, the distances become 3 for green, 6 for blue and 9 for
    // red, so the same scene must now show green.
    cam->transform()->SetPosition({0, 0, 12});
    cam->transform()->SetEulerAngles({0, 180, 0});
    EXPECT_EQ(At(*Render(), 32, 32), Color32(0, 255, 0, 255));
}

TEST_F(CaptureTest, DirectionalLightAndAmbientShadeLitShadersOnly) {
    Cube({-0.6f, 0, 3}, Color::white());
    Cube({0.6f, 0, 3}, Color::white(), "Unlit/ColorML");
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->intensity = 0.5f;
    sun->transform()->SetForward({0, 0, 1});  // shining onto the faces the camera sees
    // At 64 rows the near faces, 2.5 units away, measure 32 / (2.5 tan 30) = 22.2 pixels to the
    // unit. They span 0.1 to 1.1 units either side of the middle, about pixels 2 to 24, so an
    // offset of 18 falls well inside each.
    auto rt = Render(128, 64);
    // Left cube: ambient (0.212, 0.227, 0.259) plus half the light, head on.
    Color32 shaded = At(*rt, 64 - 18, 32);
    // Red comes to 0.712 * 255 = 181.6 and blue to 0.759 * 255 = 193.5; the tolerance takes up
    // rounding to whole steps.
    EXPECT_NEAR(shaded.r, (0.212f + 0.5f) * 255, 1.5);
    EXPECT_NEAR(shaded.b, (0.259f + 0.5f) * 255, 1.5);
    EXPECT_EQ(At(*rt, 64 + 18, 32), Color32(255, 255, 255, 255)) << "unlit keeps its colour";

    sun->transform()->SetForward({0, 0, -1});  // from behind: ambient only
    EXPECT_NEAR(At(*Render(128, 64), 64 - 18, 32).g, 0.227f * 255, 1.5);
}

TEST_F(CaptureTest, TheMainTextureIsSampledWithItsScaleAndOffset) {
    // A quad filling the view exactly: 2 * tan(30) * distance high.
    GameObject* q = CreatePrimitive(PrimitiveType::Quad);
    const float d = 2.f, side = 2 * std::tan(30.f * Mathf::Deg2Rad) * d;
    q->transform()->SetPosition({0, 0, d});
    q->transform()->SetLocalScale({side, side, 1});
    auto tex = Texture2D::Create(2, 2);
    // Point filtering keeps the four texels as flat blocks of 32 by 32 pixels; blending between
    // them would spoil the exact colours below.
    tex->filterMode = FilterMode::Point;
    tex->SetPixels({Color::red(), Color::green(), Color::blue(), Color::white()});  // bottom row first
    auto m = Material::Create(Shader::Find("Legacy Shaders/Diffuse"));
    m->SetMainTexture(tex);
    q->GetComponent<MeshRenderer>()->SetSharedMaterial(m);

    auto rt = Render(64, 64);
    EXPECT_EQ(At(*rt, 10, 10), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(*rt, 54, 10), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(*rt, 10, 54), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(*rt, 54, 54), Color32(255, 255, 255, 255));

    // Pixel 10 has its centre at u = 10.5 / 64 = 0.16; adding 0.5 gives 0.66, in the right-hand
    // texel, hence green.
    m->SetMainTextureOffset({0.5f, 0});  // shifts the picture half a width to the left
    m->SetMainTextureScale({1, 1});
    rt = Render(64, 64);
    EXPECT_EQ(At(*rt, 10, 10), Color32(0, 255, 0, 255));
    m->SetMainTextureOffset({0, 0});
    // Pixel 20 goes from u = 0.32 to 0.64, still green. Pixel 40 goes from 0.63 to 1.27, which
    // must wrap round to 0.27 and so to red.
    m->SetMainTextureScale({2, 2});  // the picture repeats twice each way
    rt = Render(64, 64);
    EXPECT_EQ(At(*rt, 20, 10), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(*rt, 40, 10), Color32(255, 0, 0, 255));
}

TEST_F(CaptureTest, BackFacesAndHiddenRenderersAreNotDrawn) {
    GameObject* q = CreatePrimitive(PrimitiveType::Quad);
    q->transform()->SetPosition({0, 0, 2});
    q->transform()->SetEulerAngles({0, 180, 0});  // turned away from the camera
    EXPECT_EQ(At(*Render(), 32, 32), kBackground);
    // A flat quad has no depth, so scaling z by -1 moves none of its corners. The change of facing
    // has to come from the sign of the transform, not from the positions.
    q->transform()->SetLocalScale({1, 1, -1});  // mirrored through its own plane, it faces the camera
    EXPECT_NE(At(*Render(), 32, 32), kBackground);

    // The cube's near face is at z = 1, in front of the quad at z = 2. Once the cube is hidden the
    // quad shows again, so the checks ask for "not red" and not for the background.
    GameObject* c = Cube({0, 0, 1.5f}, Color::red());
    EXPECT_EQ(At(*Render(), 32, 32), Color32(255, 0, 0, 255));
    c->GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_NE(At(*Render(), 32, 32), Color32(255, 0, 0, 255));
    c->GetComponent<MeshRenderer>()->SetEnabled(true);
    c->SetLayer(9);
    // One bit stands for each layer: this clears bit 9 and leaves the others set, so the quad is
    // still drawn.
    cam->cullingMask = ~(1 << 9);
    EXPECT_NE(At(*Render(), 32, 32), Color32(255, 0, 0, 255));
}

TEST_F(CaptureTest, TransparentMaterialsBlendOverWhatIsBehind) {
    Cube({0, 0, 5}, Color::blue());
    Cube({0, 0, 3}, Color(1, 0, 0, 0.5f), "Legacy Shaders/Transparent/Diffuse");
    // Half red over blue gives 127.5 in both channels. The red cube may blend only once: a second
    // layer from its back face would leave red near 191 and blue near 64.
    Color32 p = At(*Render(), 32, 32);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.b, 128, 1);
}

namespace {
class Stamp : public CaptureOverlay {
public:
    // Marks the last column of the top row, a pixel the cube does not reach, so black there proves
    // that the overlay ran after the background was cleared.
    void Paint(Texture2D& target) override { target.SetPixel(target.width() - 1, target.height() - 1, Color::black()); }
};
}  // namespace

TEST_F(CaptureTest, ScreenCapturesDrawTheScreenCamerasThenTheOverlays) {
    Camera::SetScreenSize(64, 48);
    Cube({0, 0, 3}, Color::red());
    auto* offscreen = GameObject::Create("Preview")->AddComponent<Camera>();
    // Having a target of its own is what keeps this camera out of the screenshot. Its white
    // background would show in the corner checked below if it were drawn to the screen.
    offscreen->targetTexture = RenderTexture::Create(8, 8);  // not part of the screen
    offscreen->clearFlags = CameraClearFlags::SolidColor;
    offscreen->backgroundColor = Color::white();

    Stamp stamp;
    CaptureOverlay::Register(&stamp);
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot->width(), 64);
    ASSERT_EQ(shot->height(), 48);
    EXPECT_EQ(Color32::FromColor(shot->GetPixel(32, 24)), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32::FromColor(shot->GetPixel(0, 0)), kBackground);
    EXPECT_EQ(Color32::FromColor(shot->GetPixel(63, 47)), Color32(0, 0, 0, 255));

    // The screenshot routine's path: the screen read when no render texture is active.
    Texture2D screen(64, 48, TextureFormat::RGB24, false);
    // The stamp must still be registered here, since the whole pictures are compared and the black
    // corner belongs to both.
    screen.ReadPixels(Rect(0, 0, 64, 48), 0, 0);
    EXPECT_EQ(screen.GetPixels32(), shot->GetPixels32());
    CaptureOverlay::Unregister(&stamp);
    EXPECT_TRUE(CaptureOverlay::Registered().empty());
}

TEST_F(CaptureTest, ThePreviewPathRendersReadsAndEncodes) {
    Cube({0, 0, 3}, Color::red());
    auto rt = RenderTexture::Create(80, 60, 24);
    cam->targetTexture = rt;
    Texture2D photo(80, 60, TextureFormat::RGB24, false);
    cam->Render();
    // ReadPixels takes its source from the active texture, not from the camera, so this has to
    // come after Render and before the read. Setting it back to null makes later reads use the
    // screen again.
    RenderTexture::SetActive(rt);
    photo.ReadPixels(Rect(0, 0, 80, 60), 0, 0);
    cam->targetTexture = nullptr;
    RenderTexture::SetActive(nullptr);
    auto jpg = photo.EncodeToJPG(75);
    // The starting size does not matter: LoadImage replaces it with the picture's 80 by 60.
    Texture2D back(2, 2);
    ASSERT_TRUE(back.LoadImage(jpg));
    EXPECT_EQ(back.width(), 80);
    Color32 centre = Color32::FromColor(back.GetPixel(40, 30));
    // JPEG is lossy, so the red centre is checked against limits and not for equality.
    EXPECT_GT(centre.r, 230);
    EXPECT_LT(centre.g, 30);
}

namespace {
// A flat n x n grid of quads facing the camera, side units wide.
std::shared_ptr<Mesh> Grid(int n, float side) {
    // Corners are numbered row by row, n + 1 to a row, centred on the origin; n must be at least
    // 1. For n = 3 the cell i = 1, j = 2 has p = 9, q = 10, r = 13 and s = 14. Its two triangles
    // share the diagonal p to s, and both wind the same way, so neither is dropped as a back face.
    auto m = Mesh::Create("Grid");
    std::vector<Vector3> v;
    std::vector<int> tris;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) v.push_back({(static_cast<float>(i) / n - 0.5f) * side, (static_cast<float>(j) / n - 0.5f) * side, 0});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int p = j * (n + 1) + i, q = p + 1, r = p + n + 1, s = r + 1;
            tris.insert(tris.end(), {p, r, s, p, s, q});
        }
    m->SetVertices(v);
    m->SetTriangles(tris);
    return m;
}
}  // namespace

// Triangles that share an edge cover each pixel along it once: a half-transparent sheet
// over the whole view blends every pixel exactly once, whether its triangles are a few
// large ones or thousands of small ones, turned so that no edge follows the pixel grid.
TEST_F(CaptureTest, ASheetOfTrianglesCoversEveryPixelExactlyOnce) {
    cam->backgroundColor = Color::black();
    auto* g = GameObject::Create("Sheet");
    g->transform()->SetPosition({0, 0, 2});
    g->transform()->SetEulerAngles({0, 0, 17});
    auto m = Material::Create(Shader::Find("Legacy Shaders/Transparent/Diffuse"));
    m->SetColor(Color(1, 0, 0, 0.5f));
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    for (int cells : {1, 3, 150}) {
        SCOPED_TRACE(cells);
        g->AddComponent<MeshFilter>();
        // Twelve units is far more than needed: at distance 2 the view's corners are about 2.1
        // units from the middle, so the turned sheet still reaches past them and its outer edge
        // stays out of the picture.
        g->GetComponent<MeshFilter>()->SetSharedMesh(Grid(cells, 12));
        auto rt = Render(600, 400);
        size_t wrong = 0;
        // One half-red layer over black gives 128; a missed pixel would stay 0 and a doubled one
        // would reach about 191. Counting gives one failure in place of up to 240,000.
        for (Color32 p : rt->pixels32()) wrong += p != Color32(128, 0, 0, 255);
        EXPECT_EQ(wrong, 0u) << "pixels left out or blended twice";
    }
}

// Rows are shared among threads; the picture is the same with one thread or several.
TEST_F(CaptureTest, ThreadsDoNotChangeThePicture) {
    auto checker = Texture2D::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) checker->SetPixel(x, y, ((x / 4 + y / 4) & 1) ? Color(0.9f, 0.8f, 0.7f) : Color(0.2f, 0.3f, 0.1f));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform()->SetEulerAngles({40, -20, 0});
    // Eight columns by five rows at three depths; i / 8 is meant as whole division. For i = 13 the
    // cube stands at (1.5, -1, 7). The differing angles give slanted edges that cross many rows.
    for (int i = 0; i < 40; ++i) {
        GameObject* c = Cube({(i % 8) - 3.5f, (i / 8) - 2.f, 6.f + (i % 3)}, Color::white());
        c->transform()->SetEulerAngles({i * 11.f, i * 7.f, 0});
        auto mat = c->GetComponent<MeshRenderer>()->sharedMaterial();
        mat->SetMainTexture(checker);
        mat->SetMainTextureScale({1.5f, 2.f});
    }
    std::vector<Color32> first;
    for (int threads : {1, 2, 3, 4}) {
        SCOPED_TRACE(threads);
        detail::SetRenderThreads(threads);
        auto px = Render(640, 480)->pixels32();
        // The first pass, with one thread, supplies the picture the others must equal.
        if (first.empty()) first = px;
        else EXPECT_EQ(px, first);
    }
    // The thread count is not part of the fixture, so the loop's last value, 4, would otherwise
    // stay in force for later tests.
    detail::SetRenderThreads(0);
}

// Every kind of fill in one picture, kept as tests/platform/data/room-scene.png: lit and unlit,
// textured with a scale, transparent over the rest, and a world-space label with letters
// beyond ASCII. The picture must come out the same from every compiler and machine; after an
// intended change to drawing, MORVELA_WRITE_GOLDEN=1 build/tests/test_platform
// --gtest_filter='CaptureTest.AMixedSceneMatchesItsPictureExactly' writes it anew.
TEST_F(CaptureTest, AMixedSceneMatchesItsPictureExactly) {
    cam->transform()->SetPosition({0.3f, 1.1f, -2});
    cam->transform()->SetEulerAngles({12, 5, 0});
    auto checker = Texture2D::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) checker->SetPixel(x, y, ((x / 4 + y / 4) & 1) ? Color(0.9f, 0.8f, 0.7f) : Color(0.2f, 0.3f, 0.1f));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform()->SetEulerAngles({40, -20, 0});
    for (int i = 0; i < 40; ++i) {
        // The transparent case is tested first and wins: i = 9 is odd but transparent, not
        // Standard. Eight of the forty cubes blend, so the picture also depends on the order in
        // which they are drawn.
        const char* shader = i % 5 == 4 ? "Legacy Shaders/Transparent/Diffuse" : (i % 2 ? "Standard" : "Unlit/ColorML");
        GameObject* c = Cube({(i % 8) - 3.5f, (i / 8) - 2.f, 6.f + (i % 3)}, Color(0.9f, 0.7f + i * 0.005f, 0.5f, 0.6f), shader);
        c->transform()->SetEulerAngles({i * 11.f, i * 7.f, 0});
        // Every third cube, from i = 0, stays untextured, so plain and checkered surfaces both
        // appear.
        if (i % 3) {
            auto mat = c->GetComponent<MeshRenderer>()->sharedMaterial();
            mat->SetMainTexture(checker);
            mat->SetMainTextureScale({1.5f, 2.f});
        }
    }
    auto* label = GameObject::Create("Label");
    auto* canvas = label->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->rectTransform()->SetPosition({0.2f, 0.4f, 4});
    // Shrinks canvas units to world size: 30 units become 0.9. At z = 4 the label stands in front
    // of the cubes, which start around z = 6.
    canvas->rectTransform()->SetLocalScale({0.03f, 0.03f, 0.03f});
    canvas->rectTransform()->SetEulerAngles({10, 20, 5});
    auto* line = GameObject::Create("Text");
    // With false the text keeps its local values and so takes on the canvas's place, tilt and
    // scale.
    line->AddComponent<RectTransform>()->SetParent(label->transform(), false);
    auto* text = line->AddComponent<Text>();
    text->text = "2,45 m Işık";
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleCenter;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;

    auto rt = Render(320, 240);
    const auto golden = std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/platform/data/room-scene.png";
    // True means the picture was written, not that it matched, so the run is reported as skipped
    // and cannot be taken for a passed comparison.
    if (testsupport::CompareWithGolden(*rt, golden)) GTEST_SKIP() << "wrote " << golden;
}
