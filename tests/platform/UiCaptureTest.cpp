#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/render/ScreenCapture.h"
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
    static Color32 At(const Texture2D& t, int x, int y) { return t.pixels32()[static_cast<size_t>(y * t.width() + x)]; }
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
    bar->SetFillAmount(0.5f);
    auto tex = Texture2D::Create(2, 1);
    tex->SetPixel(0, 0, Color::blue());
    tex->SetPixel(1, 0, Color::white());
    tex->filterMode = FilterMode::Point;
    GameObject* view = Rect("Viewport", canvas, {50, 20}, {50, 30});
    view->AddComponent<Mask>()->showMaskGraphic = false;
    view->AddComponent<Image>();
    auto* picture = Rect("Picture", view, {50, 20}, {50, 60})->AddComponent<RawImage>();
    picture->texture = tex;
    auto* half = Rect("Veil", canvas, {0, 0}, {25, 50})->AddComponent<Image>();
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
