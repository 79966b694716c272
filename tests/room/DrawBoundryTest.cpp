// The development aid that draws a mesh's bounds: its corners in the scene and the twelve
// edges of the box, shown on the screen only while lines are switched on.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "room/DrawBoundry.h"

using namespace platform;

namespace {

class DrawBoundryTest : public ::testing::Test {
protected:
    Engine engine;
    Camera* cam = nullptr;
    void SetUp() override {
        auto* g = GameObject::Create("Main Camera");
        cam = g->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 1);
    }
    std::vector<Color32> Render() {
        auto rt = RenderTexture::Create(64, 64);
        cam->targetTexture = rt;
        cam->Render();
        cam->targetTexture = nullptr;
        return rt->pixels32();
    }
    void NextFrame() { engine.Step(1.f / 60); }
};

// The bounds of a product's mesh in the scene, drawn as the twelve edges of its box.
TEST_F(DrawBoundryTest, TheBoundsOfAMeshAreItsBoxInTheScene) {
    GameObject* box = CreatePrimitive(PrimitiveType::Cube);
    box->transform()->SetPosition({1, 2, 3});
    box->transform()->SetLocalScale({2, 4, 6});
    auto* bounds = box->AddComponent<DrawBoundry>();
    bounds->CalcPositons();
    auto near = [](Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-4f; };
    EXPECT_TRUE(near(bounds->v3FrontTopLeft, {0, 4, 0}));
    EXPECT_TRUE(near(bounds->v3FrontBottomRight, {2, 0, 0}));
    EXPECT_TRUE(near(bounds->v3BackTopRight, {2, 4, 6}));
    EXPECT_TRUE(near(bounds->v3BackBottomLeft, {0, 0, 6}));
    EXPECT_EQ(bounds->color, Color(0, 1, 0, 1));
    NextFrame();
    NextFrame();
    EXPECT_EQ(Debug::lineCount(), 12) << "the frame's box; the one before has gone";

    // Shown, its edges frame the box on the screen in green.
    Debug::SetLinesShown(true);
    cam->transform()->SetPosition({1, 2, -20});
    const std::vector<Color32> picture = Render();
    int green = 0;
    for (const Color32& c : picture) green += c == Color32(0, 255, 0, 255);
    EXPECT_GT(green, 20);
}

}  // namespace
