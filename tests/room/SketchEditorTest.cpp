/*
 * Drives the plan editor in the loaded design scene as a user would, by scripted touches and by
 * clicks and typing through the UI driver. Plan points in centimetres become pixels through Px,
 * and a step after the touch events lets the builder handle them in a frame. Walls collect in
 * blocks in drawing order, with their start in position and their end in nextPoint. When the last
 * end meets the first corner the plan closes, gets its fill and area, and can go to the shell as
 * corners in metres.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/InputInjector.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/EventTrigger.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "tests/support/DesignSceneFixture.h"

using platform::InputInjector;
using platform::Vector2;
using platform::Vector3;

namespace {

// The default allows 0.05 cm for the way through pixels; comparisons in metres pass a much smaller
// eps, since 0.05 there would be five centimetres.
bool Near(Vector3 a, Vector3 b, float eps = 0.05f) { return (a - b).magnitude() < eps; }

// Sketching in the design scene by scripted touches. Plan points are centimetres.
class SketchEditorTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        LoadDesignScene();
        builder = Builder();
        ASSERT_NE(builder, nullptr);
    }

    void Press(Vector2 plan) {
        finger = Px(plan.x, plan.y);
        InputInjector::TouchBegan(0, finger);
        Step();
    }
    // Moves the finger there in even steps, a frame each.
    void MoveTo(Vector2 plan, int frames = 6) {
        // Starts from where the finger last was, in pixels, so a Press must come first. The count
        // runs from 1, so the last frame lands exactly on the target.
        Vector2 from = finger, to = Px(plan.x, plan.y);
        for (int i = 1; i <= frames; ++i) {
            finger = Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
            InputInjector::TouchMoved(0, finger);
            Step();
        }
    }
    void Lift() {
        InputInjector::TouchEnded(0, finger);
        Step();
    }
    // Only the press for the first wall sets a corner. Later walls start at the previous wall's
    // end, so a press at (402, 150) still draws from (400, 0).
    void DrawWall(Vector2 pressAt, Vector2 endAt) {
        Press(pressAt);
        MoveTo(endAt);
        Lift();
    }
    // A closed w by h plan from (0, 0): the third wall meets the first corner's column
    // through the right-angle guide, the fourth snaps onto the first corner.
    void DrawRectangle(float w, float h) {
        // With 400 by 300 the walls end at (400, 0), (400, 300), (0, 300) and (0, 0); the extra 2
        // cm fall away on the grid, at the guide or in the snap.
        DrawWall({2, 2}, {w + 2, 2});
        DrawWall({w + 2, h / 2}, {w + 2, h + 2});
        DrawWall({w / 2, h + 2}, {2, h + 2});
        DrawWall({2, h / 2}, {2, 2});
    }
    std::vector<Vector3> Starts() const {
        std::vector<Vector3> out;
        for (auto& w : builder->blocks) out.push_back(w->position);
        return out;
    }
    bool ThreeDEnabled() const {
        return builder->ThreeDButton->interactable &&
               builder->ThreeDButton->GetComponent<platform::EventTrigger>()->enabled();
    }
    bool Shown(const char* path) const { return platform::UiDriver::IsVisible(At(path)); }

    AppBuilder* builder = nullptr;
    Vector2 finger;
};

}  // namespace

TEST_F(SketchEditorTest, TheFirstCornerFallsOnTheGridTowardZero) {
    Press({12.7f, -8.2f});
    ASSERT_EQ(builder->blocks.size(), 1u);
    // The 5 cm grid cuts toward zero: 12.7 / 5 = 2.54 gives 2 and so 10, and -8.2 / 5 = -1.64
    // gives -1 and so -5, where rounding down would give -10.
    EXPECT_TRUE(Near(builder->blocks[0]->position, {10, -5, 0})) << builder->blocks[0]->position.ToString();
    // Lifted without moving: too short to keep.
    Lift();
    EXPECT_TRUE(builder->blocks.empty());
    EXPECT_TRUE(builder->building);
}

TEST_F(SketchEditorTest, AWallFollowsTheFingerOnTheGridHorizontallyOrVertically) {
    DrawWall({2, 2}, {402, 2});
    EXPECT_FALSE(ThreeDEnabled()) << "an open plan cannot go to 3D";
    Press({402, 150});
    MoveTo({437, 263});
    Wall* w = builder->currentWall.get();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Near(w->position, {400, 0, 0}));
    // The finger is 37 across and 263 up from the wall's start, so the wall goes vertical: x stays
    // 400 and y drops from 263 to 260.
    EXPECT_TRUE(Near(w->nextPoint, {400, 260, 0})) << w->nextPoint.ToString();
    // Perpendicular mode off: the end follows on the 5 cm grid.
    builder->SetPerpendicularMode(At("PerpendicularMode"));
    MoveTo({437.4f, 263.2f}, 1);
    EXPECT_TRUE(Near(w->nextPoint, {435, 260, 0})) << w->nextPoint.ToString();
    Lift();
    EXPECT_EQ(builder->blocks.size(), 2u);
}

TEST_F(SketchEditorTest, NearTheFirstCornersLinesTheFirstWallsUseTheirOwnGrids) {
    builder->SetPerpendicularMode(At("PerpendicularMode"));
    Press({1, 1});
    // Near the first corner's vertical line: 5 cm; near its horizontal line: 25 cm.
    MoveTo({3, 137});
    EXPECT_TRUE(Near(builder->currentWall->nextPoint, {0, 135, 0}));
    MoveTo({137, 3});
    EXPECT_TRUE(Near(builder->currentWall->nextPoint, {125, 0, 0}));
    // At 13 from the horizontal line the finger is outside its band, so both coordinates use the 5
    // cm grid; at 3 it was inside, and 137 fell to 5 * 25 = 125.
    MoveTo({137, 13});
    EXPECT_TRUE(Near(builder->currentWall->nextPoint, {135, 10, 0}));
    Lift();
}

TEST_F(SketchEditorTest, SnappingOntoTheFirstCornerClosesFillsAndMeasuresThePlan) {
    DrawWall({2, 2}, {402, 2});
    DrawWall({402, 150}, {402, 302});
    DrawWall({200, 302}, {2, 302});
    Press({2, 150});
    // Stops 20 cm short in both directions. The grid would leave the end at y = 20, so an end at
    // (0, 0) can only come from the snap.
    MoveTo({20, 20});
    EXPECT_TRUE(Shown("InGameUI/SketchAppartment/Insider/Snap"));
    EXPECT_FALSE(builder->PerpendicularMode) << "snapping lets the wall go straight to the corner";
    EXPECT_TRUE(Near(builder->currentWall->nextPoint, {0, 0, 0}));
    Lift();

    EXPECT_FALSE(builder->building);
    EXPECT_TRUE(builder->PerpendicularMode);
    EXPECT_FALSE(Shown("InGameUI/SketchAppartment/Insider/Snap"));
    EXPECT_TRUE(Shown("InGameUI/SketchAppartment/Insider/InsideFilter"));
    EXPECT_EQ(builder->RoomAreaText->text, "12.00m²");
    EXPECT_TRUE(ThreeDEnabled());
    EXPECT_EQ(builder->blocks[0]->prev.get(), builder->blocks[3].get());
    const std::vector<Vector3> starts = {{0, 0, 0}, {400, 0, 0}, {400, 300, 0}, {0, 300, 0}};
    auto got = Starts();
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(got[i], starts[i])) << i << " " << got[i].ToString();

    // Handing over: the shell gets the corners in metres and the sketch hides.
    ASSERT_TRUE(Ui().Click("InGameUI/ModeButtons/SwitchTo3DButton").ok);
    // Plan y becomes room z and centimetres become metres: (400, 300, 0) turns into (4, 0, 3).
    const std::vector<Vector3> metres = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}};
    ASSERT_EQ(Shell()->wallSet()->size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near((*Shell()->wallSet())[i], metres[i], 1e-4f)) << i;
    EXPECT_EQ(Shell()->wallsGO->children().size(), 4u);
    EXPECT_FALSE(At("InGameUI/SketchAppartment")->activeSelf());
}

TEST_F(SketchEditorTest, TheRightAngleGuideOffersTheClosingWallOnceUntilAWallIsDeleted) {
    DrawWall({2, 2}, {402, 2});
    DrawWall({402, 150}, {402, 302});
    Press({200, 302});
    MoveTo({3, 302});
    Wall* guide = builder->ref90DegreeObject.get();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->gameObject()->activeSelf());
    // The finger's x of 3 is pulled to the first corner's column, and the guide ends on that
    // corner, showing the wall that would close the plan.
    EXPECT_TRUE(Near(builder->currentWall->nextPoint, {0, 300, 0}));
    EXPECT_TRUE(Near(guide->nextPoint, {0, 0, 0}));
    EXPECT_TRUE(builder->ref90degreex);
    Lift();
    EXPECT_FALSE(guide->gameObject()->activeSelf());
    EXPECT_TRUE(builder->ref90degreeJustOncex);

    // Used once: the next wall near that column takes the grid instead.
    Press({3, 200});
    MoveTo({4, 102});
    EXPECT_FALSE(guide->gameObject()->activeSelf());
    EXPECT_TRUE(Near(builder->currentWall->nextPoint, {0, 100, 0})) << builder->currentWall->nextPoint.ToString();
    EXPECT_TRUE(builder->PerpendicularMode) << "the grid case switches it back on";
    Lift();
    ASSERT_TRUE(Ui().Click("InGameUI/GridnWalls/DeleteLastWall").ok);
    EXPECT_EQ(builder->blocks.size(), 3u);
    EXPECT_FALSE(builder->ref90degreeJustOncex);
}

TEST_F(SketchEditorTest, TypedLengthsAndAnglesPlaceTheWallsEnd) {
    DrawWall({2, 2}, {302, 2});
    const std::string wall0 = "InGameUI/SketchAppartment/Insider/Wall0/";
    ASSERT_TRUE(Ui().Type(wall0 + "Length", "500").ok);
    EXPECT_TRUE(Near(builder->blocks[0]->nextPoint, {500, 0, 0}));
    ASSERT_TRUE(Ui().Type(wall0 + "AngleDisplay/Angle", "90").ok);
    EXPECT_NEAR(builder->blocks[0]->Box->localEulerAngles().z, 90, 1e-3);
    // The typed length runs along the angle typed before it: 300 at 90 degrees from (0, 0) ends at
    // (0, 300), not at (300, 0).
    auto result = Ui().Type(wall0 + "Length", "300");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(Near(builder->blocks[0]->nextPoint, {0, 300, 0})) << builder->blocks[0]->nextPoint.ToString();
    // The next wall starts at the typed end.
    DrawWall({100, 300}, {200, 302});
    EXPECT_TRUE(Near(builder->blocks[1]->position, {0, 300, 0}));
}

TEST_F(SketchEditorTest, ATypedLengthInAClosedPlanMovesTheCornerAndTheArea) {
    DrawRectangle(400, 300);
    ASSERT_TRUE(Ui().Type("InGameUI/SketchAppartment/Insider/Wall0/Length", "500").ok);
    EXPECT_TRUE(Near(builder->blocks[1]->position, {500, 0, 0}));
    EXPECT_TRUE(Near(builder->blocks[1]->nextPoint, {400, 300, 0}));
    // Just the shared corner moved, so the plan is a trapezium with parallel sides of 500 and 400
    // and a height of 300: 900 / 2 * 300 = 135000 square centimetres, or 13.50 square metres.
    EXPECT_EQ(builder->RoomAreaText->text, "13.50m²");
}

TEST_F(SketchEditorTest, DraggingAWallSidewaysMovesBothItsCorners) {
    DrawRectangle(400, 400);
    // Wall 1 moves 50 sideways, so its neighbours 0 and 2 stretch from 400 to 450 to stay joined,
    // and the area becomes 4.5 * 4 = 18.
    ASSERT_TRUE(Ui().Drag(Px(400, 200), Px(450, 200), 0.3f).ok);
    auto starts = Starts();
    EXPECT_TRUE(Near(starts[1], {450, 0, 0})) << starts[1].ToString();
    EXPECT_TRUE(Near(starts[2], {450, 400, 0})) << starts[2].ToString();
    EXPECT_NEAR(builder->blocks[0]->Scale, 450, 0.05);
    EXPECT_NEAR(builder->blocks[2]->Scale, 450, 0.05);
    EXPECT_EQ(builder->RoomAreaText->text, "18.00m²");
    EXPECT_FALSE(At("InGameUI/SketchAppartment/Dragging")->activeSelf());
    EXPECT_TRUE(builder->blocks[1]->Length->gameObject()->activeSelf()) << "shown again when the drag ends";
}

TEST_F(SketchEditorTest, AnEndHandleMovesItsCornerOnTheCoarseGrid) {
    DrawRectangle(400, 300);
    ASSERT_TRUE(Ui().Drag(Px(400, 0), Px(462, -37), 0.3f).ok);
    // A handle moves in 25 cm steps, cut toward zero: 462 gives 18 * 25 = 450 and -37 gives -25.
    EXPECT_TRUE(Near(builder->blocks[0]->nextPoint, {450, -25, 0})) << builder->blocks[0]->nextPoint.ToString();
    EXPECT_TRUE(Near(builder->blocks[1]->position, {450, -25, 0}));
    EXPECT_TRUE(Near(builder->blocks[1]->nextPoint, {400, 300, 0}));
}

TEST_F(SketchEditorTest, TwoFingersZoomWithinLimitsAndPanUnlessPinchingInFast) {
    DrawRectangle(400, 300);
    ASSERT_TRUE(Ui().Click("InGameUI/GridnWalls/DrawMode").ok);
    ASSERT_FALSE(builder->DrawMode);
    auto* surface = builder->insider.get();
    auto fill = builder->insideFilter->sharedMesh();
    Vector3 at = surface->localPosition();
    // One finger stays, the other moves: the mean movement is half the other's.
    auto frames = [&](float step, int count) {
        for (int i = 0; i < count; ++i) {
            finger.x += step;
            InputInjector::TouchMoved(1, finger);
            Step();
        }
    };
    InputInjector::TouchBegan(0, {700, 500});
    finger = {1300, 500};
    InputInjector::TouchBegan(1, finger);
    Step();

    // Pinching in by 50 pixels a frame zooms out, to the limit, without panning.
    frames(-50, 5);
    EXPECT_FLOAT_EQ(builder->scaler, 0.5f);
    EXPECT_FLOAT_EQ(surface->localScale().x, 0.5f);
    EXPECT_EQ(surface->localPosition(), at);
    // The label scale is 0.5 / scaler here and at the other limit, where 0.5 / 2 = 0.25, so length
    // labels keep their size on the screen while the plan zooms.
    EXPECT_FLOAT_EQ(builder->blocks[0]->Length->transform()->localScale().x, 1.f);
    EXPECT_EQ(builder->insideFilter->sharedMesh(), fill) << "an unchanged plan keeps its fill";

    // Spreading pans by five times the mean movement and zooms in, to the limit.
    frames(5, 10);
    EXPECT_FLOAT_EQ(builder->scaler, 2.f);
    EXPECT_NEAR(surface->localPosition().x - at.x, 10 * 5 * 2.5f, 0.01);
    EXPECT_FLOAT_EQ(builder->blocks[0]->Length->transform()->localScale().x, 0.25f);
    InputInjector::TouchEnded(0, {700, 500});
    InputInjector::TouchEnded(1, finger);
    Step();
    EXPECT_EQ(builder->blocks.size(), 4u) << "two fingers draw nothing";
    EXPECT_EQ(builder->RoomAreaText->text, "12.00m²");
}

TEST_F(SketchEditorTest, DeletingTheLastWallReopensThePlan) {
    DrawRectangle(400, 300);
    ASSERT_TRUE(Ui().Click("InGameUI/GridnWalls/DeleteLastWall").ok);
    Step();
    EXPECT_EQ(builder->blocks.size(), 3u);
    EXPECT_TRUE(builder->building);
    EXPECT_FALSE(Shown("InGameUI/SketchAppartment/Insider/InsideFilter"));
    EXPECT_FALSE(ThreeDEnabled());
}

TEST_F(SketchEditorTest, TheShellsRoomIsRedrawnAsAClosedPlanAndHandedBack) {
    auto corners = std::make_shared<CornerList>(CornerList{{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}});
    Shell()->SetWallSet(corners);
    builder->EditAppartment();
    EXPECT_FALSE(builder->building);
    auto starts = Starts();
    const std::vector<Vector3> plan = {{0, 0, 0}, {400, 0, 0}, {400, 300, 0}, {0, 300, 0}};
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(starts[i], plan[i])) << starts[i].ToString();
    EXPECT_TRUE(Near(builder->blocks[3]->nextPoint, {0, 0, 0}));
    EXPECT_EQ(builder->RoomAreaText->text, "12.00m²");
    builder->CreateApp();
    // The shell must hold a new list with equal corners, not the old pointer; the way from metres
    // to centimetres and back may lose less than 1e-5.
    ASSERT_NE(Shell()->wallSet(), corners);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near((*Shell()->wallSet())[i], (*corners)[i], 1e-5f));

    // Too few corners to redraw: a new plan.
    Shell()->walls = std::make_shared<CornerList>(CornerList{{0, 0, 0}, {1, 0, 0}});
    // The two-corner list was assigned directly because SetWallSet would have refused it and kept
    // the old room.
    builder->EditAppartment();
    EXPECT_TRUE(builder->building);
    EXPECT_TRUE(builder->blocks.empty());
}

TEST_F(SketchEditorTest, HandingOverTooFewWallsKeepsTheRoomButHidesTheSketch) {
    DrawWall({2, 2}, {402, 2});
    DrawWall({402, 150}, {402, 302});
    builder->CreateApp();
    // The shell had no room yet and two walls cannot make one, so its list stays empty; the sketch
    // is hidden all the same, as after a full hand-over.
    EXPECT_TRUE(Shell()->wallSet()->empty());
    EXPECT_TRUE(Shell()->wallsGO->children().empty());
    EXPECT_FALSE(At("InGameUI/SketchAppartment")->activeSelf());
}

TEST_F(SketchEditorTest, ACaptureShowsAClosedPlansFillUnderItsWalls) {
    const platform::Color32 floor(214, 196, 160, 255), paper(238, 238, 232, 255), wall(55, 58, 70, 255);
    struct Case {
        const char* name;
        bool reopen;
    };
    for (const Case& c : {Case{"closed", false}, Case{"reopened by deleting the last wall", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Ui().Click("InGameUI/GridnWalls/NewSketch").ok);
        Step();
        DrawRectangle(400, 300);
        ASSERT_FALSE(builder->building);
        if (c.reopen) {
            ASSERT_TRUE(Ui().Click("InGameUI/GridnWalls/DeleteLastWall").ok);
            Step();
        }
        auto shot = platform::ScreenCapture::CaptureScreenshotAsTexture();
        auto at = [&](float x, float y) {
            Vector2 p = Px(x, y);
            // Pixels are stored row by row, and Px counts rows from the same edge as the capture,
            // so no flip is needed.
            return shot->pixels32()[static_cast<size_t>(p.y) * static_cast<size_t>(shot->width()) +
                                    static_cast<size_t>(p.x)];
        };
        EXPECT_EQ(at(200, 150), c.reopen ? paper : floor);
        EXPECT_EQ(at(330, 250), c.reopen ? paper : floor);
        EXPECT_EQ(at(600, 150), paper);
        EXPECT_EQ(at(200, -40), paper);
        // The walls straddle the plan's edges and stay over the fill.
        EXPECT_EQ(at(200, 1), wall);
        // This point and the one before lie 1 cm inside the edges x = 400 and y = 0, where fill
        // and wall overlap, so reading the wall colour shows that the walls are drawn over the
        // fill. The deleted wall is the one at x = 0, so both checks hold in either case.
        EXPECT_EQ(at(399, 150), wall);
    }
}
