/*
 * Holds vertex channels and sub-mesh index lists, and builds the cube, quad and plane. The setters
 * keep two rules: an index must name an existing vertex, and a channel is either empty or as long
 * as the vertex list. Vertices therefore go in first, then channels and triangles, and tangents
 * come last because they are computed from all of these. Input that breaks a rule is logged and
 * leaves the mesh as it was. Accepted changes raise version_, which lets a reader notice them.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

namespace {
// GetTriangles returns a reference, so an invalid sub-mesh needs an empty list that outlives the
// call.
const std::vector<int> kNoTriangles;

// Zero values are accepted for any vertex count: that is how a channel is removed.
bool SizeMatches(size_t n, size_t vertexCount, const char* what, const std::string& mesh) {
    if (n == 0 || n == vertexCount) return true;
    Log::Error(std::string("Mesh.") + what + " of '" + mesh + "': " + std::to_string(n) +
               " values for " + std::to_string(vertexCount) + " vertices");
    return false;
}
}  // namespace

// Gives -1 without indices, so SetVertices then accepts any list, even an empty one.
int Mesh::MaxIndex() const {
    int m = -1;
    for (auto& sm : submeshes_)
        for (int i : sm) m = std::max(m, i);
    return m;
}

// Checks the whole list before the caller stores anything, so one bad index rejects all of it.
bool Mesh::TrianglesFit(const std::vector<int>& tris, size_t vertexCount) const {
    if (tris.size() % 3 != 0) {
        Log::Error("Mesh.triangles of '" + name + "': the index count " + std::to_string(tris.size()) +
                   " is not a multiple of 3");
        return false;
    }
    for (int i : tris)
        if (i < 0 || static_cast<size_t>(i) >= vertexCount) {
            Log::Error("Mesh.triangles of '" + name + "': index " + std::to_string(i) + " is out of range for " +
                       std::to_string(vertexCount) + " vertices");
            return false;
        }
    return true;
}

// Existing triangles must still fit: with a highest index of 3, three vertices are refused and
// four accepted. To shrink further, call Clear first. The bounds are not updated here;
// SetTriangles or RecalculateBounds does that.
void Mesh::SetVertices(std::vector<Vector3> v) {
    if (MaxIndex() >= static_cast<int>(v.size())) {
        Log::Error("Mesh.vertices of '" + name + "': " + std::to_string(v.size()) +
                   " vertices are too few for the triangles");
        return;
    }
    vertices_ = std::move(v);
    // Per-vertex channels of another length no longer describe these vertices.
    if (normals_.size() != vertices_.size()) normals_.clear();
    // A channel of the same length is kept even though the positions changed, so normals and
    // tangents may need recalculating.
    if (tangents_.size() != vertices_.size()) tangents_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    if (!SizeMatches(n.size(), vertices_.size(), "normals", name)) return;
    normals_ = std::move(n);
    ++version_;
}

void Mesh::SetTangents(std::vector<Vector4> t) {
    if (!SizeMatches(t.size(), vertices_.size(), "tangents", name)) return;
    tangents_ = std::move(t);
    ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    if (!SizeMatches(uv.size(), vertices_.size(), "uv", name)) return;
    uv_ = std::move(uv);
    ++version_;
}

// Builds a new joined list on each call, in sub-mesh order, so changing it does not affect the
// mesh.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (auto& sm : submeshes_) all.insert(all.end(), sm.begin(), sm.end());
    return all;
}

// Replaces all sub-meshes with a single one. The version goes up inside RecalculateBounds.
void Mesh::SetTriangles(std::vector<int> tris) {
    if (!TrianglesFit(tris, vertices_.size())) return;
    submeshes_.assign(1, std::move(tris));
    RecalculateBounds();
}

void Mesh::SetTriangles(std::vector<int> tris, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Error("Mesh.SetTriangles of '" + name + "': sub-mesh " + std::to_string(submesh) + " does not exist");
        return;
    }
    if (!TrianglesFit(tris, vertices_.size())) return;
    submeshes_[static_cast<size_t>(submesh)] = std::move(tris);
    // RecalculateBounds raises the version itself, so either branch counts the change once.
    if (calculateBounds) RecalculateBounds();
    else ++version_;
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) return kNoTriangles;
    return submeshes_[static_cast<size_t>(submesh)];
}

// New sub-meshes start empty, and shrinking discards the triangles of those cut off. At least one
// always remains.
void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<size_t>(std::max(1, count)));
    ++version_;
}

// Covers all vertices, including those that no triangle uses.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        Vector3 mn = vertices_[0], mx = vertices_[0];
        for (auto& v : vertices_) {
            mn = Vector3::Min(mn, v);
            mx = Vector3::Max(mx, v);
        }
        bounds_.SetMinMax(mn, mx);
    }
    ++version_;
}

// Sums the face normals at each vertex and normalises at the end. The cross product's length is
// twice the triangle's area, so larger faces weigh more. Vertices at the same place but with
// separate indices are not joined, which keeps hard edges hard.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (auto& sm : submeshes_)
        for (size_t t = 0; t + 2 < sm.size(); t += 3) {
            int a = sm[t], b = sm[t + 1], c = sm[t + 2];
            // Clockwise front faces in a left-handed space: (b - a) x (c - a) points out.
            Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateTangents() {
    const size_t count = vertices_.size();
    std::vector<Vector3> tan(count), bit(count);
    // Without UVs the sums stay zero, and each vertex gets a fallback tangent below.
    if (uv_.size() == count) {
        for (auto& sm : submeshes_)
            for (size_t t = 0; t + 2 < sm.size(); t += 3) {
                int i1 = sm[t], i2 = sm[t + 1], i3 = sm[t + 2];
                Vector3 e1 = vertices_[i2] - vertices_[i1], e2 = vertices_[i3] - vertices_[i1];
                Vector2 d1 = uv_[i2] - uv_[i1], d2 = uv_[i3] - uv_[i1];
                float det = d1.x * d2.y - d2.x * d1.y;
                // Triangles whose UVs have no area give no direction and would divide by almost
                // zero.
                if (std::fabs(det) < 1e-20f) continue;
                float r = 1.f / det;
                // Solves e1 = d1.x * T + d1.y * B and e2 = d2.x * T + d2.y * B for T and B. The
                // quad's first triangle has e1 (0,1,0), e2 (1,1,0), d1 (0,1), d2 (1,1): det is -1,
                // T is (1,0,0) and B is (0,1,0).
                Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
                Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
                for (int i : {i1, i2, i3}) {
                    tan[i] += sdir;
                    bit[i] += tdir;
                }
            }
    }
    std::vector<Vector4> out(count);
    for (size_t i = 0; i < count; ++i) {
        Vector3 n = i < normals_.size() ? normals_[i] : Vector3::back();
        Vector3 t = tan[i];
        // Gram-Schmidt against the normal; a vertex without a usable direction takes any
        // direction perpendicular to its normal.
        Vector3 ortho = (t - n * Vector3::Dot(n, t)).normalized();
        // A normalised vector has a squared length near 1, so 0.5 separates it from a zero one.
        if (ortho.sqrMagnitude() < 0.5f) {
            // Takes an axis that is not nearly parallel to the normal, as the projection would
            // otherwise leave almost nothing.
            Vector3 axis = std::fabs(n.x) < 0.9f ? Vector3::right() : Vector3::up();
            ortho = (axis - n * Vector3::Dot(n, axis)).normalized();
        }
        // The sign tells whether cross(n, t) runs with or against the direction of growing v. On
        // the quad, n (0,0,-1) and t (1,0,0) give (0,-1,0) against B (0,1,0), so w is -1.
        float w = Vector3::Dot(Vector3::Cross(n, t), bit[i]) < 0.f ? -1.f : 1.f;
        out[i] = Vector4(ortho, w);
    }
    tangents_ = std::move(out);
    ++version_;
}

// The argument is ignored. The name stays, and one empty sub-mesh remains so that sub-mesh 0 is
// still valid.
void Mesh::Clear(bool) {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    ++version_;
}

// Each face has four vertices of its own, because neighbouring faces need different normals and
// UVs at a shared corner: 24 vertices and 36 indices in all.
std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto m = Mesh::Create("Cube");
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    // Each face: its normal and two axes spanning it, chosen so that the corners listed
    // below run clockwise when seen from outside.
    struct Face {
        Vector3 normal, u, w;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        // Taken before this face's corners are added, so it is the index of the first one: 0, 4, 8
        // and so on.
        int base = static_cast<int>(v.size());
        Vector3 c = f.normal * 0.5f;
        const Vector2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (const Vector2& k : corners) {
            v.push_back(c + f.u * k.x + f.w * k.y);
            n.push_back(f.normal);
            uv.push_back({k.x + 0.5f, k.y + 0.5f});
        }
        // Seen from outside, u points right and w up: 0 -> 3 -> 2 runs clockwise.
        tris.insert(tris.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    }
    // Vertices go first, since the other setters check against their count.
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(tris));
    m->RecalculateTangents();
    return m;
}

// A unit square facing -z, with the same corner and index order as a cube face.
std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto m = Mesh::Create("Quad");
    m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    m->SetNormals({Vector3::back(), Vector3::back(), Vector3::back(), Vector3::back()});
    m->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->SetTriangles({0, 3, 2, 0, 2, 1});
    m->RecalculateTangents();
    return m;
}

// A 10 by 10 square centred on the origin and facing up, with 121 vertices and 200 triangles.
std::shared_ptr<Mesh> Mesh::CreatePlane() {
    auto m = Mesh::Create("Plane");
    constexpr int kCells = 10;
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            // x and z fall as i and j rise, so UV (0,0) lies at (5,0,5) and (1,1) at (-5,0,-5).
            v.push_back({5.f - i, 0.f, 5.f - j});
            n.push_back(Vector3::up());
            uv.push_back({static_cast<float>(i) / kCells, static_cast<float>(j) / kCells});
        }
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            // Rows are 11 vertices apart: the first cell has a = 0, b = 1, c = 11 and d = 12. Both
            // triangles share the diagonal from a to d and wind so that their normals point up.
            int a = j * (kCells + 1) + i, b = a + 1, c = a + kCells + 1, d = c + 1;
            tris.insert(tris.end(), {a, d, b, a, c, d});
        }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(tris));
    m->RecalculateTangents();
    return m;
}

}  // namespace platform
