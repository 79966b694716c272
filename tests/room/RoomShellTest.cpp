/*
 * Checks how a list of floor-plan corners becomes a room with walls, a floor and a ceiling, and
 * what a rebuild keeps. The fixture puts a shell into a live engine with a wall template and two
 * flat surfaces; a test then passes corners to SetWallSet and reads the result from the children
 * of wallsGO, named by wall index. A rebuild brings another walls root, so walls must be looked up
 * again after it. Delayed effects, such as the rebuilt event and the removal of products, appear
 * after the engine has stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "products/ObjectProperties.h"
#include "room/Appartment.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// A shell at the origin with a unit-cube wall template, a floor and a ceiling laid on the
// walls root's x-z plane as the design scene lays them.
class RoomShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* g = GameObject::Create("InAppartment");
        shell = g->AddComponent<Appartment>();
        templateMaterial = platform::Material::Create(platform::Shader::Find("Standard"));
        templateMaterial->name = "Template";
        box = std::shared_ptr<GameObject>(GameObject::CreateDetached("Wall"));
        // A unit cube makes a wall's local scale equal to its size, which the length and height
        // checks depend on.
        box->AddComponent<platform::MeshFilter>()->SetSharedMesh(platform::Mesh::CreateCube());
        box->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(templateMaterial);
        box->AddComponent<ObjectProperties>();
        shell->boxPrefab = box;
        floor = Surface("floor", 1);
        ceiling = Surface("ceiling", -1);
        shell->floor = floor;
        shell->ceiling = ceiling;
    }

    GameObject* Surface(const char* name, float mirror) {
        GameObject* s = GameObject::Create(name);
        s->transform()->SetParent(shell->transform(), false);
        // The quarter turn about x lays the local x-y plane on the room's x-z plane: a mesh vertex
        // (4, 2, 0) comes to lie at (4, 0, 2), and a normal of (0, 0, -1) points up. A mirror of
        // -1 flips the ceiling's local z axis.
        s->transform()->SetLocalEulerAngles({90, 0, 0});
        s->transform()->SetLocalScale({1, 1, mirror});
        s->AddComponent<platform::MeshFilter>();
        s->AddComponent<platform::MeshRenderer>();
        return s;
    }

    static std::shared_ptr<CornerList> Corners(std::vector<Vector3> c) {
        return std::make_shared<CornerList>(std::move(c));
    }

    // Searches the current walls root, so a pointer taken before a rebuild still means the old
    // wall. Gives null when no wall has that index.
    GameObject* WallAt(int i) const {
        platform::Transform* t = shell->wallsGO->transform()->Find(std::to_string(i));
        return t ? t->gameObject() : nullptr;
    }

    // Declared first, so it is built before the other members and destroyed after them; the
    // fixture lets go of the template and its material while the engine still exists.
    platform::Engine engine;
    Appartment* shell = nullptr;
    std::shared_ptr<GameObject> box;
    std::shared_ptr<platform::Material> templateMaterial;
    GameObject* floor = nullptr;
    GameObject* ceiling = nullptr;
};

bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return (a - b).magnitude() < eps; }

// Even-odd test of a point against the corners' (x, z) polygon.
bool InsidePolygon(const CornerList& c, float x, float z) {
    // Counts the edges that a ray from the point toward +x crosses; an odd count means inside.
    // Starting j at the last corner includes the closing edge. The z comparison comes first
    // because it skips edges of constant z, which would divide by zero. For kRectangle, (0, 1.49)
    // crosses the edge at x = 2 but not the one at x = -2, so it is inside; (0, 1.51) crosses
    // none.
    bool inside = false;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
        if ((c[i].z > z) != (c[j].z > z) && x < (c[j].x - c[i].x) * (z - c[i].z) / (c[j].z - c[i].z) + c[i].x)
            inside = !inside;
    return inside;
}

const CornerList kRectangle = {{-2, 0, 1.5f}, {2, 0, 1.5f}, {2, 0, -1.5f}, {-2, 0, -1.5f}};
const CornerList kLShape = {{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {2, 0, 2}, {2, 0, 4}, {0, 0, 4}};

}  // namespace

// A wall per corner pair, named by index, at the wall's middle, as long as the wall and as
// high as the room, facing away from the room whichever way the outline runs; the walls
// root centres the corners over the shell with the box bottoms on its floor.
TEST_F(RoomShellTest, OutlinesBecomeOutwardFacingWallsInEitherWinding) {
    struct Case {
        const char* name;
        CornerList corners;
    };
    const Case cases[] = {
        {"rectangle", kRectangle},
        {"rectangle reversed", {kRectangle.rbegin(), kRectangle.rend()}},
        {"L", kLShape},
        {"L reversed", {kLShape.rbegin(), kLShape.rend()}},
        {"triangle", {{0, 0, 0}, {3, 0, 0}, {0, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell->SetWallSet(Corners(c.corners));
        const size_t n = c.corners.size();
        ASSERT_EQ(shell->wallsGO->children().size(), n);
        // The plain average of the corners, not the centre of the area: for the L it is (2, 0, 2),
        // while the area centres on (5/3, 0, 5/3). The root must then sit at (-2, 1.4, -2), 1.4
        // being half the height of 2.8.
        Vector3 mean;
        for (const Vector3& p : c.corners) mean += p;
        mean /= static_cast<float>(n);
        EXPECT_TRUE(Near(shell->wallsGO->transform()->localPosition(), {-mean.x, 1.4f, -mean.z}));
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            GameObject* wall = WallAt(static_cast<int>(i));
            ASSERT_NE(wall, nullptr);
            Vector3 a = c.corners[i], b = c.corners[(i + 1) % n];
            platform::Transform* t = wall->transform();
            EXPECT_TRUE(Near(t->localPosition(), (a + b) / 2)) << t->localPosition().ToString();
            EXPECT_TRUE(Near(t->localScale(), {(b - a).magnitude(), 2.8f, 1})) << t->localScale().ToString();
            Vector3 z = t->localRotation() * Vector3::forward();
            EXPECT_NEAR(z.y, 0, 1e-5);
            EXPECT_TRUE(Near(t->localRotation() * Vector3::up(), Vector3::up()));
            Vector3 x = t->localRotation() * Vector3::right();
            // The sign is left open because z is fixed to point outward: reversing the outline
            // reverses b - a but not the wall's x axis.
            EXPECT_NEAR(std::fabs(Vector3::Dot(x, (b - a).normalized())), 1, 1e-5) << "x runs along the wall";
            Vector3 out = t->localPosition() + z * 0.01f;
            EXPECT_FALSE(InsidePolygon(c.corners, out.x, out.z)) << "z axis " << z.ToString() << " points inside";
        }
        // Both surfaces must take the root's sideways shift as well, or their meshes, which use
        // the raw corner coordinates, would not lie under and over the walls.
        EXPECT_TRUE(Near(shell->wallsGO->transform()->InverseTransformPoint(floor->transform()->position()),
                         {0, -1.4f, 0}));
        EXPECT_TRUE(Near(shell->wallsGO->transform()->InverseTransformPoint(ceiling->transform()->position()),
                         {0, 1.4f, 0}));
        engine.Step(1.f / 60);
    }
}

// Uses figures written out by hand instead of the formulas of the test above. Wall 1 runs from (2,
// 0, 1.5) to (2, 0, -1.5), so its middle is (2, 0, 0) and its length 3.
TEST_F(RoomShellTest, TheRectangleOfTheFourCornersMatchesItsFigures) {
    shell->SetWallSet(Corners(kRectangle));
    const Vector3 positions[] = {{0, 0, 1.5f}, {2, 0, 0}, {0, 0, -1.5f}, {-2, 0, 0}};
    const float lengths[] = {4, 3, 4, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(WallAt(i)->transform()->localPosition(), positions[i]));
        EXPECT_FLOAT_EQ(WallAt(i)->transform()->localScale().x, lengths[i]);
    }
    EXPECT_TRUE(Near(shell->wallsGO->transform()->localPosition(), {0, 1.4f, 0}));
    EXPECT_TRUE(Near(floor->transform()->localPosition(), {0, 0, 0}));
    EXPECT_TRUE(Near(ceiling->transform()->localPosition(), {0, 2.8f, 0}));
}

TEST_F(RoomShellTest, FloorAndCeilingShareTheTriangulatedOutline) {
    shell->SetWallSet(Corners(kLShape));
    auto mesh = floor->GetComponent<platform::MeshFilter>()->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(ceiling->GetComponent<platform::MeshFilter>()->sharedMesh(), mesh);
    ASSERT_EQ(mesh->vertexCount(), 6);
    // Six corners give 6 - 2 = 4 triangles of three indices, also with an inward corner.
    EXPECT_EQ(mesh->triangles().size(), 4u * 3);
    for (int i = 0; i < 6; ++i) {
        // Corner x and z become mesh x and y, because the surface's own rotation lays the mesh
        // flat. The uv repeats these numbers, so one texture unit covers one unit of plan.
        EXPECT_EQ(mesh->vertices()[i], Vector3(kLShape[i].x, kLShape[i].z, 0));
        EXPECT_EQ(mesh->uv()[i], platform::Vector2(kLShape[i].x, kLShape[i].z));
        EXPECT_EQ(mesh->normals()[i], Vector3(0, 0, -1));
    }
    // The floor mesh, turned onto the floor, faces up; its new collider fits it.
    Vector3 up = floor->transform()->TransformDirection(mesh->normals()[0]);
    EXPECT_TRUE(Near(up, {0, 1, 0}));
    auto colliders = floor->GetComponents<platform::BoxCollider>();
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_TRUE(Near(colliders[0]->size(), {4, 4, 0}));
    shell->SetWallSet(Corners(kRectangle));
    // No frame passes between the two rebuilds, so a second collider must not show up even for the
    // rest of the current frame.
    EXPECT_EQ(floor->GetComponents<platform::BoxCollider>().size(), 1u);
}

TEST_F(RoomShellTest, FewerThanThreeCornersLeaveTheRoomAsItWas) {
    auto first = Corners(kRectangle);
    shell->SetWallSet(first);
    GameObject* root = shell->wallsGO.get();
    shell->SetWallSet(Corners({{0, 0, 0}, {1, 0, 0}}));
    shell->SetWallSet(nullptr);
    EXPECT_EQ(shell->wallSet(), first);
    EXPECT_EQ(shell->wallsGO.get(), root);
    // Nor does a rebuild run on a list that was put there some other way.
    shell->walls = Corners({{0, 0, 0}, {1, 0, 0}});
    shell->buildWalls();
    EXPECT_EQ(shell->wallsGO.get(), root);
    EXPECT_FALSE(root->IsDestroyRequested());
    shell->walls = first;
    // The shell keeps the very list it was given.
    first->push_back({9, 0, 9});
    // Five, because the push above went into the shared list: a caller that edits its list after
    // handing it over edits the shell's corners too.
    EXPECT_EQ(shell->wallSet()->size(), 5u);
}

// Pins the limit at which walls are turned round. The corner mean is (-2.25, 0, -0.25). Wall 2 has
// its middle at (-2.5, 0, 2) and the normal (-4, 0, -1) / sqrt(17), about 98 degrees from the way
// (-0.25, 0, 2.25); wall 3 comes to about 93. Two of four is half and not more, so no wall turns.
TEST_F(RoomShellTest, ExactlyHalfTheWallsLookingInwardTurnsNone) {
    // Walls 2 and 3 make more than 80 degrees with the way from the corner mean to them.
    const CornerList corners = {{-4, 0, -4}, {0, 0, -1}, {-3, 0, 4}, {-2, 0, 0}};
    shell->SetWallSet(Corners(corners));
    for (int i = 0; i < 4; ++i) {
        Vector3 d = corners[(i + 1) % 4] - corners[i];
        Vector3 z = WallAt(i)->transform()->localRotation() * Vector3::forward();
        EXPECT_TRUE(Near(z, Vector3(d.z, 0, -d.x) / d.magnitude())) << i;
    }
}

// A look is carried over by wall index and not by position, which is why wall 1 stays brick even
// when the outline changes to the L.
TEST_F(RoomShellTest, ARebuildKeepsEachWallIndexsLook) {
    shell->SetWallSet(Corners(kRectangle));
    auto brick = platform::Material::Create(platform::Shader::Find("Standard"));
    brick->name = "Brick";
    GameObject* wall = WallAt(1);
    wall->GetComponent<platform::Renderer>()->SetSharedMaterial(brick);
    auto* look = wall->AddComponent<MaterialChanged>();
    look->materialURL = "BRK-1";
    look->colorStringRed = "10";
    look->colorStringGreen = "20";
    look->colorStringBlue = "30";
    look->WallImageCode = std::vector<std::uint8_t>{1, 2, 3};
    engine.Step(1.f / 60);

    shell->SetWallSet(Corners(kRectangle));
    wall = WallAt(1);
    EXPECT_EQ(wall->GetComponent<platform::Renderer>()->sharedMaterial(), brick);
    auto* copied = wall->GetComponent<MaterialChanged>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->materialURL, std::optional<std::string>("BRK-1"));
    EXPECT_EQ(copied->colorStringRed, std::optional<std::string>("10"));
    EXPECT_EQ(copied->colorStringBlue, std::optional<std::string>("30"));
    EXPECT_EQ(copied->WallImageCode, (std::vector<std::uint8_t>{1, 2, 3}));
    // Wall 0 had no MaterialChanged before, yet gets one with no materialURL because its index
    // existed; the new indexes 4 and 5 further down get none.
    EXPECT_FALSE(WallAt(0)->GetComponent<MaterialChanged>()->materialURL.has_value());
    engine.Step(1.f / 60);

    // Indexes that did not exist before keep the template's look.
    shell->SetWallSet(Corners(kLShape));
    EXPECT_EQ(WallAt(1)->GetComponent<platform::Renderer>()->sharedMaterial(), brick);
    for (int i : {4, 5}) {
        EXPECT_EQ(WallAt(i)->GetComponent<platform::Renderer>()->sharedMaterial(), templateMaterial) << i;
        EXPECT_EQ(WallAt(i)->GetComponent<MaterialChanged>(), nullptr) << i;
    }
}

// Before any rebuild the looks come from the walls root found by name; "Yatak04" (the
// default colour name) is not copied.
TEST_F(RoomShellTest, AFirstRebuildTakesLooksFromAnExistingWallsRoot) {
    GameObject* oldRoot = GameObject::Create("Walls");
    oldRoot->transform()->SetParent(shell->transform(), false);
    auto oldLook = [&](const char* name, const char* colour) {
        GameObject* w = GameObject::Create(name);
        w->transform()->SetParent(oldRoot->transform(), false);
        auto m = platform::Material::Create(platform::Shader::Find("Standard"));
        m->name = colour;
        w->AddComponent<platform::MeshFilter>();
        w->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(m);
        w->AddComponent<ObjectProperties>()->rengi = colour;
        w->AddComponent<MaterialChanged>()->materialURL = colour;
        return m;
    };
    oldLook("0", "Yatak04");
    auto tiles = oldLook("1", "Tiles");
    shell->SetWallSet(Corners(kRectangle));
    // Wall 0 carried the default name, so it falls back to the template, while wall 1 takes over
    // material, rengi and materialURL.
    EXPECT_EQ(WallAt(0)->GetComponent<platform::Renderer>()->sharedMaterial(), templateMaterial);
    EXPECT_FALSE(WallAt(0)->GetComponent<ObjectProperties>()->rengi.has_value());
    EXPECT_EQ(WallAt(1)->GetComponent<platform::Renderer>()->sharedMaterial(), tiles);
    EXPECT_EQ(WallAt(1)->GetComponent<ObjectProperties>()->rengi, std::optional<std::string>("Tiles"));
    EXPECT_EQ(WallAt(1)->GetComponent<MaterialChanged>()->materialURL, std::optional<std::string>("Tiles"));
    EXPECT_TRUE(oldRoot->IsDestroyRequested());
}

TEST_F(RoomShellTest, TheWallsRebuiltEventComesOnePhysicsStepAfterEachRebuild) {
    int raised = 0;
    shell->onWallsRebuilded.Subscribe([&] { ++raised; });
    shell->SetWallSet(Corners(kRectangle));
    shell->SetWallSet(Corners(kLShape));
    EXPECT_EQ(raised, 0);
    long long step = engine.fixedStepCount();
    // Steps 5 ms at a time until the physics count moves. The check runs before each step, so the
    // events can only have come in the frame that advanced the count. Two rebuilds give two
    // events, not one merged event.
    while (engine.fixedStepCount() == step) {
        EXPECT_EQ(raised, 0);
        engine.Step(0.005f);
    }
    EXPECT_EQ(raised, 2);
    engine.StepFrames(10, 1.f / 60);
    EXPECT_EQ(raised, 2);
}

TEST_F(RoomShellTest, HeightTextsAndColourIndexesOutsideTheirRangeChangeNothing) {
    struct Case {
        const char* text;
        float height;
    };
    const Case heights[] = {{"", 2.8f}, {"x", 2.8f}, {"3", 3.f}, {"2.5", 2.5f}};
    for (const Case& c : heights) {
        // Restores the height for each text, so a refused one reads 2.8 and not what the case
        // before left. The last case leaves 2.5, which the null text below must keep.
        shell->height = 2.8f;
        shell->SetHeight(std::string(c.text));
        EXPECT_FLOAT_EQ(shell->height, c.height) << c.text;
    }
    shell->SetHeight(std::nullopt);
    EXPECT_FLOAT_EQ(shell->height, 2.5f);

    shell->SetWallSet(Corners(kRectangle));
    shell->SetHeight(std::string("3"));
    // SetHeight stores the number and no more; standing walls keep their 2.5 until the next
    // SetWallSet builds new ones at 3.
    EXPECT_FLOAT_EQ(WallAt(0)->transform()->localScale().y, 2.5f) << "no rebuild";
    engine.Step(1.f / 60);
    shell->SetWallSet(Corners(kRectangle));
    EXPECT_FLOAT_EQ(WallAt(0)->transform()->localScale().y, 3.f);

    shell->WallMaterial = platform::Material::Create(platform::Shader::Find("Standard"));
    shell->SetColor(1);
    for (int bad : {3, -1}) {
        shell->SetColor(bad);
        EXPECT_EQ(shell->curColor, 1);
        EXPECT_EQ(shell->WallMaterial->color(), platform::Color::red());
    }
}

TEST_F(RoomShellTest, ResetClearsTheWallsAndLaterTheWallProducts) {
    shell->SetWallSet(Corners(kRectangle));
    GameObject* oldRoot = shell->wallsGO.get();
    GameObject* door = GameObject::Create("Door");
    shell->AddOnWall(door->AddComponent<OnWall>());
    shell->Reset();
    EXPECT_TRUE(oldRoot->IsDestroyRequested());
    // Reset supplies an empty new root at once, so wallsGO is usable in the same frame, while the
    // old root is marked for destruction. The corner list is kept.
    EXPECT_NE(shell->wallsGO.get(), oldRoot);
    EXPECT_TRUE(shell->wallsGO->children().empty());
    EXPECT_TRUE(shell->onWalls.empty());
    EXPECT_EQ(shell->wallSet()->size(), 4u);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show. The
    // door leaves onWalls at once but still exists after 0.05 s and is gone by 0.2 s.
    platform::Ref<GameObject> doorRef(door);
    engine.Step(0.05f);
    EXPECT_TRUE(doorRef);
    engine.StepFrames(3, 0.05f);
    EXPECT_FALSE(doorRef);
}

TEST_F(RoomShellTest, WallProductsShowWhileTheyFaceTheCameraWithin120Degrees) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<platform::Camera>();
    camera->transform()->SetEulerAngles({30, 0, 0});  // looking down: only the flat direction counts
    auto product = [&](const char* name, float yaw) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetEulerAngles({0, yaw, 0});
        g->AddComponent<platform::MeshFilter>();
        auto* r = g->AddComponent<platform::MeshRenderer>();
        auto* wall = g->AddComponent<OnWall>();
        shell->AddOnWall(wall);
        return r;
    };
    // The camera's flat direction is +z, so a product's yaw is also its angle to it: 119.9 is just
    // inside the limit and 121 just outside.
    auto* shown = product("Shown", 119.9f);
    auto* hidden = product("Hidden", 121.f);
    engine.StepFrames(2, 1.f / 60);
    EXPECT_TRUE(shown->enabled());
    EXPECT_FALSE(hidden->enabled());

    // Moving single walls skips the pass and drops nobody.
    shell->GridMode = true;
    // At yaw 0 the product would qualify, so its staying hidden proves that the pass did not run.
    hidden->gameObject()->transform()->SetEulerAngles({0, 0, 0});
    engine.StepFrames(3, 1.f / 60);
    EXPECT_EQ(shell->onWalls.size(), 2u);
    EXPECT_FALSE(hidden->enabled());
    shell->GridMode = false;
    engine.Step(1.f / 60);
    EXPECT_TRUE(hidden->enabled());

    // Destroyed products leave the list, one a frame.
    platform::Object::Destroy(shown->gameObject());
    platform::Object::Destroy(hidden->gameObject());
    // Two frames remove just one entry, since one of them goes by before the destruction is
    // noticed; the third frame removes the other.
    engine.Step(1.f / 60);
    engine.Step(1.f / 60);
    EXPECT_EQ(shell->onWalls.size(), 1u);
    engine.Step(1.f / 60);
    EXPECT_TRUE(shell->onWalls.empty());
}

TEST_F(RoomShellTest, WithoutACameraPlacementRaysTakeTheDefault) {
    for (platform::Ray ray : {shell->findPlace(), shell->findPlace({3, 1, 2})}) {
        EXPECT_EQ(ray.origin, Vector3::zero());
        EXPECT_TRUE(Near(ray.direction, Vector3(1, 1, 1).normalized()));
    }
    // Assigns the list directly, which builds nothing, so the lookup itself has to make the walls
    // before it can find number 2.
    shell->walls = Corners(kRectangle);
    GameObject* wall = shell->GetWallByIndex(2);
    ASSERT_NE(wall, nullptr) << "the first lookup rebuilds";
    EXPECT_EQ(wall->name(), "2");
}
