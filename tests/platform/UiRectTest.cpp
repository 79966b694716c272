/*
 * Checks how rects are placed and sized from anchors, pivots, size deltas and anchored positions,
 * mostly by comparing their world corners with numbers worked out by hand. The fixture sets a 1000
 * by 500 screen whose canvas has its lower-left corner at the world origin, so world corners read
 * as screen pixels. Later tests add the canvas scaler, the grid and the aspect ratio fitter. These
 * take effect in a canvas update, so their settings are followed by ForceUpdateCanvases before
 * anything is measured.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

class SizeProbe : public UIBehaviour {
    PLATFORM_COMPONENT(SizeProbe)
public:
    int calls = 0;
    float lastWidth = 0;
    // Reads the width inside the callback, so a test can tell that the rect already has its new
    // size when the notice arrives.
    void OnRectTransformDimensionsChange() override {
        ++calls;
        lastWidth = GetRectTransform(gameObject())->rect().width;
    }
};

class UiRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputInjector::SetScreenSize(1000, 500);
        canvasGo = GameObject::Create("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        // Brings the canvas rect up to date with the screen size before a test hangs children on
        // it.
        Canvas::ForceUpdateCanvases();
    }
    RectTransform* Child(const char* name, Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 size,
                         Vector2 pos) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(parent, false);
        rt->SetAnchors(aMin, aMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    static void ExpectCorners(const RectTransform* rt, Vector2 bl, Vector2 tr) {
        // Corner 0 is the bottom-left and corner 2 the top-right. These two settle the whole rect
        // as long as it is not rotated.
        auto c = rt->GetWorldCorners();
        EXPECT_NEAR(c[0].x, bl.x, 1e-3f);
        EXPECT_NEAR(c[0].y, bl.y, 1e-3f);
        EXPECT_NEAR(c[2].x, tr.x, 1e-3f);
        EXPECT_NEAR(c[2].y, tr.y, 1e-3f);
    }
    Engine engine;
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UiRectTest, CanvasCoversTheScreenInPixels) {
    auto* rt = canvas->rectTransform();
    // The local rect is measured from the pivot in the middle, hence the negative origin, while
    // the world corners start at zero.
    EXPECT_EQ(rt->rect(), Rect(-500, -250, 1000, 500));
    ExpectCorners(rt, {0, 0}, {1000, 500});
}

TEST_F(UiRectTest, AnchorsPivotsAndSizesInsideTheCanvas) {
    struct Case {
        const char* what;
        Vector2 aMin, aMax, pivot, size, pos;
        Vector2 bl, tr;
    };
    // The size is the parent's span between the anchors plus the size delta, and the position
    // moves the pivot from the anchor point. In "stretched across", the width is 1000 - 100 = 900
    // starting at x = 50, so it ends at 950, and the height of 30 is centred on y = 250, from 235
    // to 265.
    const Case cases[] = {
        {"centred point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0}, {400, 200}, {600, 300}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {10, 20}, {990, 480}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, {10, 430}, {110, 480}},
        {"stretched across, pivot on the start edge", {0, .5f}, {1, .5f}, {0, .5f}, {-100, 30}, {50, 0}, {50, 235}, {950, 265}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {80, 40}, {-5, 5}, {915, 5}, {995, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* rt = Child(c.what, canvas->rectTransform(), c.aMin, c.aMax, c.pivot, c.size, c.pos);
        ExpectCorners(rt, c.bl, c.tr);
        Rect r = rt->rect();
        EXPECT_NEAR(r.width, c.tr.x - c.bl.x, 1e-3f);
        EXPECT_NEAR(r.x, -c.pivot.x * r.width, 1e-3f);
    }
}

TEST_F(UiRectTest, NestedRectsFollowTheirParentKeepingAnchoredPositions) {
    auto* panel = Child("Panel", canvas->rectTransform(), {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0});
    // Left takes half of the panel's 980 units, 490, and so runs from 10 to 500. The badge hangs 5
    // units inside its top-right corner (500, 480), which puts its own corner at (495, 475).
    auto* left = Child("Left", panel, {0, 0}, {.5f, 1}, {0, 0}, {0, 0}, {0, 0});
    auto* badge = Child("Badge", left, {1, 1}, {1, 1}, {1, 1}, {20, 20}, {-5, -5});
    ExpectCorners(left, {10, 20}, {500, 480});
    ExpectCorners(badge, {475, 455}, {495, 475});

    // No canvas update is forced here: the new size must show in children and grandchildren as
    // soon as they are read.
    panel->SetSizeDelta({0, 0});
    ExpectCorners(left, {0, 0}, {500, 500});
    ExpectCorners(badge, {475, 475}, {495, 495});
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-5, -5));
}

TEST_F(UiRectTest, ScalerBlendsWidthAndHeightRatios) {
    InputInjector::SetScreenSize(1600, 600);
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    auto* box = Child("Box", canvas->rectTransform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0});
    struct Case {
        float match, scale;
    };
    // The width ratio is 1600 / 800 = 2 and the height ratio 600 / 600 = 1. A match of 0 takes the
    // first and 1 the second. Halfway gives the square root of 2, not 1.5, because the blend is
    // geometric.
    for (Case c : {Case{0, 2}, Case{1, 1}, Case{0.5f, 1.41421356f}}) {
        SCOPED_TRACE(c.match);
        scaler->matchWidthOrHeight = c.match;
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->rectTransform()->rect().width, 1600 / c.scale, 1e-2f);
        // A 100-unit box is 100 * scale pixels on the screen, centred.
        ExpectCorners(box, {800 - 50 * c.scale, 300 - 50 * c.scale}, {800 + 50 * c.scale, 300 + 50 * c.scale});
    }
    Vector2 local;
    scaler->matchWidthOrHeight = 0;
    Canvas::ForceUpdateCanvases();
    // At scale 2, the point (850, 320) is (50, 20) pixels from the box's centre at (800, 300),
    // which is (25, 10) in local units.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*box, {850, 320}, local));
    EXPECT_NEAR(local.x, 25, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);
}

TEST_F(UiRectTest, ScreenPointToLocalPointOnATurnedRect) {
    auto* rt = Child("Turned", canvas->rectTransform(), {0, 0}, {0, 0}, {0, .5f}, {200, 20}, {100, 100});
    rt->SetLocalEulerAngles({0, 0, 90});
    Vector2 local;
    // The rect's local x now points up the screen from its pivot at (100, 100).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {95, 250}, local));
    EXPECT_NEAR(local.x, 150, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {95, 250}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {150, 150}));
}

TEST_F(UiRectTest, MovingThroughTheTransformUpdatesTheAnchoredPosition) {
    auto* rt = Child("Moved", canvas->rectTransform(), {0, 0}, {0, 0}, {.5f, .5f}, {10, 10}, {0, 0});
    rt->SetLocalPosition({10, 20, 0});
    // A local position counts from the canvas's pivot at (500, 250), an anchored one from this
    // rect's anchor at the lower-left corner, so (10, 20) becomes (510, 270).
    EXPECT_EQ(rt->anchoredPosition(), Vector2(510, 270));
    rt->SetPosition({300, 200, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(300, 200));
}

TEST_F(UiRectTest, ClonesKeepTheirLayoutUnderANewParent) {
    auto* list = Child("List", canvas->rectTransform(), {0, 0}, {0, 0}, {0, 0}, {300, 400}, {0, 0});
    auto tmpl = GameObject::CreateDetached("Card");
    auto* trt = tmpl->AddComponent<RectTransform>();
    trt->SetAnchors({.5f, 1}, {.5f, 1});
    trt->SetPivot({.5f, 1});
    trt->SetSizeDelta({100, 40});
    trt->SetAnchoredPosition({0, -10});
    // The template was laid out without a parent. Under the list its anchor falls on the top
    // middle, (150, 400), so the card's top is at 390 and its sides are at 100 and 200.
    GameObject* card = Instantiate(*tmpl, list, false);
    ExpectCorners(GetRectTransform(card), {100, 350}, {200, 390});
}

TEST_F(UiRectTest, SizeChangesReachTheRectsThatStretch) {
    auto* stretched = Child("Stretched", canvas->rectTransform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto* pointed = Child("Pointed", canvas->rectTransform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {50, 50}, {0, 0});
    // The probes are added after the rects are laid out, so the setup adds nothing to their
    // counts.
    auto* sp = stretched->gameObject()->AddComponent<SizeProbe>();
    auto* pp = pointed->gameObject()->AddComponent<SizeProbe>();
    InputInjector::SetScreenSize(1200, 500);
    engine.Step(1.f / 60);
    EXPECT_EQ(sp->calls, 1);
    EXPECT_EQ(sp->lastWidth, 1200);
    // The fixed-size rect moves with the centre of the wider screen but keeps its size, and so it
    // is not notified.
    EXPECT_EQ(pp->calls, 0);
    pointed->SetSizeDelta({60, 50});
    // A direct size change notifies at once, without a frame. The move below changes only the
    // position and leaves the count at 1.
    EXPECT_EQ(pp->calls, 1);
    pointed->SetAnchoredPosition({5, 5});
    EXPECT_EQ(pp->calls, 1);
}

TEST_F(UiRectTest, GridPlacesActiveChildrenInCells) {
    auto* rt = Child("Grid", canvas->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {250, 300}, {0, 0});
    auto* grid = rt->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    RectTransform* cells[4];
    for (int i = 0; i < 4; ++i) cells[i] = Child("Cell", rt, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {1, 1}, {0, 0});
    // An inactive child takes no cell, so the third child moves up into the second place.
    cells[1]->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    // Two columns need 100 + 10 + 100 = 210 of the 250 units, and a third would need 320. The next
    // row starts 50 + 10 below the top, at y = 440.
    EXPECT_EQ(grid->ColumnCount(), 2);
    ExpectCorners(cells[0], {0, 450}, {100, 500});
    ExpectCorners(cells[2], {110, 450}, {210, 500});
    ExpectCorners(cells[3], {0, 390}, {100, 440});
}

TEST_F(UiRectTest, AspectRatioFitterModes) {
    auto* parent = Child("Parent", canvas->rectTransform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto* rt = Child("Picture", parent, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {300, 10}, {0, 0});
    auto* fitter = rt->gameObject()->AddComponent<AspectRatioFitter>();
    fitter->aspectRatio = 2;
    fitter->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
    Canvas::ForceUpdateCanvases();
    // The width of 300 is kept and the height becomes 300 / 2, replacing the 10 given above.
    EXPECT_EQ(rt->rect().size(), Vector2(300, 150));
    fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    fitter->aspectRatio = 1;
    Canvas::ForceUpdateCanvases();
    // The largest square inside 1000 by 500 has a side of 500 and is centred across. Enveloping
    // takes the longer side instead, so a square of 1000 sticks out by 250 above and below.
    ExpectCorners(rt, {250, 0}, {750, 500});
    fitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    Canvas::ForceUpdateCanvases();
    ExpectCorners(rt, {0, -250}, {1000, 750});
}

TEST_F(UiRectTest, ReplacingATransformInASceneLeavesNoStaleComponent) {
    GameObject* g = GameObject::Create("Panel");
    g->AddComponent<RectTransform>();
    // The replaced plain transform must be gone from every component lookup.
    size_t transforms = 0;
    // The lookup by base type also finds a RectTransform, so the panel must count exactly once:
    // two would mean that the plain transform it started with is still registered.
    for (Transform* t : FindObjectsOfType<Transform>()) transforms += t->gameObject() == g;
    EXPECT_EQ(transforms, 1u);
    EXPECT_EQ(FindObjectsOfType<RectTransform>().size(), 2u);  // the canvas's and the panel's
}
