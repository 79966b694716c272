// The renderer's samples a pixel and its world-space lines: one sample unless asked, so
// pictures stay as they were; with n samples an edge pixel is a mix of k/n of its two
// sides; lines show only while switched on, hidden behind nearer surfaces.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"

using namespace platform;

namespace {

const Color32 kBackground(0, 0, 0, 255);
const Color32 kWhite(255, 255, 255, 255);

class SamplesAndLinesTest : public ::testing::Test {
protected:
    Engine engine;
    Camera* cam = nullptr;

    void SetUp() override {
        auto* g = GameObject::Create("Main Camera");
        cam = g->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = kBackground.ToColor();
    }
    void TearDown() override { Camera::SetScreenSize(1920, 1080); }

    // An unlit white cube turned a little, so its edges cross pixels at slants.
    GameObject* Cube(Vector3 pos) {
        GameObject* g = CreatePrimitive(PrimitiveType::Cube);
        g->transform()->SetPosition(pos);
        g->transform()->SetEulerAngles({0, 0, 17});
        auto m = Material::Create(Shader::Find("Unlit/ColorML"));
        m->SetColor(Color::white());
        g->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        return g;
    }
    std::vector<Color32> Render(int w = 64, int h = 64) {
        auto rt = RenderTexture::Create(w, h);
        cam->targetTexture = rt;
        cam->Render();
        cam->targetTexture = nullptr;
        return rt->pixels32();
    }
    void NextFrame() { engine.Step(1.f / 60); }
};

TEST_F(SamplesAndLinesTest, TheSampleCountTakesTheNearestAllowedValueBelow) {
    EXPECT_EQ(QualitySettings::antiAliasing(), 0) << "a new engine draws one sample a pixel";
    const std::pair<int, int> cases[] = {{2, 2}, {4, 4}, {8, 8}, {3, 2}, {7, 4}, {16, 8}, {1, 0}, {-4, 0}, {0, 0}};
    for (auto [asked, kept] : cases) {
        QualitySettings::SetAntiAliasing(asked);
        EXPECT_EQ(QualitySettings::antiAliasing(), kept) << asked;
    }
}

TEST_F(SamplesAndLinesTest, EdgePixelsMixTheirSidesInStepsOfOneSample) {
    Cube({0, 0, 3});
    const std::vector<Color32> single = Render();
    for (const Color32& c : single) ASSERT_TRUE(c == kWhite || c == kBackground) << "one sample: no mixed pixels";

    for (int n : {2, 4, 8}) {
        SCOPED_TRACE(n);
        QualitySettings::SetAntiAliasing(n);
        const std::vector<Color32> smooth = Render();
        std::set<int> levels;
        size_t mixed = 0, changed = 0;
        for (size_t i = 0; i < smooth.size(); ++i) {
            const Color32 c = smooth[i];
            ASSERT_TRUE(c.r == c.g && c.g == c.b) << "white over black stays grey";
            if (c != single[i]) ++changed;
            if (c.r != 0 && c.r != 255) {
                ++mixed;
                levels.insert(c.r);
                // k of n samples white: k * 255 / n, rounded.
                const int k = static_cast<int>(std::lround(c.r * n / 255.f));
                EXPECT_EQ(c.r, (k * 255 + n / 2) / n) << "pixel " << i;
            }
        }
        EXPECT_GT(mixed, 20u) << "the slanted edges are smoothed";
        EXPECT_LE(levels.size(), static_cast<size_t>(n - 1));
        EXPECT_LT(changed, smooth.size() / 4) << "inside and outside the cube nothing changes";
        // The centre and the corners keep their colours.
        EXPECT_EQ(smooth[32 * 64 + 32], kWhite);
        EXPECT_EQ(smooth[0], kBackground);
    }

    // A camera that refuses multisampling draws one sample whatever the setting.
    cam->allowMSAA = 0;
    EXPECT_EQ(Render(), single);
}

// The screen picture is smoothed too, and what a later camera draws over an earlier one
// keeps the earlier one's picture where it draws nothing.
TEST_F(SamplesAndLinesTest, TheScreenPictureIsSmoothedAcrossItsCameras) {
    Camera::SetScreenSize(64, 64);
    Cube({0, 0, 3});
    auto* over = GameObject::Create("Over")->AddComponent<Camera>();
    over->clearFlags = CameraClearFlags::Depth;
    over->depth = 1;
    over->cullingMask = 1 << 5;  // nothing on that layer
    const auto single = ScreenCapture::RenderScreen()->pixels32();
    QualitySettings::SetAntiAliasing(4);
    const auto smooth = ScreenCapture::RenderScreen()->pixels32();
    size_t mixed = 0;
    for (const Color32& c : smooth) mixed += c.r != 0 && c.r != 255;
    EXPECT_GT(mixed, 20u);
    EXPECT_EQ(smooth[32 * 64 + 32], single[32 * 64 + 32]);
}

TEST_F(SamplesAndLinesTest, LinesShowOnlyWhileSwitchedOnAndBehindNothingNearer) {
    const Color red(1, 0, 0, 1);
    const std::vector<Color32> empty = Render();
    // A horizontal line across the view, 5 units away.
    Debug::DrawLine({-3, 0, 5}, {3, 0, 5}, red);
    EXPECT_EQ(Render(), empty) << "lines are off by default";

    Debug::SetLinesShown(true);
    const std::vector<Color32> shown = Render();
    // One pixel wide, across the whole view, in one of the two rows about the middle.
    int row = -1, redPixels = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (shown[static_cast<size_t>(y) * 64 + x] == Color32(255, 0, 0, 255)) {
                ++redPixels;
                if (row < 0) row = y;
                EXPECT_EQ(y, row) << x;
            }
    EXPECT_EQ(redPixels, 64);
    ASSERT_TRUE(row == 31 || row == 32) << row;

    // A cube between the camera and the middle of the line hides that part.
    Cube({0, 0, 3});
    const std::vector<Color32> hidden = Render();
    EXPECT_EQ(hidden[row * 64 + 32], kWhite);
    EXPECT_EQ(hidden[row * 64 + 2], Color32(255, 0, 0, 255));

    // A line without a duration lasts its frame and the next.
    EXPECT_EQ(Debug::lineCount(), 1);
    NextFrame();
    EXPECT_EQ(Debug::lineCount(), 1);
    NextFrame();
    EXPECT_EQ(Debug::lineCount(), 0);
    EXPECT_EQ(Render()[row * 64 + 2], kBackground);
    Debug::DrawLine({-3, 0, 5}, {3, 0, 5}, red, 1.f);
    for (int i = 0; i < 30; ++i) NextFrame();
    EXPECT_EQ(Debug::lineCount(), 1) << "half a second of its second";
    for (int i = 0; i < 40; ++i) NextFrame();
    EXPECT_EQ(Debug::lineCount(), 0);
}

}  // namespace
