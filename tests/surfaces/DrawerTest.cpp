// The pixel routines on small textures: the falloff, the blocks they visit and clip, the
// sample patterns, soft lines and dabs with exact bytes, the restoring line, thick lines
// with and without an outline, and Bezier chains.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/core/Engine.h"
#include "surfaces/Drawer.h"

using platform::Color;
using platform::Color32;
using platform::Texture2D;
using platform::Vector2;

namespace {

std::shared_ptr<Texture2D> Filled(int w, int h, Color32 c) {
    auto t = Texture2D::Create(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    return t;
}

Color32 At(const Texture2D& t, int x, int y) { return t.pixels32()[static_cast<size_t>(y) * t.width() + x]; }

// Pixels that differ between two textures of one size.
std::set<std::pair<int, int>> Changed(const Texture2D& a, const Texture2D& b) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(At(a, x, y) == At(b, x, y))) out.insert({x, y});
    return out;
}

std::set<std::pair<int, int>> BlockPixels(Drawer::Block b) {
    std::set<std::pair<int, int>> out;
    for (int y = b.y; y < b.y + b.height; ++y)
        for (int x = b.x; x < b.x + b.width; ++x) out.insert({x, y});
    return out;
}

class DrawerTest : public ::testing::Test {
protected:
    void SetUp() override { Drawer::NumSamples = Samples::Samples4; }
    void TearDown() override { Drawer::NumSamples = Samples::Samples4; }
    platform::Engine engine;
};

TEST_F(DrawerTest, FalloffNeverReachesTheFullColourAndFadesPastTheRadius) {
    EXPECT_NEAR(Drawer::Falloff(0, 7), 0.9428378f, 1e-6);
    EXPECT_NEAR(Drawer::Falloff(7, 7), 0.0026190f, 1e-6);
    EXPECT_NEAR(Drawer::Falloff(0.5f, 1), 0.3330752f, 1e-6);
    EXPECT_LT(Drawer::Falloff(2, 1), 1e-6f);
    for (float d = 0; d < 3; d += 0.25f) EXPECT_GT(Drawer::Falloff(d, 1), Drawer::Falloff(d + 0.25f, 1)) << d;
}

TEST_F(DrawerTest, SamplePatternsHaveTheirPointsInOrderWithoutRepeats) {
    struct Case {
        Samples pattern;
        size_t count;
        Vector2 first, last;
        bool insidePixel;
    } cases[] = {
        {Samples::None, 1, {0.5f, 0.5f}, {0.5f, 0.5f}, true},
        {Samples::Samples2, 2, {0.25f, 0.5f}, {0.75f, 0.5f}, true},
        {Samples::Samples4, 4, {0.25f, 0.5f}, {0.5f, 0.75f}, true},
        {Samples::Samples8, 8, {0.25f, 0.5f}, {0.75f, 0.75f}, true},
        {Samples::Samples16, 16, {0, 0}, {1, 1}, true},
        {Samples::Samples32, 25, {0, 0}, {0.5f, 0.5f}, true},
        {Samples::RotatedDisc, 8, {0, 0}, {0.758f, -0.465f}, false},
    };
    const Vector2 corner{10, 20};
    for (const Case& c : cases) {
        Drawer::NumSamples = c.pattern;
        const auto points = Drawer::Sample(corner);
        ASSERT_EQ(points.size(), c.count) << static_cast<int>(c.pattern);
        EXPECT_NEAR(points.front().x, corner.x + c.first.x, 1e-5) << static_cast<int>(c.pattern);
        EXPECT_NEAR(points.front().y, corner.y + c.first.y, 1e-5) << static_cast<int>(c.pattern);
        EXPECT_NEAR(points.back().x, corner.x + c.last.x, 1e-5) << static_cast<int>(c.pattern);
        EXPECT_NEAR(points.back().y, corner.y + c.last.y, 1e-5) << static_cast<int>(c.pattern);
        std::set<std::pair<float, float>> distinct;
        for (Vector2 p : points) {
            distinct.insert({p.x, p.y});
            if (c.insidePixel) {
                EXPECT_TRUE(p.x >= 10 && p.x <= 11 && p.y >= 20 && p.y <= 21) << static_cast<int>(c.pattern);
            }
        }
        EXPECT_EQ(distinct.size(), points.size()) << static_cast<int>(c.pattern);
    }
    // The middle rows of the larger grids.
    Drawer::NumSamples = Samples::Samples16;
    EXPECT_EQ(Drawer::Sample({0, 0})[5], Vector2(0.3f, 0.3f));
    EXPECT_EQ(Drawer::Sample({0, 0})[11], Vector2(1, 0.7f));
    Drawer::NumSamples = Samples::Samples32;
    auto big = Drawer::Sample({0, 0});
    EXPECT_EQ(big[4], Vector2(0.2f, 0.2f));
    EXPECT_EQ(big[19], Vector2(0.8f, 0.8f));
    EXPECT_EQ(big[20], Vector2(0.5f, 0));
    EXPECT_EQ(big[23], Vector2(1, 0.5f));
    std::vector<Vector2> list;
    Drawer::AddP(list, {1, 2}, 0.5f, -1);
    EXPECT_EQ(list, std::vector<Vector2>{Vector2(1.5f, 1)});
}

TEST_F(DrawerTest, SoftLinesVisitExactlyTheirClippedBlock) {
    struct Case {
        const char* what;
        Vector2 from, to;
        float radius;
        Drawer::Block block;
    } cases[] = {
        {"a dab inside", {8, 8}, {8, 8}, 3, {5, 5, 6, 6}},
        {"a line inside", {4, 6}, {10, 9}, 2, {2, 4, 10, 7}},
        {"ends in either order", {10, 9}, {4, 6}, 2, {2, 4, 10, 7}},
        {"over the right edge", {14.5f, 3}, {20, 3}, 2, {12, 1, 3, 4}},
        {"over the lower-left corner", {1, 1}, {1, 1}, 3, {0, 0, 4, 4}},
        {"wholly outside", {-10, -10}, {-5, -5}, 2, {0, 0, 0, 0}},
        {"beyond the top", {8, 30}, {8, 40}, 2, {6, 16, 4, 0}},
    };
    const Color32 grey(120, 120, 120, 255);
    for (const Case& c : cases) {
        EXPECT_EQ(Drawer::LineBlock(c.from, c.to, c.radius, 16, 16), c.block) << c.what;
        // Nothing outside the block may change.
        auto tex = Filled(16, 16, grey);
        const Texture2D before = *tex;
        Drawer::PaintLine(c.from, c.to, c.radius, Color(1, 1, 1, 0), 1, tex);
        for (auto p : Changed(before, *tex)) EXPECT_TRUE(BlockPixels(c.block).count(p)) << c.what << " " << p.first << "," << p.second;
        // The restoring line copies the whole block, corners beyond the radius included.
        auto target = Filled(16, 16, Color32(0, 0, 0, 0));
        const Texture2D empty = *target;
        auto source = Filled(16, 16, Color32(200, 10, 20, 255));
        Drawer::PaintLine(c.from, c.to, c.radius, Color::white(), 0, target, source);
        EXPECT_EQ(Changed(empty, *target), BlockPixels(c.block)) << c.what;
    }
}

TEST_F(DrawerTest, EraserFadesTowardTransparentWhiteByTheFalloff) {
    const Color32 photo(200, 100, 50, 255);
    auto tex = Filled(5, 5, photo);
    const Texture2D before = *tex;
    Drawer::PaintLine({2, 2}, {2, 2}, 2, Color(1, 1, 1, 0), 1, tex);
    struct Pixel {
        int x, y;
        Color32 expected;
    } pixels[] = {
        // The four pixels round the dab's centre, 0.71 px from it.
        {1, 1, {233, 194, 175, 100}},
        {2, 2, {233, 194, 175, 100}},
        {1, 2, {233, 194, 175, 100}},
        // 1.58 px away.
        {0, 1, {202, 106, 57, 246}},
        {2, 3, {202, 106, 57, 246}},
        // 2.12 px: the falloff is too small to move a byte.
        {0, 0, photo},
        {3, 3, photo},
        // Outside the block, though within the radius plus one.
        {4, 2, photo},
        {2, 4, photo},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(At(*tex, p.x, p.y), p.expected) << p.x << "," << p.y;

    // A second pass takes the centre further toward the colour; half hardness takes less.
    Drawer::PaintLine({2, 2}, {2, 2}, 2, Color(1, 1, 1, 0), 1, tex);
    EXPECT_EQ(At(*tex, 2, 2).a, 39);
    auto soft = Filled(5, 5, photo);
    Drawer::PaintLine({2, 2}, {2, 2}, 2, Color(1, 1, 1, 0), 0.5f, soft);
    EXPECT_EQ(At(*soft, 2, 2), Color32(217, 147, 112, 177));

    // A soft line does not upload; its caller does.
    EXPECT_EQ(tex->uploads(), before.uploads());
}

TEST_F(DrawerTest, SoftLineCoversTheSegmentEvenly) {
    auto tex = Filled(20, 9, Color32(0, 0, 0, 255));
    Drawer::PaintLine({4, 4}, {16, 4}, 3, Color::white(), 1, tex);
    // Along the segment every pixel of one row got the same share.
    for (int x = 4; x < 16; ++x) EXPECT_EQ(At(*tex, x, 4), At(*tex, 8, 4)) << x;
    EXPECT_GT(At(*tex, 8, 4).r, At(*tex, 8, 2).r);
    EXPECT_GT(At(*tex, 8, 2).r, At(*tex, 8, 1).r);
}

TEST_F(DrawerTest, RestoringLineTakesOnlyWhatASmallerSourceHas) {
    auto target = Filled(10, 10, Color32(0, 0, 0, 0));
    auto source = Filled(4, 4, Color32(9, 9, 9, 255));
    Drawer::PaintLine({3, 3}, {3, 3}, 2, Color::white(), 1, target, source);
    EXPECT_EQ(Changed(*Filled(10, 10, Color32(0, 0, 0, 0)), *target), BlockPixels({1, 1, 3, 3}));
}

TEST_F(DrawerTest, DabsBlendEachSampleAndStayInsideTheTexture) {
    Drawer::NumSamples = Samples::None;
    auto tex = Filled(6, 6, Color32(0, 0, 0, 255));
    Drawer::Paint({3, 3}, 2, Color::white(), 1, tex);
    // One sample at the pixel centre: pixel (2, 2) is 0.71 px from the dab.
    EXPECT_EQ(At(*tex, 2, 2), Color32(155, 155, 155, 255));
    EXPECT_EQ(At(*tex, 5, 5), Color32(0, 0, 0, 255));
    // A dab on the corner and one wholly outside change nothing beyond the texture.
    auto corner = Filled(6, 6, Color32(0, 0, 0, 255));
    Drawer::Paint({0, 0}, 2, Color::white(), 1, corner);
    EXPECT_GT(At(*corner, 0, 0).r, 0);
    auto outside = Filled(6, 6, Color32(0, 0, 0, 255));
    Drawer::Paint({-20, 40}, 2, Color::white(), 1, outside);
    EXPECT_TRUE(Changed(*Filled(6, 6, Color32(0, 0, 0, 255)), *outside).empty());
}

TEST_F(DrawerTest, ThickLinesWithAndWithoutAnOutline) {
    Drawer::NumSamples = Samples::None;
    const Color32 blank(0, 0, 0, 0), white(255, 255, 255, 255), red(255, 0, 0, 255);
    struct Row {
        int y;
        Color32 plain, outlined;
    } rows[] = {
        {3, blank, blank},  // 4.5 px from the line
        {4, blank, red},    // 3.5: beyond the line, on the ring
        {5, white, red},    // 2.5: in both, the outline wins
        {6, white, white},  // 1.5
        {8, white, white},  // 0.5
        {10, white, red},   // 2.5
        {11, blank, red},   // 3.5
        {12, blank, blank},
    };
    auto plain = Filled(16, 16, blank);
    auto outlined = Filled(16, 16, blank);
    const auto uploadsBefore = plain->uploads();
    Drawer::DrawLine({2, 8}, {14, 8}, 3, Color::white(), plain);
    Drawer::DrawLine({2, 8}, {14, 8}, 3, Color::white(), outlined, true, Color::red(), 2);
    for (const Row& r : rows) {
        EXPECT_EQ(At(*plain, 8, r.y), r.plain) << r.y;
        EXPECT_EQ(At(*outlined, 8, r.y), r.outlined) << r.y;
    }
    // Round ends: the centre of pixel (0, 8) is 1.58 px from the line's start.
    EXPECT_EQ(At(*plain, 0, 8), white);
    EXPECT_EQ(plain->uploads(), uploadsBefore + 1) << "a thick line applies its texture";

    // With several samples an edge pixel takes the mean of its samples.
    Drawer::NumSamples = Samples::Samples2;
    auto edge = Filled(16, 16, blank);
    Drawer::DrawLine({0, 8}, {16, 8}, 3, Color::white(), edge);
    EXPECT_EQ(At(*edge, 8, 10), white);
    // Along a diagonal, two of pixel (8, 10)'s four samples lie within the width.
    Drawer::NumSamples = Samples::Samples4;
    auto diagonal = Filled(16, 16, blank);
    Drawer::DrawLine({0, 0.5f}, {16, 16.5f}, 1, Color::white(), diagonal);
    EXPECT_EQ(At(*diagonal, 8, 10), Color32(128, 128, 128, 128));
    EXPECT_EQ(At(*diagonal, 8, 8), white);
}

TEST_F(DrawerTest, BezierChainsLinkTheirCurvesAndPaintAlongThem) {
    BezierCurve straight({0, 0}, {100.f / 3, 0}, {200.f / 3, 0}, {100, 0});
    EXPECT_NEAR(straight.aproxLength, 100, 1e-3);
    EXPECT_EQ(straight.points.front(), Vector2(0, 0));
    EXPECT_NEAR(straight.Get(0.5f).x, 50, 0.5);
    EXPECT_NEAR(straight.Get(1).x, 100, 1);
    EXPECT_EQ(straight.rect.xMin(), 0);
    EXPECT_EQ(straight.rect.xMax(), 100);
    EXPECT_TRUE(straight.Within({50, 2}, 2));
    EXPECT_FALSE(straight.Within({50, 2.5f}, 2));
    // All four points in one place: one sampled point.
    EXPECT_EQ(BezierCurve({5, 5}, {5, 5}, {5, 5}, {5, 5}).points.size(), 1u);

    const Color32 blank(0, 0, 0, 0);
    auto tex = Filled(32, 16, blank);
    std::vector<BezierPoint> one{BezierPoint({4, 8}, {4, 8}, {8, 8})};
    Drawer::DrawBezier(one, 2, Color::white(), tex);
    EXPECT_TRUE(Changed(*Filled(32, 16, blank), *tex).empty()) << "one point draws nothing";

    std::vector<BezierPoint> chain{BezierPoint({4, 8}, {4, 8}, {8, 8}), BezierPoint({16, 8}, {12, 8}, {20, 8}),
                                   BezierPoint({28, 8}, {24, 8}, {28, 8})};
    Drawer::DrawBezier(chain, 2, Color::white(), tex);
    ASSERT_NE(chain[0].curve2, nullptr);
    EXPECT_EQ(chain[0].curve2, chain[1].curve1);
    EXPECT_EQ(chain[1].curve2, chain[2].curve1);
    EXPECT_EQ(chain[0].curve1, nullptr);
    EXPECT_EQ(chain[2].curve2, nullptr);
    for (int x : {6, 16, 26}) EXPECT_EQ(At(*tex, x, 7).a, 255) << x;
    EXPECT_EQ(At(*tex, 16, 12), blank);
    EXPECT_EQ(At(*tex, 1, 8), blank) << "the chain ends at its first point";
}

}  // namespace
