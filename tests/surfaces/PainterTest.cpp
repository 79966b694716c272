// The photo mask painter in the design scene on a screen of 8 x 6 pixels, so that every
// mask pixel can be checked: its preparation from the shown photo, the stroke state
// machine under scripted touches, the brush's block restore and the eraser's fade with
// exact bytes, what a stroke uploads, the tools, reset and reopening.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "products/TouchControl.h"
#include "surfaces/Painter.h"
#include "tests/support/DesignSceneFixture.h"

using platform::Color32;
using platform::GameObject;
using platform::InputInjector;
using platform::Texture2D;
using platform::Vector2;

namespace {

constexpr int kW = 8, kH = 6;
const Color32 kPhoto(200, 100, 50, 255);

std::shared_ptr<Texture2D> Filled(int w, int h, Color32 c) {
    auto t = Texture2D::Create(w, h, platform::TextureFormat::RGB24);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    return t;
}

Color32 Pixel(const Texture2D& t, int x, int y) { return t.pixels32()[static_cast<size_t>(y) * t.width() + x]; }

class PainterTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadDesignScene());
        platform::InputSystem::Get().SetScreenSize(kW, kH);
        painter_ = At("Main Camera")->GetComponent<Painter>();
        ASSERT_NE(painter_, nullptr);
        button_ = At("InGameUI/PainterModeButton");
    }
    // The photo mode's picture control shows the photo; the painter opens on it.
    void Open(std::shared_ptr<Texture2D> photo) {
        At("InGameUI/BackgroundImage")->GetComponent<platform::RawImage>()->texture = std::move(photo);
        painter_->OpenClosePainter(button_);
        Step(2);
    }
    void Radius(float v) { painter_->SliderLineWidth->SetValue(v); }
    void Hardness(float v) { painter_->SliderLineHardness->SetValue(v); }
    // One frame per touch change.
    void Touch(char phase, Vector2 at) {
        if (phase == 'b') InputInjector::TouchBegan(0, at);
        else if (phase == 'm') InputInjector::TouchMoved(0, at);
        else InputInjector::TouchEnded(0, at);
        Step(1);
    }
    Texture2D& Mask() { return *painter_->baseTex; }
    int OpaquePixels() {
        int n = 0;
        for (auto p : Mask().pixels32()) n += p.a > 0;
        return n;
    }
    Painter* painter_ = nullptr;
    GameObject* button_ = nullptr;
};

TEST_F(PainterTest, PreparationScalesThePhotoToTheScreenAndClearsTheMask) {
    // Two columns, black and white; the bilinear samples at x / width repeat at the edges.
    auto photo = Texture2D::Create(2, 1);
    photo->SetPixels32({Color32(0, 0, 0, 255), Color32(255, 255, 255, 255)});
    auto once = Painter::ScaleTexture(*photo, 4, 2);
    ASSERT_EQ(once->width(), 4);
    ASSERT_EQ(once->height(), 2);
    const std::uint8_t onceRow[] = {128, 0, 128, 255};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(*once, x, y), Color32(onceRow[x], onceRow[x], onceRow[x], 255)) << x;
    const auto uploads = once->uploads();
    auto twice = Painter::ScaleTexture(*once, 4, 2);
    const std::uint8_t twiceRow[] = {192, 64, 64, 192};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(*twice, x, 1).r, twiceRow[x]) << x;
    EXPECT_EQ(once->uploads(), uploads) << "the source is left alone";
    EXPECT_EQ(twice->uploads(), 1u) << "the result is applied once";

    // The photo as the import shows it: a decoded JPEG that clamps at its edges.
    auto shown = Texture2D::Create(5, 3, platform::TextureFormat::RGB24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            shown->SetPixel(x, y, Color32(static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(70 * y), 90).ToColor());
    shown->wrapMode = platform::TextureWrapMode::Clamp;
    Open(shown);
    ASSERT_TRUE(painter_->PainterMode);
    ASSERT_NE(painter_->baseTex, nullptr);
    // What the photo gives through a PNG and back, scaled to the screen and once more.
    auto decoded = painter_->LoadPNG(shown->EncodeToPNG());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), kW);
    EXPECT_EQ(decoded->height(), kH);
    auto opaque = Painter::ScaleTexture(*decoded, kW, kH);
    EXPECT_EQ(painter_->sourceBaseTex2->pixels32(), opaque->pixels32());
    ASSERT_EQ(painter_->sourceBaseTex->width(), kW);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color32 empty = Pixel(*decoded, x, y);
            empty.a = 0;
            EXPECT_EQ(Pixel(*painter_->sourceBaseTex, x, y), empty) << x << "," << y;
        }
    EXPECT_EQ(Mask().pixels32(), painter_->sourceBaseTex->pixels32());
    EXPECT_NE(painter_->baseTex, painter_->sourceBaseTex) << "the mask is a copy";
    EXPECT_EQ(painter_->LoadPNG(std::vector<std::uint8_t>{1, 2, 3}), nullptr);
    // The mask shows on the front picture once the painter has run a frame.
    EXPECT_EQ(At("InGameUI/FrontImage")->GetComponent<platform::RawImage>()->texture, painter_->baseTex);
    EXPECT_TRUE(painter_->Activated);
}

TEST_F(PainterTest, TouchPointsMapToMaskPointsWithHalvesToEven) {
    Open(Filled(4, 3, kPhoto));
    struct Case {
        Vector2 touch;
        bool clamp;
        Vector2 mask;
    } cases[] = {
        {{2, 3}, false, {2, 3}},       {{2.5f, 3.5f}, false, {2, 4}}, {{3.5f, 0.5f}, false, {4, 0}},
        {{-3, 10}, false, {-3, 10}},   {{-3, 10}, true, {0, 6}},      {{12, -4}, true, {8, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(painter_->MaskPoint(c.touch, c.clamp), c.mask) << c.touch.x << "," << c.touch.y;
    // A mask shorter than the screen counts from the screen's top.
    painter_->baseTex = Texture2D::Create(kW, 4);
    EXPECT_EQ(painter_->MaskPoint({1, 5}, false), Vector2(1, 3));
}

TEST_F(PainterTest, BrushRestoresTheSegmentsBlockAndUploadsOnlyThat) {
    auto photo = Texture2D::Create(kW, kH, platform::TextureFormat::RGB24);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            photo->SetPixel(x, y, Color32(static_cast<std::uint8_t>(30 * x), static_cast<std::uint8_t>(40 * y), 7).ToColor());
    Open(photo);
    Radius(1);
    Hardness(0);  // the brush does not read it
    const auto uploads = Mask().uploadedTexels();
    Touch('b', {2, 3});
    EXPECT_EQ(OpaquePixels(), 0) << "touching down paints nothing";
    EXPECT_EQ(painter_->dragStart, Vector2(2, 3));
    Touch('m', {5, 3});
    // The segment (2, 3)..(5, 3) widened by the radius: columns 1..5, rows 2..3.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inBlock = x >= 1 && x <= 5 && y >= 2 && y <= 3;
            if (inBlock) EXPECT_EQ(Pixel(Mask(), x, y), Pixel(*painter_->sourceBaseTex2, x, y)) << x << "," << y;
            else EXPECT_EQ(Pixel(Mask(), x, y).a, 0) << x << "," << y;
        }
    EXPECT_EQ(Mask().uploadedTexels() - uploads, 10u) << "one segment uploads its block alone";
    // The next move paints from where the last one ended.
    // (5, 3)..(5, 1): columns 4..5, rows 0..3.
    Touch('m', {5, 1});
    EXPECT_EQ(Pixel(Mask(), 4, 0).a, 255);
    EXPECT_EQ(Pixel(Mask(), 5, 1).a, 255);
    EXPECT_EQ(Pixel(Mask(), 3, 0).a, 0);
    EXPECT_EQ(Pixel(Mask(), 6, 1).a, 0);
    Touch('e', {5, 1});
    EXPECT_EQ(painter_->dragStart, Vector2());
    EXPECT_EQ(painter_->preDrag, Vector2());
}

TEST_F(PainterTest, StrokesThatBeginOutsideTheMaskPaintNothing) {
    Open(Filled(4, 3, kPhoto));
    Radius(2);
    struct Stroke {
        const char* what;
        Vector2 down, move;
    } strokes[] = {
        {"left of the screen", {-1, 3}, {4, 3}},
        {"above the screen", {4, 7}, {4, 3}},
        {"on the right edge", {8, 3}, {4, 3}},
    };
    for (const Stroke& s : strokes) {
        Touch('b', s.down);
        Touch('m', s.move);
        Touch('m', s.move + Vector2{1, 1});
        Touch('e', s.move);
        EXPECT_EQ(OpaquePixels(), 0) << s.what;
    }
    // The top-left pixel is inside.
    Touch('b', {0, 5.5f});
    Touch('m', {1, 5.5f});
    Touch('e', {1, 5.5f});
    EXPECT_GT(OpaquePixels(), 0);
}

TEST_F(PainterTest, EraserFadesTheMaskAndHardnessSetsHowFar) {
    Open(Filled(4, 3, kPhoto));
    // Restore everything, then erase one point.
    Radius(8);
    Touch('b', {4, 3});
    Touch('m', {4.2f, 3});
    Touch('e', {4.2f, 3});
    ASSERT_EQ(OpaquePixels(), kW * kH);
    painter_->ChangeTool(At("InGameUI/EraserButton"));
    ASSERT_EQ(painter_->tool, Painter::Tool::Eraser);
    Radius(2);
    Hardness(1);
    const auto uploads = Mask().uploadedTexels();
    Touch('b', {4, 3});
    Touch('m', {4.2f, 3});  // less than half a pixel: the segment is the point (4, 3)
    Touch('e', {4.2f, 3});
    for (auto [x, y] : {std::pair{3, 2}, {4, 2}, {3, 3}, {4, 3}}) EXPECT_EQ(Pixel(Mask(), x, y), Color32(233, 194, 175, 100)) << x << "," << y;
    EXPECT_EQ(Pixel(Mask(), 2, 3), Color32(202, 106, 57, 246));
    EXPECT_EQ(Pixel(Mask(), 0, 0), kPhoto);
    EXPECT_EQ(Mask().uploadedTexels() - uploads, 16u);
    // Softer: a smaller step from the same start.
    Hardness(0.5f);
    Touch('b', {1, 5});
    Touch('m', {1.2f, 5});
    Touch('e', {1.2f, 5});
    EXPECT_EQ(Pixel(Mask(), 1, 4), Color32(217, 147, 112, 177));
    // Back to the brush, whose cursor is the rectangle again.
    painter_->ChangeTool(At("InGameUI/EraserButton"));
    EXPECT_EQ(painter_->tool, Painter::Tool::Brush);
    EXPECT_EQ(At("InGameUI/PainterCursor")->GetComponent<platform::Image>()->sprite, painter_->CursorRect);
}

TEST_F(PainterTest, ToolsResetAndReopeningStartFromAnEmptyMask) {
    Open(Filled(4, 3, kPhoto));
    auto* trigger = At("InGameUI/FrontImage")->GetComponent<platform::EventTrigger>();
    for (const char* tool : {"InGameUI/EraserButton", "InGameUI/ResetButton", "InGameUI/SliderLineWidth", "InGameUI/SliderLineHardness"})
        EXPECT_TRUE(platform::UiDriver::IsVisible(At(tool))) << tool;
    EXPECT_EQ(button_->GetComponent<platform::Image>()->color, Color32(0, 144, 164, 255).ToColor());
    EXPECT_TRUE(trigger->triggers.empty());

    // The cursor follows the width slider, scaled by 0.013.
    Radius(30);
    Step(1);
    EXPECT_NEAR(At("InGameUI/PainterCursor")->transform()->localScale().x, 0.39f, 1e-5);
    EXPECT_EQ(painter_->SliderValue, 30);

    Radius(1);
    Touch('b', {2, 3});
    Touch('m', {4, 3});
    Touch('e', {4, 3});
    ASSERT_GT(OpaquePixels(), 0);
    painter_->ResetImage();
    EXPECT_EQ(OpaquePixels(), 0);
    EXPECT_NE(painter_->baseTex, painter_->sourceBaseTex);

    // Closing keeps the mask shown and stops painting; the front picture gets one entry
    // that gives tap selection back.
    Touch('b', {2, 3});
    Touch('m', {4, 3});
    Touch('e', {4, 3});
    painter_->OpenClosePainter(button_);
    Step(1);
    EXPECT_FALSE(painter_->PainterMode);
    EXPECT_TRUE(painter_->enabled());
    EXPECT_EQ(button_->GetComponent<platform::Image>()->color, Color32(124, 124, 124, 72).ToColor());
    for (const char* tool : {"InGameUI/EraserButton", "InGameUI/ResetButton", "InGameUI/SliderLineWidth"})
        EXPECT_FALSE(At(tool)->activeSelf()) << tool;
    ASSERT_EQ(trigger->triggers.size(), 1u);
    EXPECT_EQ(trigger->triggers[0].eventID, platform::EventTriggerType::PointerEnter);
    auto* tap = At("SceneObjects")->GetComponent<TouchControl>();
    tap->SetEnabled(false);
    platform::PointerEventData enter(nullptr);
    trigger->OnPointerEnter(enter);
    EXPECT_TRUE(tap->enabled());
    const int kept = OpaquePixels();
    EXPECT_GT(kept, 0);
    Touch('b', {6, 1});
    Touch('m', {7, 1});
    Touch('e', {7, 1});
    EXPECT_EQ(OpaquePixels(), kept) << "a closed painter paints nothing";

    // Reopening prepares a fresh mask and clears the entry; a second close adds one again.
    painter_->OpenClosePainter(button_);
    Step(1);
    EXPECT_EQ(OpaquePixels(), 0);
    EXPECT_TRUE(trigger->triggers.empty());
    painter_->OpenClosePainter(button_);
    EXPECT_EQ(trigger->triggers.size(), 1u);
}

TEST_F(PainterTest, PainterDoesNotOpenWithoutAShownPhoto) {
    At("InGameUI/BackgroundImage")->GetComponent<platform::RawImage>()->texture = nullptr;
    painter_->OpenClosePainter(button_);
    Step(1);
    EXPECT_FALSE(painter_->PainterMode);
    EXPECT_EQ(painter_->baseTex, nullptr);
    EXPECT_FALSE(painter_->Activated) << "the painter starts first when it opens";
}

TEST_F(PainterTest, TestLoaderGivesThePainterUnscaledPicturesOfTheDataFolder) {
    auto bytes = platform::image::EncodePng(3, 2, std::vector<Color32>(6, Color32(1, 2, 3, 255)), false);
    std::ofstream(DataDir() / "deneme.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto* loader = At("Main Camera")->AddComponent<LoadImage>();
    EXPECT_EQ(loader->url, "file:///C:/test.png");
    loader->url = "deneme.png";
    loader->url2 = "yok.jpeg";
    Step(1);
    ASSERT_NE(painter_->sourceBaseTex, nullptr);
    EXPECT_EQ(painter_->sourceBaseTex->width(), 3);
    EXPECT_EQ(painter_->sourceBaseTex->height(), 2);
    EXPECT_EQ(painter_->sourceBaseTex2, nullptr);
    // The painter's own file loader scales to the screen.
    auto scaled = painter_->LoadPNG(std::string("deneme.png"));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->width(), kW);
    EXPECT_EQ(painter_->LoadPNG(std::string("yok.png")), nullptr);
}

}  // namespace
