/*
 * Checks a single Wall segment without the editor around it: placing its end, turning it, and
 * typing a length or an angle into its fields. The fixture builds the rectangle, the two input
 * fields and the arc image by hand and wires them into the component, so each test starts from a
 * wall at its surface's origin. Placing and typing both end in nextPoint, the rectangle and the
 * field texts, which the tests read back. The axis and grid helpers need no scene and are tested
 * as plain functions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "room/Wall.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Compares by the distance between the points, so the tolerance covers all three axes together.
bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return (a - b).magnitude() < eps; }

// A segment on its own: its rectangle, a length field, an angle field and an arc; no editor.
class WallSegmentTest : public ::testing::Test {
protected:
    // The objects are made before the component's references are set, because ToThePlace and
    // SetAngle write to the rectangle, the fields and the arc.
    void SetUp() override {
        platform::Culture::SetCurrent("");
        GameObject* surface = GameObject::Create("Surface");
        surface->AddComponent<platform::RectTransform>();
        GameObject* g = GameObject::Create("Wall");
        auto* box = g->AddComponent<platform::RectTransform>();
        box->SetParent(surface->transform(), false);
        // With the pivot in the middle of the left edge, a wider rectangle grows only away from
        // its start, so its far edge is the wall's end.
        box->SetPivot({0, 0.5f});
        box->SetSizeDelta({0, 10});
        box->SetLocalPosition({0, 0, 0});
        wall = g->AddComponent<Wall>();
        wall->Box = box;
        wall->Length = Field(g, "Length");
        wall->Angle = Field(g, "Angle");
        wall->angleImage = g->AddComponent<platform::Image>();
        wall->angleImage->fillClockwise = false;
    }
    static platform::InputField* Field(GameObject* parent, const char* name) {
        GameObject* f = GameObject::Create(name);
        f->AddComponent<platform::RectTransform>()->SetParent(parent->transform(), false);
        return f->AddComponent<platform::InputField>();
    }
    platform::Engine engine;
    Wall* wall = nullptr;
};

}  // namespace

TEST_F(WallSegmentTest, PlacingShowsTheRoundedLengthAndEndsAtTheRectanglesFarEdge) {
    struct Case {
        Vector3 target;
        bool perpendicular;
        const char* text;
        Vector3 end;
    };
    // The text shows four characters at most, so 12345.6 reads 1234 while the end and the width
    // keep the full value. A slanted target keeps its true length: (-30, 40) gives 50. The half in
    // 2.5 does not round up.
    const Case cases[] = {
        {{203, 0, 0}, false, "203", {203, 0, 0}},
        {{12345.6f, 0, 0}, false, "1234", {12345.6f, 0, 0}},
        {{100, 40, 0}, true, "100", {100, 0, 0}},
        {{40, 100, 0}, true, "100", {0, 100, 0}},
        {{50, 50, 0}, true, "50", {0, 50, 0}},
        {{-30, 40, 0}, false, "50", {-30, 40, 0}},
        {{2.5f, 0, 0}, false, "2", {2.5f, 0, 0}},
    };
    // All cases place the same wall, so each one also shows that nothing of the previous placing
    // remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wall->ToThePlace(c.target, c.perpendicular);
        EXPECT_EQ(wall->Length->text(), c.text);
        EXPECT_TRUE(Near(wall->nextPoint, c.end)) << wall->nextPoint.ToString();
        EXPECT_FLOAT_EQ(wall->Box->rect().width, (c.end - Vector3::zero()).magnitude());
        EXPECT_TRUE(Near(wall->Direction() * wall->Scale, c.end));
    }
}

TEST(WallPerpendicularTest, KeepsTheDominantAxisTiesGoingVertical) {
    EXPECT_EQ(Wall::PerpendicularMode({100, 40, 0}), Vector3(100, 0, 0));
    EXPECT_EQ(Wall::PerpendicularMode({-100, 40, 0}), Vector3(-100, 0, 0));
    EXPECT_EQ(Wall::PerpendicularMode({40, -100, 0}), Vector3(0, -100, 0));
    // On a tie, y wins over x. The next line shows that z competes too: 30 beats 10 and 2.
    EXPECT_EQ(Wall::PerpendicularMode({50, 50, 0}), Vector3(0, 50, 0));
    EXPECT_EQ(Wall::PerpendicularMode({10, 2, 30}), Vector3(0, 0, 30));
}

// Truncating differs from flooring below zero: -8.2 / 5 is -1.64, which becomes -1 and gives -5,
// where flooring would give -10.
TEST(WallGridTest, CoordinatesAreTruncatedTowardZero) {
    EXPECT_EQ(TruncateToGrid({12.7f, -8.2f, 0}, 5), Vector3(10, -5, 0));
    EXPECT_EQ(TruncateToGrid({62, -37, 0}, 25), Vector3(50, -25, 0));
    EXPECT_EQ(TruncateToGrid({-4.9f, 4.9f, 0}, 5), Vector3(0, 0, 0));
    EXPECT_EQ(TruncateToGrid({-25, 75, 0}, 25), Vector3(-25, 75, 0));
}

TEST_F(WallSegmentTest, ATypedAngleTurnsTheWallAndATypedLengthFollowsIt) {
    wall->ToThePlace({120, 0, 0}, false);
    wall->SetAngle(std::string("90"));
    EXPECT_NEAR(wall->Box->localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(wall->Angle->text(), "90");
    // A quarter turn fills 90 / 360 of the arc.
    EXPECT_FLOAT_EQ(wall->angleImage->fillAmount(), 0.25f);
    EXPECT_EQ(wall->nextPoint, Vector3(120, 0, 0)) << "the end stays until a length is typed";
    wall->SetSize(std::string("300"));
    EXPECT_EQ(wall->nextPoint, Vector3(0, 300, 0));
}

TEST_F(WallSegmentTest, AngleDisplayOnEitherSideOfTheStraightLine) {
    struct Case {
        float angle;
        bool clockwise;
        const char* text;
        Vector3 fieldAt;
    };
    // The text is the distance from 180 degrees, and the field sits at 5000 divided by that
    // distance: 200 gives 20 and x = 250. Close to the straight line x is held at 5000, so 0.5
    // does not give 10000 and 0 causes no division. From 180 up, the arc turns clockwise and the
    // field moves below the wall.
    const Case cases[] = {
        {200, true, "20", {250, -40, 0}},
        {90, false, "90", {5000.f / 90, 40, 0}},
        {179.5f, false, "0.5", {5000, 40, 0}},
        {180, true, "0", {5000, -40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        wall->SetAngle(c.angle);
        EXPECT_FLOAT_EQ(wall->rotY, c.angle);
        EXPECT_EQ(wall->angleImage->fillClockwise, c.clockwise);
        EXPECT_EQ(wall->Angle->text(), c.text);
        EXPECT_TRUE(Near(wall->Angle->transform()->localPosition(), c.fieldAt));
    }
    // On a clockwise arc a typed angle counts the other way round.
    wall->SetAngle(std::string("20"));
    // The last case left the arc clockwise, so a typed 20 means 180 + 20.
    EXPECT_FLOAT_EQ(wall->rotY, 200);
}

// A typed angle must be a whole number: 90.5 is refused just as abc is.
TEST_F(WallSegmentTest, TypedTextsThatAreNoNumbersChangeNothing) {
    wall->ToThePlace({120, 0, 0}, false);
    wall->SetAngle(std::string("90.5"));
    wall->SetAngle(std::string("abc"));
    EXPECT_FLOAT_EQ(wall->rotY, 0);
    wall->SetSize(std::string("lots"));
    EXPECT_EQ(wall->nextPoint, Vector3(120, 0, 0));
}
