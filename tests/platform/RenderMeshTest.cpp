/*
 * Checks the arithmetic of meshes and the sharing rules of the components that hold them. The
 * first tests work on a Mesh alone: derived normals, tangents and bounds are compared with values
 * worked out by hand, and bad edits must be logged and change nothing. The later ones build an
 * Engine first, then game objects, and look at which holders see the same mesh and at a renderer's
 * box in world space.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {
// Compares by component, since derived vectors carry rounding error; eps is the allowed difference
// on each axis, not a distance.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MeshTest, TheCubeIsAUnitBoxWhoseFacesWindOutward) {
    auto cube = Mesh::CreateCube();
    // Four vertices for each of six faces, so that a corner can carry a different normal on each
    // face; 36 indices are two triangles a face.
    EXPECT_EQ(cube->vertexCount(), 24);
    EXPECT_EQ(cube->triangles().size(), 36u);
    ExpectNear(cube->bounds().center, {0, 0, 0});
    ExpectNear(cube->bounds().size(), {1, 1, 1});
    // Recomputed normals follow the winding; on a cube they must point away from the centre
    // and agree with the stored ones.
    auto stored = cube->normals();
    cube->RecalculateNormals();
    for (int i = 0; i < cube->vertexCount(); ++i) {
        // ExpectNear reports its own line on failure, so the trace is what tells which vertex was
        // wrong.
        SCOPED_TRACE(i);
        ExpectNear(cube->normals()[i], stored[i]);
        // The cube is centred on the origin, so a vertex position is also the direction outward
        // from the centre.
        EXPECT_GT(Vector3::Dot(cube->normals()[i], cube->vertices()[i]), 0.f);
    }
}

TEST(MeshTest, TangentsFollowTheTextureAxisWithHandedness) {
    auto quad = Mesh::CreateQuad();
    quad->RecalculateTangents();
    for (const Vector4& t : quad->tangents()) {
        ExpectNear(t.xyz(), {1, 0, 0});
        EXPECT_EQ(t.w, -1.f);  // facing -z with v up: the bitangent is -(n x t)
    }
    // Mirroring the texture turns the handedness over.
    quad->SetUVs({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
    // Now u falls as x grows, so the tangent is -x; n x t becomes (0, 1, 0), which already points
    // along v, and w is 1.
    quad->RecalculateTangents();
    for (const Vector4& t : quad->tangents()) {
        ExpectNear(t.xyz(), {-1, 0, 0});
        EXPECT_EQ(t.w, 1.f);
    }
}

TEST(MeshTest, EditsAreCheckedAndBoundsFollowTheTriangles) {
    Mesh m("Sketch");
    m.SetVertices({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
    // Corners 0, 3, 2 run up and then right, which gives a normal along -z; the recalculated
    // normals below depend on this order.
    m.SetTriangles({0, 3, 2, 0, 2, 1});
    ExpectNear(m.bounds().center, {2, 1.5f, 0});
    ExpectNear(m.bounds().size(), {4, 3, 0});

    LogCapture logs;
    m.SetTriangles({0, 1, 7});
    EXPECT_TRUE(logs.Contains("out of range"));
    m.SetTriangles({0, 1});
    EXPECT_TRUE(logs.Contains("multiple of 3"));
    // The stored triangles still use index 3, so a single vertex would leave them pointing past
    // the end.
    m.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(logs.Contains("too few"));
    m.SetNormals({Vector3::back()});
    // All four refused edits left the mesh as it was: six indices, four vertices, no normals.
    EXPECT_EQ(m.triangles().size(), 6u);
    EXPECT_EQ(m.vertexCount(), 4);
    EXPECT_TRUE(m.normals().empty());

    uint64_t v = m.version();
    m.RecalculateNormals();
    EXPECT_GT(m.version(), v);
    for (auto& n : m.normals()) ExpectNear(n, {0, 0, -1});
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.bounds().size(), Vector3::zero());
}

TEST(MeshTest, HoldersShareAMeshUntilOneAsksForItsOwn) {
    Engine engine;
    auto shared = Mesh::Create("floor");
    shared->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    shared->SetTriangles({0, 2, 1});
    auto* floor = GameObject::Create("floor")->AddComponent<MeshFilter>();
    auto* ceiling = GameObject::Create("ceiling")->AddComponent<MeshFilter>();
    floor->SetMesh(shared);
    ceiling->SetMesh(shared);
    EXPECT_EQ(floor->mesh(), ceiling->mesh()) << "a mesh given to a holder is its own, shared or not";

    auto* other = GameObject::Create("other")->AddComponent<MeshFilter>();
    other->SetSharedMesh(shared);
    auto own = other->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "floor Instance");
    // Writing to the instance must not reach the mesh it was copied from, whose tangents stay
    // empty.
    own->RecalculateTangents();
    EXPECT_TRUE(shared->tangents().empty());
    EXPECT_EQ(floor->sharedMesh(), shared);

    auto* copy = Instantiate(*floor->gameObject())->GetComponent<MeshFilter>();
    EXPECT_EQ(copy->sharedMesh(), shared) << "a clone shares the mesh";
}

TEST(MeshTest, PrimitivesShareTheirMeshAndMaterialAndRendererBoundsAreWorldBoxes) {
    Engine engine;
    GameObject* a = CreatePrimitive(PrimitiveType::Cube);
    GameObject* b = CreatePrimitive(PrimitiveType::Cube);
    EXPECT_EQ(a->name(), "Cube");
    EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh(), b->GetComponent<MeshFilter>()->sharedMesh());
    auto* r = a->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), b->GetComponent<MeshRenderer>()->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->name, "Default-Material");
    a->transform()->SetPosition({1, 2, 3});
    a->transform()->SetEulerAngles({0, 90, 0});
    a->transform()->SetLocalScale({2, 1, 1});
    ExpectNear(r->bounds().center, {1, 2, 3});
    // A quarter turn about y lays the doubled x side along z, so the world box is 1 by 1 by 2.
    ExpectNear(r->bounds().size(), {1, 1, 2});
}
