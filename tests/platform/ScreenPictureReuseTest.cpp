// A frame's picture reuses the last one's memory only once its taker has let it go: a kept
// picture never changes under its holder, and a reused one is what a new one would be.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using namespace platform;

TEST(ScreenPictureReuseTest, AKeptPictureStaysAsTakenAndAReusedOneIsLikeNew) {
    Engine engine;
    InputInjector::SetScreenSize(64, 32);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* g = GameObject::Create("Panel");
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetParent(canvas->transform(), false);
    rt->SetAnchors({}, {});
    rt->SetPivot({});
    rt->SetSizeDelta({10, 10});
    auto* img = g->AddComponent<Image>();
    img->color = Color::red();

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
