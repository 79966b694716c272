/*
 * Turns a polygon outline into a triangle mesh by cutting off one ear after another. Process first
 * uses Area to find the winding and then asks Snip, which relies on InsideTriangle, whether a
 * corner can go. GenerateMesh lays out the vertices as front, back and two side rings, and its
 * UVs, normals and triangle indices must follow that same order. GenFronXZ is the short way in for
 * floor corners.
 */
#include "room/BuildInsideApp.h"

#include <cmath>

using platform::Mesh;
using platform::Vector2;
using platform::Vector3;

// Shoelace sum over the edges q to p; q starts at the last point, so the closing edge is counted
// too. The square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1; listed backwards it gives -1.
float BuildInsideApp::Area(const std::vector<Vector2>& contour) {
    const int n = static_cast<int>(contour.size());
    float a = 0;
    for (int p = 0, q = n - 1; p < n; q = p++) a += contour[q].x * contour[p].y - contour[p].x * contour[q].y;
    return a * 0.5f;
}

// The point must lie on the left of, or on, all three edges, which works only for a
// counter-clockwise A, B, C. Snip rejects other triangles before it calls this.
bool BuildInsideApp::InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px,
                                    float Py) {
    float cCrossAp = (Cx - Bx) * (Py - By) - (Cy - By) * (Px - Bx);
    float bCrossCp = (Bx - Ax) * (Py - Ay) - (By - Ay) * (Px - Ax);
    float aCrossBp = (Ax - Cx) * (Py - Cy) - (Ay - Cy) * (Px - Cx);
    return cCrossAp >= 0.f && bCrossCp >= 0.f && aCrossBp >= 0.f;
}

// u, v and w are positions in V, the list of points still uncut, and n is its current length. The
// corner at v is refused if it is reflex or flat, or if another remaining point lies in or on the
// triangle.
bool BuildInsideApp::Snip(const std::vector<Vector2>& contour, int u, int v, int w, int n, const std::vector<int>& V) {
    const Vector2 A = contour[V[u]], B = contour[V[v]], C = contour[V[w]];
    if ((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x) < EPSILON) return false;
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        const Vector2 P = contour[V[p]];
        if (InsideTriangle(A.x, A.y, B.x, B.y, C.x, C.y, P.x, P.y)) return false;
    }
    return true;
}

bool BuildInsideApp::Process(const std::vector<Vector2>& contour, std::vector<int>& result, bool& counterClockwise) {
    counterClockwise = false;
    const int n = static_cast<int>(contour.size());
    if (n < 3) return false;
    std::vector<int> V(n);
    // V lists the points counter-clockwise for either winding, as Snip's area test needs.
    if (Area(contour) > 0) {
        counterClockwise = true;
        for (int i = 0; i < n; ++i) V[i] = i;
    } else {
        for (int i = 0; i < n; ++i) V[i] = n - 1 - i;
    }
    int nv = n;
    int budget = 2 * nv + 1;
    // Starting at the last position makes the first candidate the corner at position 0. After a
    // cut, position v holds the following point, so the search carries on from there. A
    // counter-clockwise square yields 1,0,3 and then 3,2,1.
    for (int v = nv - 1; nv > 2;) {
        // Not simple, or degenerate: 2·nv attempts in a row found no ear.
        if (--budget < 1) return false;
        int u = v;
        if (nv <= u) u = 0;
        v = u + 1;
        if (nv <= v) v = 0;
        int w = v + 1;
        if (nv <= w) w = 0;
        if (Snip(contour, u, v, w, nv, V)) {
            // Pushed in reverse, since V runs counter-clockwise and the triangles must come out
            // clockwise.
            result.push_back(V[w]);
            result.push_back(V[v]);
            result.push_back(V[u]);
            V.erase(V.begin() + v);
            --nv;
            budget = 2 * nv + 1;
        }
    }
    return true;
}

std::shared_ptr<Mesh> BuildInsideApp::GenerateMesh(const std::vector<Vector2>& Points, bool front, bool back,
                                                   bool sides, float extrude, float elevate, bool useNormals,
                                                   bool useUVS, Vector2 frontUVScale, Vector2 backUVScale,
                                                   Vector2 sideUVScale) {
    auto mesh = Mesh::Create();
    const int n = static_cast<int>(Points.size());
    // The perimeter below reads Points[n - 1], so an empty outline has to leave here.
    if (n == 0) return mesh;

    std::vector<Vector3> vertices;
    vertices.reserve(static_cast<size_t>(n) * 6);
    if (front)
        for (const Vector2& p : Points) vertices.push_back({p.x, p.y, -elevate});
    if (back)
        for (const Vector2& p : Points) vertices.push_back({p.x, p.y, extrude - elevate});
    if (sides) {
        // Two copies of a point let its two neighbouring sides have different normals and texture
        // coordinates.
        for (const Vector2& p : Points) {
            vertices.push_back({p.x, p.y, -elevate});
            vertices.push_back({p.x, p.y, -elevate});
        }
        for (const Vector2& p : Points) {
            vertices.push_back({p.x, p.y, extrude - elevate});
            vertices.push_back({p.x, p.y, extrude - elevate});
        }
    }
    // F and S are the first vertex indices of the back face and of the sides; a face that is left
    // out takes no room.
    const int F = front ? n : 0;
    const int S = F + (back ? n : 0);

    std::vector<Vector2> uvs;
    if (useUVS) {
        float perimeter = Vector2::Distance(Points[n - 1], Points[0]);
        for (int i = 1; i < n; ++i) perimeter += Vector2::Distance(Points[i - 1], Points[i]);
        if (front)
            for (const Vector2& p : Points) uvs.push_back({frontUVScale.x * p.x, frontUVScale.y * p.y});
        if (back)
            for (const Vector2& p : Points) uvs.push_back({backUVScale.x * p.x, backUVScale.y * p.y});
        if (sides) {
            for (int j = 0; j < 2; ++j) {
                float s = sideUVScale.x * (static_cast<float>(j) * extrude);
                float length = 0;
                for (int i = 0; i < n; ++i) {
                    if (i > 0) length += Vector2::Distance(Points[i - 1], Points[i]);
                    // The seam runs through the first point: its first copy closes the loop.
                    uvs.push_back({s, sideUVScale.y * (i == 0 ? perimeter : length)});
                    uvs.push_back({s, sideUVScale.y * length});
                }
            }
        }
    }

    std::vector<int> cut;
    bool counterClockwise = false;
    // Needed even when only sides are wanted, because counterClockwise decides their winding and
    // normals. After a failed cut the mesh gets the triangles found so far.
    Process(Points, cut, counterClockwise);
    std::vector<int> triangles;
    if (front) triangles.insert(triangles.end(), cut.begin(), cut.end());
    if (back)
        for (size_t t = 0; t + 2 < cut.size(); t += 3) {
            // Reversed order makes the back face look the opposite way from the front.
            triangles.push_back(cut[t + 2] + F);
            triangles.push_back(cut[t + 1] + F);
            triangles.push_back(cut[t] + F);
        }
    if (sides)
        for (int i = 0; i < n; ++i) {
            int h = (i - 1 + n) % n;
            // A side joins the second copy of point h to the first copy of point i, on the near
            // ring (r, s) and the far ring (m, u). With n = 4, a front and no back, side 0 uses r
            // = 11, s = 4, m = 19, u = 12.
            int r = S + 2 * h + 1, s = S + 2 * i, m = S + 2 * n + 2 * h + 1, u = S + 2 * n + 2 * i;
            if (counterClockwise) triangles.insert(triangles.end(), {r, s, m, s, u, m});
            else triangles.insert(triangles.end(), {r, m, s, s, m, u});
        }

    std::vector<Vector3> normals;
    if (useNormals) {
        if (front) normals.insert(normals.end(), static_cast<size_t>(n), Vector3{0, 0, -1});
        if (back) normals.insert(normals.end(), static_cast<size_t>(n), Vector3{0, 0, 1});
        if (sides) {
            const float smooth = std::cos(SmoothAngle * platform::Mathf::Deg2Rad);
            for (int pass = 0; pass < 2; ++pass)
                for (int k = 0; k < n; ++k) {
                    Vector2 prev = Points[(k - 1 + n) % n], next = Points[(k + 1) % n];
                    Vector2 a = (prev - Points[k]).normalized();
                    Vector2 b = (Points[k] - next).normalized();
                    Vector2 na = Vector2(a.y, -a.x).normalized();
                    Vector2 nb = Vector2(b.y, -b.x).normalized();
                    Vector2 avg = (na + nb).normalized();
                    // The perpendiculars point outwards for a clockwise outline, so the other
                    // winding flips them.
                    if (counterClockwise) {
                        na = -na;
                        nb = -nb;
                        avg = -avg;
                    }
                    // A larger dot product means a smaller angle. A square corner gives 0 and
                    // stays sharp; a 30 degree turn gives about 0.87, above cos 35 (about 0.82),
                    // and is smoothed.
                    if (Vector2::Dot(na, nb) > smooth) {
                        normals.push_back(Vector3(avg));
                        normals.push_back(Vector3(avg));
                    } else {
                        normals.push_back(Vector3(na));
                        normals.push_back(Vector3(nb));
                    }
                }
        }
    }

    mesh->SetVertices(std::move(vertices));
    if (useUVS) mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles), 0, false);
    if (useNormals) mesh->SetNormals(std::move(normals));
    mesh->RecalculateBounds();
    return mesh;
}

// The corner's y is dropped and its z becomes the mesh's y, so the result stands in the mesh's own
// xy plane.
std::shared_ptr<Mesh> BuildInsideApp::GenFronXZ(const std::vector<Vector3>& corners) {
    std::vector<Vector2> points;
    points.reserve(corners.size());
    for (const Vector3& c : corners) points.push_back({c.x, c.z});
    return GenerateMesh(points, true, false, false, 0, 0, true, true, {1, 1}, {1, 1}, {0, 0});
}
