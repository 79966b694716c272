#pragma once
// Floor polygons into meshes: ear clipping of a simple polygon and a mesh builder with a
// front face, a back face and extruded sides. The room shell makes its floor and
// ceiling with GenFronXZ; the sketch editor fills a closed plan with GenerateMesh.
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

class BuildInsideApp {
public:
    // Side normals of neighbouring side faces are averaged below this angle (degrees).
    static constexpr float SmoothAngle = 35.f;
    // A candidate ear whose doubled signed area is below this is not cut.
    static constexpr float EPSILON = 1e-10f;

    // Corners (x, y, z) in metres: the polygon of their (x, z), front face only, with
    // normals and one texture repeat per unit.
    static std::shared_ptr<platform::Mesh> GenFronXZ(const std::vector<platform::Vector3>& corners);

    static std::shared_ptr<platform::Mesh> GenerateMesh(const std::vector<platform::Vector2>& Points, bool front,
                                                        bool back, bool sides, float extrude, float elevate,
                                                        bool useNormals, bool useUVS, platform::Vector2 frontUVScale,
                                                        platform::Vector2 backUVScale, platform::Vector2 sideUVScale);

    // Appends the triangles (clockwise with x right and y up, whatever the winding) to
    // result; false when the polygon could not be cut whole (the triangles found so far
    // stay in result).
    static bool Process(const std::vector<platform::Vector2>& contour, std::vector<int>& result,
                        bool& counterClockwise);
    // Positive when the points run counter-clockwise with x right and y up.
    static float Area(const std::vector<platform::Vector2>& contour);
    static bool Snip(const std::vector<platform::Vector2>& contour, int u, int v, int w, int n,
                     const std::vector<int>& V);
    // Inside or on an edge.
    static bool InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px, float Py);
};
