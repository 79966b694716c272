#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "room/Appartment.h"

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr int kWallLayer = 10;

// A 4 m by 3 m room, 2.8 m high, at scale 1 under a root tagged "Scene": wall 0 runs
// 4 m along x at z = 1.5 and faces into the room. Wall products hang under the root.
class WallProductsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Culture::SetCurrent(platform::Culture::Invariant());
        root = GameObject::Create("StartScene");
        root->SetTag("Scene");
        GameObject* g = GameObject::Create("InAppartment");
        g->transform()->SetParent(root->transform(), false);
        shell = g->AddComponent<Appartment>();
        box = std::shared_ptr<GameObject>(GameObject::CreateDetached("Wall"));
        box->SetLayer(kWallLayer);
        box->AddComponent<platform::MeshFilter>()->SetSharedMesh(platform::Mesh::CreateCube());
        box->AddComponent<platform::MeshRenderer>();
        box->AddComponent<platform::BoxCollider>();
        shell->boxPrefab = box;
        shell->height = 2.8f;
        shell->SetWallSet(std::make_shared<CornerList>(
            CornerList{{-2, 0, 1.5f}, {2, 0, 1.5f}, {2, 0, -1.5f}, {-2, 0, -1.5f}}));
        // The walls-rebuilt event has gone out before any product starts.
        Step(3);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.f / 60);
    }

    // A product of the given size in metres; its start-up registers it and, unless told
    // otherwise, snaps it onto wall 0 through the shell's placing ray pointed there.
    OnWall* Product(Vector3 size, bool hole, bool fromBot, bool labels = true) {
        GameObject* g = GameObject::Create("Kapı");
        g->SetTag("SceneObject");
        g->SetLayer(8);
        auto* w = g->AddComponent<OnWall>();
        w->size = size;
        w->needHole = hole;
        w->fromBot = fromBot;
        w->wallLayer.value = 1 << kWallLayer;
        w->ObjectRepeatingMode = true;
        g->AddComponent<platform::BoxCollider>()->SetSize(size);
        if (labels)
            for (auto* label : {&w->distanceToLeft, &w->distanceToRight, &w->distanceToDown, &w->distanceToUp}) {
                GameObject* t = GameObject::Create("Label");
                t->transform()->SetParent(g->transform(), false);
                *label = t->AddComponent<platform::Text>();
            }
        g->transform()->SetParent(root->transform(), false);
        Step();
        return w;
    }

    // A horizontal ray straight at the point x along wall 0, at height y (metres above
    // the floor).
    platform::Ray ToWall0(float x, float y = 1.4f) {
        Vector3 from = WallsRoot()->TransformPoint({x, y - 1.4f, 0});
        Vector3 to = WallsRoot()->TransformPoint({x, y - 1.4f, 1.5f});
        return platform::Ray(from, to - from);
    }

    platform::Transform* WallsRoot() { return shell->wallsGO->transform(); }

    // The wall boxes under the walls root, left to right along wall 0 first.
    std::vector<GameObject*> Pieces() {
        std::vector<GameObject*> out;
        for (const auto& c : shell->wallsGO->children())
            if (!c->IsDestroyRequested() && c->name() == "0") out.push_back(c.get());
        std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
            auto pa = a->transform()->localPosition(), pb = b->transform()->localPosition();
            return pa.x != pb.x ? pa.x < pb.x : pa.y < pb.y;
        });
        return out;
    }

    platform::Engine engine;
    GameObject* root = nullptr;
    Appartment* shell = nullptr;
    std::shared_ptr<GameObject> box;
};

bool Near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) < eps; }

TEST_F(WallProductsTest, ADoorInTheMiddleCutsLeftRightAndAbovePieces) {
    OnWall* door = Product({1, 2, 0.05f}, true, true);
    door->Move(ToWall0(0));
    door->Placed();
    Step();
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 3u);
    struct Expect { float x, y, width, height; } expected[] = {
        {-1.25f, 0, 1.5f, 2.8f},  // the wall box, shrunk to the left part
        {0, 1.0f, 1, 0.8f},       // above the door: 0.8 m high, 1 m wide; none below
        {1.25f, 0, 1.5f, 2.8f},   // the new right part
    };
    for (size_t i = 0; i < 3; ++i) {
        auto p = pieces[i]->transform()->localPosition();
        auto s = pieces[i]->transform()->localScale();
        EXPECT_TRUE(Near(p.x, expected[i].x) && Near(p.y, expected[i].y)) << i << ": " << p.x << " " << p.y;
        EXPECT_TRUE(Near(s.x, expected[i].width) && Near(s.y, expected[i].height)) << i << ": " << s.x << " " << s.y;
    }
    EXPECT_FALSE(door->extraStaff[0]);
    EXPECT_TRUE(door->extraStaff[1]);
    // Bottom on the floor, 1.5 m to each end (the 5 cm margins are in the clamp, not here).
    EXPECT_EQ(door->d, 0);
    EXPECT_EQ(door->u, 80);
    EXPECT_EQ(door->l + door->r, 290);
    EXPECT_EQ(door->distanceToUp->text, "0.8m");
}

TEST_F(WallProductsTest, MovingAlongTheWallKeepsTheMarginAndShowsDistances) {
    struct Case { float aimX, aimY; bool fromBot; int l, r, d, u; const char* left; } cases[] = {
        {-1.9f, 1.4f, true, 0, 290, 0, 80, "0m"},       // past the left end: stops 5 cm short
        {1.9f, 1.4f, true, 290, 0, 0, 80, "2.9m"},      // past the right end
        {-1, 1.4f, true, 45, 245, 0, 80, "0.45m"},      // 1 m left of the middle
        {0, 2.7f, false, 145, 145, 80, 0, "1.45m"},     // aimed high: held below the ceiling
        {0, 0.9f, false, 145, 145, 0, 80, "1.45m"},     // a hanging one aimed low: on the floor
    };
    for (const auto& c : cases) {
        OnWall* door = Product({1, 2, 0.05f}, false, c.fromBot);
        door->Move(ToWall0(c.aimX, c.aimY));
        EXPECT_EQ(door->l, c.l) << c.aimX << " " << c.aimY;
        EXPECT_EQ(door->r, c.r) << c.aimX << " " << c.aimY;
        EXPECT_EQ(door->d, c.d) << c.aimX << " " << c.aimY;
        EXPECT_EQ(door->u, c.u) << c.aimX << " " << c.aimY;
        EXPECT_EQ(door->distanceToLeft->text, c.left);
        // It faces into the room, its middle on the wall's middle plane.
        Vector3 local = WallsRoot()->InverseTransformPoint(door->transform()->position());
        EXPECT_TRUE(Near(local.z, 1.5f));
        EXPECT_TRUE(Near(Vector3::Angle(door->transform()->forward(), {0, 0, 1}), 0));
        platform::Object::DestroyImmediate(door->gameObject());
    }
}

TEST_F(WallProductsTest, WithoutALabelADistanceKeepsItsOldValue) {
    OnWall* door = Product({1, 2, 0.05f}, false, true, false);
    door->l = 7;
    door->Move(ToWall0(0));
    EXPECT_EQ(door->l, 7);
}

TEST_F(WallProductsTest, PickingUpRejoinsAndDroppingElsewhereCutsAgain) {
    OnWall* door = Product({1, 2, 0.05f}, true, true);
    door->Move(ToWall0(0));
    door->Placed();
    Step();
    door->Taken();
    Step();
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(Near(pieces[0]->transform()->localScale().x, 4));
    EXPECT_TRUE(Near(pieces[0]->transform()->localScale().y, 2.8f));
    EXPECT_TRUE(Near(pieces[0]->transform()->localPosition().x, 0));
    EXPECT_TRUE(door->ObjectRepeatingMode);

    door->Move(ToWall0(-1.9f));
    door->Placed();
    Step();
    pieces = Pieces();
    ASSERT_EQ(pieces.size(), 3u);
    // 5 cm left of the door, the rest to its right.
    EXPECT_TRUE(Near(pieces[0]->transform()->localScale().x, 0.05f));
    EXPECT_TRUE(Near(pieces.back()->transform()->localScale().x, 2.95f));
}

TEST_F(WallProductsTest, TooWideForItsWallOrNoWallBehindRemovesIt) {
    // The 3 m side walls take a 3 m window no more.
    OnWall* window = Product({3, 1, 0.05f}, true, false);
    window->Move(platform::Ray(WallsRoot()->TransformPoint({0, 0, 0}), {1, 0, 0}));
    window->Placed();
    EXPECT_TRUE(window->gameObject()->IsDestroyRequested());

    OnWall* floating = Product({1, 1, 0.05f}, true, false);
    floating->transform()->SetPositionAndRotation({0, 1, 0}, platform::Quaternion::LookRotation({1, 0, 0}));
    floating->Placed();
    EXPECT_TRUE(floating->gameObject()->IsDestroyRequested());
}

TEST_F(WallProductsTest, ARebuiltRoomTakesItsOpeningsAgain) {
    OnWall* door = Product({1, 2, 0.05f}, true, true);
    door->Move(ToWall0(0));
    door->Placed();
    Step();
    // The room grows 1 m deeper: wall 0 moves out to z = 2.5.
    shell->SetWallSet(std::make_shared<CornerList>(
        CornerList{{-2, 0, 2.5f}, {2, 0, 2.5f}, {2, 0, -1.5f}, {-2, 0, -1.5f}}));
    Step(3);
    ASSERT_FALSE(door->gameObject()->IsDestroyRequested());
    EXPECT_EQ(Pieces().size(), 3u);
    Vector3 local = WallsRoot()->InverseTransformPoint(door->transform()->position());
    EXPECT_TRUE(Near(local.z, 2.5f)) << local.z;
}

TEST_F(WallProductsTest, ShowingAndCollidingSwitchTheRightParts) {
    OnWall* door = Product({1, 2, 0.05f}, false, true);
    GameObject* part = GameObject::Create("Kanat");
    part->transform()->SetParent(door->transform(), false);
    part->AddComponent<platform::MeshRenderer>();
    auto* partBox = part->AddComponent<platform::BoxCollider>();
    auto* own = door->GetComponent<platform::BoxCollider>();
    door->SetColliding(false);
    EXPECT_FALSE(partBox->enabled());
    EXPECT_TRUE(own->enabled());
    door->SetColliding(true);
    door->SetRendering(false);
    EXPECT_FALSE(part->GetComponent<platform::MeshRenderer>()->enabled());
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(partBox->enabled());
}

}  // namespace
