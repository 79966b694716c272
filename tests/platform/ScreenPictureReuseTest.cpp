// A frame's picture reuses the last one's memory only once its taker has let it go: a kept
// picture never changes under its holder, and a reused one is what a new one would be. Its
// rows can be handed out as they are finished.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SoftwareRasterizer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

// A panel of that size and colour at the screen's bottom-left corner, on a canvas of its own.
Image* CornerPanel(Vector2 size, Color color) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* g = GameObject::Create("Panel");
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetParent(canvas->transform(), false);
    rt->SetAnchors({}, {});
    rt->SetPivot({});
    rt->SetSizeDelta(size);
    auto* img = g->AddComponent<Image>();
    img->color = color;
    return img;
}

}  // namespace

TEST(ScreenPictureReuseTest, AKeptPictureStaysAsTakenAndAReusedOneIsLikeNew) {
    Engine engine;
    InputInjector::SetScreenSize(64, 32);
    Image* img = CornerPanel({10, 10}, Color::red());

    auto kept = ScreenCapture::RenderScreen();
    const auto keptPixels = kept->pixels32();
    img->color = Color::green();
    auto next = ScreenCapture::RenderScreen();
    EXPECT_NE(next.get(), kept.get());
    EXPECT_EQ(kept->pixels32(), keptPixels);
    EXPECT_EQ(next->GetPixel(2, 2), Color::green());

    // Let go and changed by its taker: the next picture is made new all the same.
    const Texture2D* old = next.get();
    next->name = "taken";
    next->filterMode = FilterMode::Point;
    next->wrapMode = TextureWrapMode::Clamp;
    next->SetPixel(40, 20, Color::white());
    next->Apply();
    next.reset();
    img->color = Color::blue();
    auto again = ScreenCapture::RenderScreen();
    EXPECT_EQ(again.get(), old);
    const auto fresh = Texture2D::Create(64, 32);
    EXPECT_EQ(again->name, "");
    EXPECT_EQ(again->filterMode, fresh->filterMode);
    EXPECT_EQ(again->wrapMode, fresh->wrapMode);
    EXPECT_EQ(again->format(), fresh->format());
    EXPECT_EQ(again->uploads(), 0u);
    EXPECT_EQ(again->GetPixel(40, 20), Color::black());
    EXPECT_EQ(again->GetPixel(2, 2), Color::blue());

    // Another screen size takes a new picture of that size.
    again.reset();
    InputInjector::SetScreenSize(32, 16);
    auto small = ScreenCapture::RenderScreen();
    EXPECT_EQ(small->width(), 32);
    EXPECT_EQ(small->height(), 16);
    EXPECT_EQ(small->GetPixel(2, 2), Color::blue());
}

// The window takes each row as the frame's last pass leaves it: every row once, as final
// as the picture it belongs to (opaque, with what is drawn over it), on one thread or many.
TEST(ScreenPictureReuseTest, RowsHandedOutAsTheyAreFinishedAreThePicturesRowsEachOnce) {
    Engine engine;
    constexpr int kW = 300, kH = 200;
    InputInjector::SetScreenSize(kW, kH);
    CornerPanel({150, 120}, Color(1, 0, 0, 0.5f));
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        detail::SetRenderThreads(threads);
        std::vector<std::vector<Color32>> rows(kH);
        std::vector<std::atomic<int>> handed(kH);
        auto picture = ScreenCapture::RenderScreen([&](int row, const Color32* pixels) {
            ASSERT_TRUE(row >= 0 && row < kH);
            rows[static_cast<size_t>(row)].assign(pixels, pixels + kW);
            ++handed[static_cast<size_t>(row)];
        });
        detail::SetRenderThreads(0);
        ASSERT_EQ(picture->width(), kW);
        for (int y = 0; y < kH; ++y) {
            ASSERT_EQ(handed[static_cast<size_t>(y)].load(), 1) << "row " << y;
            const Color32* at = picture->pixels32().data() + static_cast<size_t>(y) * kW;
            ASSERT_EQ(rows[static_cast<size_t>(y)], std::vector<Color32>(at, at + kW)) << "row " << y;
        }
        EXPECT_EQ(rows[10][10].a, 255);
        EXPECT_GT(rows[10][10].r, 0);
        EXPECT_EQ(picture->pixels32()[150 * kW + 200], Color32(0, 0, 0, 255));
    }
}
