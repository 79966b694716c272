/*
 * Renders a world-space canvas into small off-screen textures and judges it by its pixels. The
 * fixture builds one camera and one label; each test adds panels, text or cubes, renders again and
 * compares the middle pixel, a count of marked pixels or the whole picture. The scene persists
 * between renders within a test, so objects that would disturb a later check are deactivated,
 * moved or destroyed first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Compared exactly, so these bytes have to survive the conversion to Color and the render
// unchanged.
const Color32 kSky(20, 40, 200, 255);

// A camera at the origin looking along +z, and a world-space canvas two units wide
// standing at z = 5 and facing it, as the measurement labels do.
class WorldCanvasCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = kSky.ToColor();
        label = GameObject::Create("wCanvas_R");
        auto* c = label->AddComponent<Canvas>();
        c->renderMode = RenderMode::WorldSpace;
        RectTransform* rt = c->rectTransform();
        // 100 canvas units at scale 0.02 give the label its width of 2 world units.
        rt->SetSizeDelta({100, 100});
        rt->SetPosition({0, 0, 5});
        rt->SetLocalScale({0.02f, 0.02f, 0.02f});
    }
    // Anchors from 0 to 1 with a zero size delta make the child exactly as large as the label. A
    // later delta is relative to that: -40 leaves it 60 units wide.
    GameObject* Fill(const char* name) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(label->transform(), false);
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return g;
    }
    // A measure's digits, black and centred on the label, free to overflow it.
    Text* Measure(const char* digits) {
        Text* t = Fill("uiText_R")->AddComponent<Text>();
        t->text = digits;
        t->fontSize = 40;
        t->alignment = TextAnchor::MiddleCenter;
        t->horizontalOverflow = HorizontalWrapMode::Overflow;
        t->verticalOverflow = VerticalWrapMode::Overflow;
        t->color = Color::black();
        return t;
    }
    GameObject* Cube(float z, Color color) {
        GameObject* g = CreatePrimitive(PrimitiveType::Cube);
        g->transform()->SetPosition({0, 0, z});
        auto m = Material::Create(Shader::Find("Unlit/ColorML"));
        m->SetColor(color);
        g->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        return g;
    }
    // Each call draws into a fresh texture, so nothing carries over from an earlier picture. The
    // target is detached afterwards, which lets the same camera draw to the screen in the
    // screenshot check.
    std::vector<Color32> Render(int size = 64) {
        auto rt = RenderTexture::Create(size, size);
        cam->targetTexture = rt;
        cam->Render();
        cam->targetTexture = nullptr;
        return rt->pixels32();
    }
    // The size must be the one given to Render, or the index misses the middle: for 64 it is 32 *
    // 64 + 32 = 2080.
    static Color32 Centre(const std::vector<Color32>& px, int size = 64) {
        return px[static_cast<size_t>(size / 2) * size + size / 2];
    }
    // Pixels that are neither the sky nor the given colour: the label's letters.
    static int Marks(const std::vector<Color32>& px, Color32 ground) {
        int n = 0;
        // Each comparison adds 0 or 1, and blended edge pixels count like solid ones. With kSky as
        // the ground, everything that is not sky is counted.
        for (Color32 c : px) n += c != kSky && c != ground;
        return n;
    }

    // Constructed before SetUp runs, so the engine exists when the first objects are created.
    Engine engine;
    Camera* cam = nullptr;
    GameObject* label = nullptr;
};

}  // namespace

TEST_F(WorldCanvasCaptureTest, APanelStandsAtItsPoseAndTheNearerSceneHidesIt) {
    Fill("Back")->AddComponent<Image>()->color = Color::green();
    EXPECT_EQ(Centre(Render()), Color32(0, 255, 0, 255));
    // Two units at five units away fill a fifth of the 60-degree view's 5.77 units.
    auto px = Render();
    // Row 32, column 2. The panel takes about 64 * 2 / 5.77 = 22 columns round the middle, roughly
    // 21 to 43, so this pixel lies well outside it.
    EXPECT_EQ(px[32 * 64 + 2], kSky) << "the panel does not cover the whole view";

    GameObject* cube = Cube(8, Color::red());
    EXPECT_EQ(Centre(Render()), Color32(0, 255, 0, 255)) << "a cube behind stays behind";
    cube->transform()->SetPosition({0, 0, 3});
    EXPECT_EQ(Centre(Render()), Color32(255, 0, 0, 255)) << "a cube in front hides the panel";
    cube->SetActive(false);

    label->transform()->SetEulerAngles({0, 180, 0});
    EXPECT_EQ(Centre(Render()), Color32(0, 255, 0, 255)) << "seen from behind, too";

    label->SetLayer(9);
    for (auto& child : label->children()) child->SetLayer(9);
    // Clears bit 9 only, so every other layer is still drawn and the panel disappears because of
    // its own layer.
    cam->cullingMask = ~(1 << 9);
    EXPECT_EQ(Centre(Render()), kSky) << "the camera's layers decide";
}

TEST_F(WorldCanvasCaptureTest, LabelTextIsDrawnInTheRoomAndHiddenBehindWalls) {
    Measure("1.25");
    auto px = Render(200);
    EXPECT_GT(Marks(px, kSky), 100) << "the digits show";
    // Compares all 40,000 pixels; the exact comparisons with px further down depend on this
    // repeatability.
    EXPECT_EQ(Render(200), px) << "the same picture every time";

    GameObject* wall = Cube(3, Color::white());
    // At z = 3 the view is about 3.46 units wide, so a wall of 4 covers all of it. At z = 7 the
    // view is about 8.1 units and sky shows round the wall, which Marks leaves out of its count.
    wall->transform()->SetLocalScale({4, 4, 0.1f});
    EXPECT_EQ(Marks(Render(200), Color32(255, 255, 255, 255)), 0) << "behind the wall nothing shows";
    wall->transform()->SetPosition({0, 0, 7});
    EXPECT_GT(Marks(Render(200), Color32(255, 255, 255, 255)), 100) << "in front of the wall the digits show";

    // The screen's cameras draw the labels too.
    wall->SetActive(false);
    // The size has to match the 200 by 200 of px for the pictures to be comparable, and the wall
    // is off because px was taken before it existed. The size is static state, so it is set back
    // before the check.
    Camera::SetScreenSize(200, 200);
    auto shot = ScreenCapture::CaptureScreenshotAsTexture()->GetPixels32();
    Camera::SetScreenSize(1920, 1080);
    EXPECT_EQ(shot, px);
}

TEST_F(WorldCanvasCaptureTest, ALabelsPictureFollowsEveryChangeOfWhatItShows) {
    Text* t = Measure("1.25");
    // Each state drawn by the kept label and by a label made new in it: the same picture.
    const std::vector<std::function<void(Text&)>> changes = {
        [](Text& x) { x.text = "3.80"; },
        [](Text& x) { x.color = Color::red(); },
        [](Text& x) { x.fontSize = 28; },
        [](Text& x) { x.alignment = TextAnchor::LowerLeft; },
        [](Text& x) { x.rectTransform()->SetSizeDelta({-40, 0}); },
        [](Text& x) { x.horizontalOverflow = HorizontalWrapMode::Wrap; },
    };
    auto before = Render(200);
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i](*t);
        const auto kept = Render(200);
        // Shows that the change is visible at all; without this, a change that altered nothing
        // would pass the comparison with the fresh label.
        EXPECT_NE(kept, before) << "change " << i;
        GameObject* fresh = Fill("uiText_Fresh");
        Text* f = fresh->AddComponent<Text>();
        f->text = t->text;
        f->fontSize = t->fontSize;
        f->alignment = t->alignment;
        f->horizontalOverflow = t->horizontalOverflow;
        f->verticalOverflow = t->verticalOverflow;
        f->color = t->color;
        f->rectTransform()->SetSizeDelta(t->rectTransform()->sizeDelta());
        // Only one of the two labels may be drawn at a time. The fresh one is destroyed
        // immediately because no frame is stepped before the next render.
        t->gameObject()->SetActive(false);
        EXPECT_EQ(Render(200), kept) << "change " << i;
        Object::DestroyImmediate(fresh);
        t->gameObject()->SetActive(true);
        before = kept;
    }
}
