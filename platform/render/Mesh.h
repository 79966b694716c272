#pragma once
// Triangle meshes, shared between holders through shared_ptr. Front faces wind clockwise
// when seen from the side they face (left-handed space).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    Mesh(const Mesh&) = default;
    static std::shared_ptr<Mesh> Create(std::string name = "") { return std::make_shared<Mesh>(std::move(name)); }

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Refused (with an error) when triangles refer to vertices beyond the new list.
    void SetVertices(std::vector<Vector3> v);
    // Refused unless empty or one per vertex.
    void SetNormals(std::vector<Vector3> n);
    void SetTangents(std::vector<Vector4> t);
    void SetUVs(std::vector<Vector2> uv);

    // All sub-meshes' triangles, in sub-mesh order.
    std::vector<int> triangles() const;
    // Replaces every sub-mesh by one.
    void SetTriangles(std::vector<int> tris);
    // Refused when the count is not a multiple of 3 or an index is out of range.
    void SetTriangles(std::vector<int> tris, int submesh, bool calculateBounds = true);
    const std::vector<int>& GetTriangles(int submesh) const;
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);

    // Local bounds; setting triangles recomputes them.
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) {
        bounds_ = b;
        ++version_;
    }
    void RecalculateBounds();
    // Area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    // Per-triangle tangents from positions, normals and texture coordinates; w holds the
    // handedness (+1 or -1).
    void RecalculateTangents();
    void Clear(bool keepVertexLayout = true);

    // Changes with every edit, so holders can tell when their caches went stale.
    uint64_t version() const { return version_; }

    // Unit shapes of the original engine: a 1x1x1 cube centred on the origin, a 1x1 quad
    // in the x-y plane facing -z, and a 10x10 plane in the x-z plane facing +y.
    static std::shared_ptr<Mesh> CreateCube();
    static std::shared_ptr<Mesh> CreateQuad();
    static std::shared_ptr<Mesh> CreatePlane();

private:
    bool TrianglesFit(const std::vector<int>& tris, size_t vertexCount) const;
    int MaxIndex() const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<int>> submeshes_{1};
    Bounds bounds_;
    uint64_t version_ = 1;
};

}  // namespace platform
