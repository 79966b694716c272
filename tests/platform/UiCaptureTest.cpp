/*
 * Draws small interface scenes into a texture and compares single pixels with colours worked out
 * by hand. A fixture sets a 100 by 50 screen and one canvas; its helper places rectangles so that
 * canvas units match screen pixels, and a derived fixture adds mesh holders. Each test builds its
 * objects, captures the screen and samples points on either side of an edge. Creation order
 * matters, because later siblings are painted over earlier ones. Where nothing is painted, opaque
 * black is expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {
class UiCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputInjector::SetScreenSize(100, 50);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Zero anchors and pivot make at the lower left corner and size the full size. The position
    // counts from the canvas origin and not from the parent: Viewport and its child Picture both
    // pass {50, 20} and share that corner.
    GameObject* Rect(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(parent->transform(), false);
        rt->SetAnchors({}, {});
        rt->SetPivot({});
        rt->SetSizeDelta(size);
        rt->SetPosition({at.x, at.y, 0});
        return g;
    }
    // Pixels are stored row by row with row 0 at the bottom: on the 100 wide screen (40, 25) is
    // index 25 * 100 + 40 = 2540.
    static Color32 At(const Texture2D& t, int x, int y) { return t.pixels32()[static_cast<size_t>(y * t.width() + x)]; }
    // A member, so it exists before SetUp creates the first object.
    Engine engine;
    GameObject* canvas = nullptr;
};
}  // namespace

TEST_F(UiCaptureTest, CanvasesPaintOverTheScreenInDrawingOrder) {
    Rect("Back", canvas, {0, 0}, {50, 50})->AddComponent<Image>()->color = Color::red();
    auto* bar = Rect("Progress", canvas, {50, 0}, {50, 10})->AddComponent<Image>();
    bar->color = Color::green();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    // Half of the 50 units are painted, from x 50 to 75, so the sample at x 60 is green and the
    // one at 90 is not.
    bar->SetFillAmount(0.5f);
    auto tex = Texture2D::Create(2, 1);
    tex->SetPixel(0, 0, Color::blue());
    tex->SetPixel(1, 0, Color::white());
    // Point sampling gives a hard edge. The two texels are stretched over 50 units, so x 50 to 75
    // is blue and 75 to 100 white.
    tex->filterMode = FilterMode::Point;
    GameObject* view = Rect("Viewport", canvas, {50, 20}, {50, 30});
    // The Image added next gives the mask its shape. With showMaskGraphic off it clips the
    // children without painting its own white.
    view->AddComponent<Mask>()->showMaskGraphic = false;
    view->AddComponent<Image>();
    auto* picture = Rect("Picture", view, {50, 20}, {50, 60})->AddComponent<RawImage>();
    picture->texture = tex;
    auto* half = Rect("Veil", canvas, {0, 0}, {25, 50})->AddComponent<Image>();
    // Half of 255 is 127.5, which gives 128 in green and blue, while red stays 255. The veil ends
    // at x 25, so the sample at x 40 keeps the plain red.
    half->color = Color(1, 1, 1, 0.5f);

    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(At(*shot, 40, 25), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(*shot, 10, 25), Color32(255, 128, 128, 255));  // half white over red
    EXPECT_EQ(At(*shot, 60, 5), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(*shot, 90, 5), Color32(0, 0, 0, 255));         // beyond the fill
    EXPECT_EQ(At(*shot, 60, 30), Color32(0, 0, 255, 255));      // left half of the picture
    EXPECT_EQ(At(*shot, 90, 30), Color32(255, 255, 255, 255));
    EXPECT_EQ(At(*shot, 60, 15), Color32(0, 0, 0, 255));        // the picture below its viewport is cut off

    canvas->GetComponent<Canvas>()->SetEnabled(false);
    shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(At(*shot, 40, 25), Color32(0, 0, 0, 255));
}

namespace {
// A rectangle of w x h from the origin as two triangles sharing a diagonal.
std::shared_ptr<Mesh> QuadMesh(float w, float h) {
    auto mesh = Mesh::Create("Quad");
    mesh->SetVertices({{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}});
    // Both triangles run clockwise and share the edge from corner 0 to corner 2. A mirrored scale
    // turns them the other way round.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

class UiMeshCaptureTest : public UiCaptureTest {
protected:
    // A mesh holder at a canvas point, in the colour given (no renderer when absent).
    GameObject* Holder(GameObject* parent, Vector2 at, std::shared_ptr<Mesh> mesh, std::optional<Color> colour) {
        // The rectangle has no size, so the painted area comes from the mesh alone.
        GameObject* g = Rect("Fill", parent, at, {0, 0});
        g->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        if (colour) {
            auto material = Material::Create(Shader::Find("Unlit/ColorML"));
            material->SetColor(*colour);
            g->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        }
        return g;
    }
};
}  // namespace

TEST_F(UiMeshCaptureTest, AMeshIsFilledThroughItsTransformsOncePerPixelInItsMaterialsColour) {
    Rect("Back", canvas, {0, 0}, {100, 50})->AddComponent<Image>()->color = Color::red();
    GameObject* plan = Rect("Plan", canvas, {20, 10}, {0, 0});
    GameObject* fill = Holder(plan, {20, 10}, QuadMesh(10, 20), Color(0, 0, 1, 0.5f));
    // Doubles the width of 10, so the mesh covers x 20 to 40 and y 10 to 30.
    fill->transform()->SetLocalScale({2, 1, 1});

    // One blend gives blue 128 and leaves red 127. A pixel painted by both triangles would be
    // blended twice and come out near (63, 0, 192).
    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    // Half blue over red on every covered pixel: the shared diagonal is not drawn twice.
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 40; ++x) ASSERT_EQ(At(*shot, x, y), Color32(127, 0, 128, 255)) << x << "," << y;
    const Color32 red(255, 0, 0, 255);
    // The pixels just outside stay red on all four sides. The lower and left edges, y 10 and x 20,
    // belong to the mesh; the upper and right ones, y 30 and x 40, do not.
    for (int x = 20; x < 40; ++x) EXPECT_EQ(At(*shot, x, 9), red) << x;
    for (int x = 20; x < 40; ++x) EXPECT_EQ(At(*shot, x, 30), red) << x;
    for (int y = 10; y < 30; ++y) EXPECT_EQ(At(*shot, 19, y), red) << y;
    for (int y = 10; y < 30; ++y) EXPECT_EQ(At(*shot, 40, y), red) << y;
}

TEST_F(UiMeshCaptureTest, AMeshTakesItsPlaceInTheHierarchysDrawingOrder) {
    Rect("Under", canvas, {0, 0}, {100, 50})->AddComponent<Image>()->color = Color::green();
    // The mesh covers x 10 to 50 and "Over" starts at x 30, so the sample at x 35 lies in both and
    // shows which one is painted last.
    GameObject* fill = Holder(canvas, {10, 5}, QuadMesh(40, 40), Color::blue());
    Rect("Over", canvas, {30, 5}, {70, 45})->AddComponent<Image>()->color = Color::white();

    auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(At(*shot, 5, 20), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(*shot, 20, 20), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(*shot, 35, 20), Color32(255, 255, 255, 255)) << "the later image covers the mesh";

    // Moving the mesh behind its siblings in the list puts it on top. The sample at x 60 lies
    // beyond the mesh and stays white.
    fill->transform()->SetAsLastSibling();
    shot = ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_EQ(At(*shot, 35, 20), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(*shot, 60, 20), Color32(255, 255, 255, 255));
}

TEST_F(UiMeshCaptureTest, WhatAHolderShowsFollowsItsActivityRendererAndMask) {
    struct Case {
        const char* name;
        std::optional<Color> colour;
        std::function<void(GameObject* holder, GameObject* parent)> change;
        Color32 left, middle;  // inside the parent's rect, and beyond it in the quad's middle
    };
    const Color32 blue(0, 0, 255, 255), black(0, 0, 0, 255), white(255, 255, 255, 255);
    const auto keep = [](GameObject*, GameObject*) {};
    const Case cases[] = {
        {"shown", Color::blue(), keep, blue, blue},
        {"no renderer: white", std::nullopt, keep, white, white},
        {"renderer without material: white", std::nullopt,
         [](GameObject* h, GameObject*) { h->AddComponent<MeshRenderer>(); }, white, white},
        {"mirrored: the other winding", Color::blue(),
         [](GameObject* h, GameObject*) {
             h->transform()->SetLocalScale({-1, 1, 1});
             // Mirrored, the quad extends 40 units to the left of its origin. Moving that to x 60
             // covers x 20 to 60 again, so the same samples apply.
             h->transform()->SetPosition({60, 10, 0});
         },
         blue, blue},
        {"inactive", Color::blue(), [](GameObject* h, GameObject*) { h->SetActive(false); }, black, black},
        {"inactive parent", Color::blue(), [](GameObject*, GameObject* p) { p->SetActive(false); }, black, black},
        {"renderer off", Color::blue(),
         [](GameObject* h, GameObject*) { h->GetComponent<Renderer>()->SetEnabled(false); }, black, black},
        {"under a mask", Color::blue(),
         [](GameObject*, GameObject* p) {
             p->AddComponent<Image>();
             p->AddComponent<Mask>()->showMaskGraphic = false;
         },
         blue, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent covers x 20 to 30 and the quad x 20 to 60. The sample at x 25 lies in both,
        // the one at x 40 in the quad alone, which is how the mask case tells clipping from
        // hiding.
        GameObject* parent = Rect("Parent", canvas, {20, 10}, {10, 30});
        GameObject* holder = Holder(parent, {20, 10}, QuadMesh(40, 30), c.colour);
        c.change(holder, parent);
        auto shot = ScreenCapture::CaptureScreenshotAsTexture();
        EXPECT_EQ(At(*shot, 25, 25), c.left);
        EXPECT_EQ(At(*shot, 40, 25), c.middle);
        // Removes the parent and its holder before the next case. Left in place, a blue quad would
        // show through in the cases that expect black.
        Object::DestroyImmediate(parent);
    }
}
