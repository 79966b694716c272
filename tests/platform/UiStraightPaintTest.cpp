// Unturned rects take a painter that works each column and row out once; it must paint the
// pixels the general per-pixel painter paints, on any number of render threads.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SoftwareRasterizer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasCapture.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

// Each test gets a fresh engine and a canvas on a 640 by 400 screen. A comparison builds one scene
// and captures it several times through Shot, so the painter and thread switches are the one thing
// that changes between captures.
class UiStraightPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputInjector::SetScreenSize(640, 400);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        // Shot resets both switches itself; this covers a capture that leaves by an exception,
        // since the settings are not held by the fixture and would reach the next test.
        detail::PaintEveryRectThroughItsMatrix(false);
        detail::SetRenderThreads(0);
    }

    // Sets the painter and thread count for one capture, then puts both back to the values
    // TearDown uses. The pixels are copied into a vector of their own, so they outlive the
    // captured texture.
    std::vector<Color32> Shot(bool general, int threads) {
        detail::PaintEveryRectThroughItsMatrix(general);
        detail::SetRenderThreads(threads);
        auto pixels = ScreenCapture::RenderScreen()->pixels32();
        detail::PaintEveryRectThroughItsMatrix(false);
        detail::SetRenderThreads(0);
        return pixels;
    }

    // Sides run from 1 to 9 texels, so single-texel textures turn up too. The compiler picks the
    // order in which the arguments draw from rng, so a seed fixes the scene for one build and not
    // across compilers.
    std::shared_ptr<Texture2D> RandomTexture(std::mt19937& rng) {
        std::uniform_int_distribution<int> side(1, 9), byte(0, 255), wrap(0, 2);
        auto tex = Texture2D::Create(side(rng), side(rng));
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x)
                tex->SetPixel(x, y, Color32(static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                                            static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)))
                                        .ToColor());
        tex->Apply();
        tex->wrapMode = static_cast<TextureWrapMode>(wrap(rng));
        return tex;
    }

    // Random rects under random parents: fractional places and sizes, scales including
    // mirrored ones, plain fills, sprites (whole or part of their texture), filled images of
    // every method, raw images with uv rects beyond the texture, some large enough for bands.
    GameObject* Scatter(std::mt19937& rng, int count) {
        // The whole scene hangs under one root, so the caller can remove it with a single
        // DestroyImmediate.
        GameObject* root = GameObject::Create("Scatter");
        root->AddComponent<RectTransform>()->SetParent(canvas->transform(), false);
        std::uniform_real_distribution<float> unit(0.f, 1.f), place(-80.f, 640.f);
        std::uniform_int_distribution<int> kind(0, 4), method(0, 2), origin(0, 3);
        GameObject* parent = root;
        bool snapped = false;
        // Rounds to the nearest half while the current group is snapped: 10.3 doubles to 20.6,
        // rounds to 21 and gives 10.5. It reads snapped by reference, so each new group switches
        // it for its own rects.
        auto snap = [&](float f) { return snapped ? std::round(f * 2.f) / 2.f : f; };
        for (int i = 0; i < count; ++i) {
            // A new group starts every seven rects, the first at i = 0, so no rect is placed
            // directly under root. With 60 rects there are nine groups, the last holding four.
            if (i % 7 == 0) {
                parent = GameObject::Create("Group");
                auto* prt = parent->AddComponent<RectTransform>();
                prt->SetParent(root->transform(), false);
                // Some groups on the pixel grid's halves, where edges run through pixel centres.
                snapped = unit(rng) < 0.4f;
                static const float gridScales[] = {0.5f, 1.f, 2.f};
                // One axis in five is mirrored. As i is a multiple of 7 here, i % 3 and (i / 7) %
                // 3 agree (i = 14 gives 2 and 2), so a snapped group has the same scale size on
                // both axes and differs at most in sign.
                const float sx = (unit(rng) < 0.2f ? -1.f : 1.f) * (snapped ? gridScales[i % 3] : 0.3f + 1.7f * unit(rng));
                const float sy = (unit(rng) < 0.2f ? -1.f : 1.f) * (snapped ? gridScales[(i / 7) % 3] : 0.3f + 1.7f * unit(rng));
                prt->SetLocalScale({sx, sy, 1});
                prt->SetPosition({snap(place(rng)), snap(place(rng) * 0.6f), 0});
            }
            GameObject* g = GameObject::Create("Rect");
            auto* rt = g->AddComponent<RectTransform>();
            rt->SetParent(parent->transform(), false);
            rt->SetAnchors({}, {});
            // A fractional pivot would move the edges off the half-pixel grid, so snapped groups
            // use the corner.
            rt->SetPivot(snapped ? Vector2{0, 0} : Vector2{unit(rng), unit(rng)});
            const bool large = unit(rng) < 0.15f;
            // Before scaling, small rects reach about 201 by 121; large ones run from 280 by 250
            // up to 480 by 370.
            rt->SetSizeDelta({snap((large ? 280.f : 1.f) + 200.f * unit(rng)), snap((large ? 250.f : 1.f) + 120.f * unit(rng))});
            rt->SetLocalPosition({snap(place(rng) * 0.5f), snap(place(rng) * 0.4f), 0});
            const Color colour(unit(rng), unit(rng), unit(rng), unit(rng) < 0.3f ? 1.f : unit(rng));
            const int k = kind(rng);
            if (k == 4) {
                auto* raw = g->AddComponent<RawImage>();
                raw->color = colour;
                if (unit(rng) < 0.8f) raw->texture = RandomTexture(rng);
                // The origin lies between -1 and 1 and the size goes up to 3, so sampling leaves
                // the 0 to 1 range on either side and the wrap mode matters.
                raw->uvRect = {unit(rng) * 2 - 1, unit(rng) * 2 - 1, unit(rng) * 3, unit(rng) * 3};
                continue;
            }
            auto* img = g->AddComponent<Image>();
            img->color = colour;
            if (k >= 1) {
                auto tex = RandomTexture(rng);
                // The offset is at most width - 1, so the sprite keeps at least one texel: a width
                // of 1 gives offset 0 and the whole texture.
                const float x = std::floor(unit(rng) * static_cast<float>(tex->width() - 1));
                const float y = std::floor(unit(rng) * static_cast<float>(tex->height() - 1));
                img->sprite = Sprite::Create(tex, {x, y, static_cast<float>(tex->width()) - x, static_cast<float>(tex->height()) - y},
                                             {0.5f, 0.5f});
            }
            if (k >= 2 && unit(rng) < 0.5f) {
                img->type = Image::Type::Filled;
                static const Image::FillMethod methods[] = {Image::FillMethod::Horizontal, Image::FillMethod::Vertical,
                                                            Image::FillMethod::Radial360};
                img->fillMethod = methods[method(rng)];
                img->fillOrigin = origin(rng);
                img->fillClockwise = unit(rng) < 0.5f;
                img->SetFillAmount(unit(rng));
            }
        }
        return root;
    }

    // Constructed with the fixture, so it exists before SetUp creates the canvas and goes only
    // after TearDown.
    Engine engine;
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(UiStraightPaintTest, UnturnedRectsPaintTheGeneralPaintersPixelsOnAnyThreads) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        GameObject* root = Scatter(rng, 60);
        const auto general = Shot(true, 1);
        // Two blank captures would compare equal, so more than a quarter of the 256,000 pixels
        // must differ from opaque black before the comparison counts.
        size_t painted = 0;
        for (const Color32& p : general) painted += p != Color32(0, 0, 0, 255) ? 1 : 0;
        ASSERT_GT(painted, general.size() / 4) << "seed " << seed;
        for (auto [useGeneral, threads] : {std::pair{false, 1}, std::pair{false, 4}, std::pair{true, 4}}) {
            const auto shot = Shot(useGeneral, threads);
            ASSERT_EQ(shot.size(), general.size());
            // Counting gives a failure one number to report instead of two whole pixel arrays.
            size_t differing = 0;
            for (size_t i = 0; i < shot.size(); ++i) differing += shot[i] != general[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u) << "seed " << seed << (useGeneral ? " general" : " straight") << " on " << threads
                                     << " threads";
        }
        // Without this the next seed's rects would be drawn on top of this scene.
        Object::DestroyImmediate(root);
    }
}

// Runs through all 256 byte values and asks for exact float equality, not nearness, because a
// difference in the last bit could round to another pixel value.
TEST(UnitOfByteTest, TheTableIsTheDivisionAColourMakes) {
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<uint8_t>(i);
        volatile float byte = static_cast<float>(i);  // divided at run time
        EXPECT_EQ(UnitOfByte(b), byte / 255.f) << i;
        EXPECT_EQ(UnitOfByte(b), Color32(b, b, b, b).ToColor().a) << i;
    }
}
