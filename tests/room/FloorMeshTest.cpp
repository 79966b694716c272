#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "room/BuildInsideApp.h"

using platform::Vector2;
using platform::Vector3;

namespace {

float SignedArea(const std::vector<Vector2>& p, int a, int b, int c) {
    return ((p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x)) * 0.5f;
}

std::vector<Vector2> Reversed(std::vector<Vector2> v) { return {v.rbegin(), v.rend()}; }

const std::vector<Vector2> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// 4 by 4 with the top-right 2 by 2 cut away.
const std::vector<Vector2> kL = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

}  // namespace

// Every cut is clockwise with x right and y up, whatever the winding, and the triangles
// cover the polygon exactly once (their areas add up to it).
TEST(FloorMeshTest, EarClippingCoversThePolygonClockwiseInEitherWinding) {
    struct Case {
        const char* name;
        std::vector<Vector2> contour;
        bool counterClockwise;
        size_t triangles;
        float area;
    };
    const Case cases[] = {
        {"square", kSquare, true, 2, 1},
        {"square reversed", Reversed(kSquare), false, 2, 1},
        {"L", kL, true, 4, 12},
        {"L reversed", Reversed(kL), false, 4, 12},
        {"triangle", {{0, 0}, {3, 0}, {0, 2}}, true, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> result;
        bool ccw = !c.counterClockwise;
        ASSERT_TRUE(BuildInsideApp::Process(c.contour, result, ccw));
        EXPECT_EQ(ccw, c.counterClockwise);
        ASSERT_EQ(result.size(), c.triangles * 3);
        float covered = 0;
        for (size_t t = 0; t < result.size(); t += 3) {
            float a = SignedArea(c.contour, result[t], result[t + 1], result[t + 2]);
            EXPECT_LT(a, 0.f) << "triangle " << t / 3 << " is not clockwise";
            covered -= a;
        }
        EXPECT_FLOAT_EQ(covered, c.area);
        EXPECT_FLOAT_EQ(std::fabs(BuildInsideApp::Area(c.contour)), c.area);
    }
}

TEST(FloorMeshTest, NoTriangleOfTheLCoversItsNotch) {
    std::vector<int> result;
    bool ccw = false;
    ASSERT_TRUE(BuildInsideApp::Process(kL, result, ccw));
    for (size_t t = 0; t < result.size(); t += 3) {
        const Vector2 a = kL[result[t]], b = kL[result[t + 1]], c = kL[result[t + 2]];
        // The notch's centre lies in no triangle (the triangles are clockwise: test reversed).
        EXPECT_FALSE(BuildInsideApp::InsideTriangle(c.x, c.y, b.x, b.y, a.x, a.y, 3, 3));
    }
}

TEST(FloorMeshTest, DegenerateOutlinesCutNothingOrGiveUp) {
    struct Case {
        const char* name;
        std::vector<Vector2> contour;
    };
    const Case cases[] = {
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}},
        {"two points", {{0, 0}, {1, 0}}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> result;
        bool ccw = true;
        EXPECT_FALSE(BuildInsideApp::Process(c.contour, result, ccw));
        EXPECT_TRUE(result.empty());
        EXPECT_FALSE(ccw);
    }
    // A bow tie is not simple: the cut gives up, keeping what it found.
    std::vector<int> result;
    bool ccw = false;
    EXPECT_FALSE(BuildInsideApp::Process({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, result, ccw));
    EXPECT_EQ(result.size() % 3, 0u);
}

TEST(FloorMeshTest, FloorAndCeilingMeshLiesInItsOwnPlaneWithOneRepeatPerMetre) {
    auto mesh = BuildInsideApp::GenFronXZ({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}});
    const std::vector<Vector3> vertices = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    EXPECT_EQ(mesh->vertices(), vertices);
    const std::vector<Vector2> uv = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    EXPECT_EQ(mesh->uv(), uv);
    EXPECT_EQ(mesh->normals(), std::vector<Vector3>(4, Vector3(0, 0, -1)));
    EXPECT_EQ(mesh->triangles().size(), 6u);
    EXPECT_EQ(mesh->bounds().size(), Vector3(4, 3, 0));
}

TEST(FloorMeshTest, ShortOutlinesGiveMeshesWithoutTriangles) {
    EXPECT_EQ(BuildInsideApp::GenFronXZ({})->vertexCount(), 0);
    auto two = BuildInsideApp::GenFronXZ({{0, 0, 0}, {1, 0, 1}});
    EXPECT_EQ(two->vertexCount(), 2);
    EXPECT_TRUE(two->triangles().empty());
}

// Side faces meeting at a sharp corner keep a normal each; gentle corners share one.
TEST(FloorMeshTest, SideNormalsAreSmoothedOnlyBelowTheSmoothAngle) {
    auto square = BuildInsideApp::GenerateMesh(kSquare, false, false, true, 1, 0, true, false, {1, 1}, {1, 1}, {1, 1});
    ASSERT_EQ(square->vertexCount(), 16);
    EXPECT_EQ(square->triangles().size(), 8u * 3);
    const auto& n = square->normals();
    for (int k = 0; k < 16; k += 2) EXPECT_NE(n[k], n[k + 1]) << "copies of corner " << k / 2;
    // Outward: at (0, 0) the copy of the edge coming from (0, 1) faces -x, the other -y.
    EXPECT_NEAR(n[0].x, -1, 1e-6);
    EXPECT_NEAR(n[0].y, 0, 1e-6);
    EXPECT_NEAR(n[1].x, 0, 1e-6);
    EXPECT_NEAR(n[1].y, -1, 1e-6);

    // 18 corners, each edge turning by 20 degrees.
    std::vector<Vector2> round;
    for (int i = 0; i < 18; ++i) {
        float a = static_cast<float>(i) * 20.f * platform::Mathf::Deg2Rad;
        round.push_back({std::cos(a), std::sin(a)});
    }
    auto smooth = BuildInsideApp::GenerateMesh(round, false, false, true, 1, 0, true, false, {1, 1}, {1, 1}, {1, 1});
    const auto& s = smooth->normals();
    ASSERT_EQ(s.size(), 18u * 4);
    for (size_t k = 0; k < s.size(); k += 2) EXPECT_EQ(s[k], s[k + 1]) << "copies of vertex " << k;
}

TEST(FloorMeshTest, FrontAndBackFacesAndSideSeamTextureCoordinates) {
    auto mesh = BuildInsideApp::GenerateMesh(kSquare, true, true, true, 2, 0.5f, false, true, {1, 1}, {2, 2}, {1, 1});
    ASSERT_EQ(mesh->vertexCount(), 4 + 4 + 16);
    EXPECT_EQ(mesh->vertices()[0].z, -0.5f);
    EXPECT_EQ(mesh->vertices()[4].z, 1.5f);
    const auto& uv = mesh->uv();
    EXPECT_EQ(uv[4], Vector2(0, 0));
    EXPECT_EQ(uv[6], Vector2(2, 2));
    // The seam runs through the first point: its first copy carries the whole perimeter.
    EXPECT_EQ(uv[8], Vector2(0, 4));
    EXPECT_EQ(uv[9], Vector2(0, 0));
    EXPECT_EQ(uv[10], Vector2(0, 1));
    EXPECT_EQ(uv[16], Vector2(2, 4));
    // Front triangles plus the back's reversed copies plus two per side.
    EXPECT_EQ(mesh->triangles().size(), (2u + 2u + 8u) * 3);
}
