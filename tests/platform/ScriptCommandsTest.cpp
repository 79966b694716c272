/*
 * Runs short scripts through a ScriptRunner and checks the loading, capture and picture comparison
 * commands by their result, printed output and exact error text. Run hands the runner a callback
 * that steps the engine one frame, so commands can wait for a scene to load. Three registered
 * scenes serve the tests: an empty one, one whose camera clears to red, and one that leaves for
 * scene 0 as soon as it starts. Files go to a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/ScriptRunner.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/DevServerFixture.h"

using namespace platform;

namespace {

// Goes straight on to scene 0 when it starts, as the language screen does with a stored language.
class GoesOn : public Component {
    PLATFORM_COMPONENT(GoesOn)
public:
    void Start() override { Engine::Current().Scenes().LoadScene(0); }
};

class ScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Scenes().Register(0, "Empty", [](Scene&) {});
        engine.Scenes().Register(1, "Studio", [](Scene&) {
            GameObject* camera = GameObject::Create("Main Camera");
            auto* c = camera->AddComponent<Camera>();
            c->clearFlags = CameraClearFlags::SolidColor;
            c->backgroundColor = Color(1, 0, 0, 1);
        });
        engine.Scenes().Register(2, "Splash", [](Scene&) { GameObject::Create("Splash")->AddComponent<GoesOn>(); });
    }
    // Runs the script under the name test.script, which shows up in error texts. The error is
    // replaced on each run, while the output collects over all runs of a test until it is cleared.
    bool Run(const std::string& script) {
        ScriptRunner runner(engine, [this] { engine.Step(1.f / 60); }, out);
        bool ok = runner.RunText(script, "test.script");
        error = runner.error();
        return ok;
    }
    Engine engine;
    testsupport::TempDir temp;
    std::ostringstream out;
    std::string error;
};

}  // namespace

TEST_F(ScriptCommandsTest, ASceneLoadsByNameAndTheScreenIsCapturedWhereTheEnvironmentSays) {
    ASSERT_EQ(setenv("MORVELA_TEST_OUT", temp.Path().c_str(), 1), 0);
    // Covers both spellings, $NAME and ${NAME}. The folder a does not exist yet, so the capture
    // has to make it.
    bool ok = Run("load-scene Studio\nscene\ncapture $MORVELA_TEST_OUT/a/b.png\ncapture ${MORVELA_TEST_OUT}/c.png\n");
    // Removed before the assertion, which would leave the test on failure with the variable still
    // set for later ones.
    unsetenv("MORVELA_TEST_OUT");
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(out.str(), "scene 1 Studio\ncapture " + (temp.Path() / "a/b.png").string() + "\ncapture " +
                             (temp.Path() / "c.png").string() + "\n");
    auto bytes = DataFolder::ReadBytes(temp.Path() / "a/b.png");
    ASSERT_TRUE(bytes);
    auto picture = image::Decode(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, Camera::screenWidth());
    // Studio's camera clears to opaque red and draws nothing else, so the first pixel shows that
    // the right scene was captured.
    EXPECT_EQ(picture->pixels[0], Color32(255, 0, 0, 255));
}

TEST_F(ScriptCommandsTest, BadCaptureAndSceneArgumentsFailTheirLine) {
    // Makes sure the variable is missing even if the surroundings of the test run define it.
    unsetenv("MORVELA_TEST_UNSET");
    struct Case {
        const char* script;
        const char* error;
    };
    // An error reads as script name, line number, the command as written, then the reason.
    const Case cases[] = {
        {"capture $MORVELA_TEST_UNSET/x.png", "test.script:1: capture $MORVELA_TEST_UNSET/x.png: $MORVELA_TEST_UNSET is not set"},
        {"capture ${OUT/x.png", "test.script:1: capture ${OUT/x.png: bad variable in '${OUT/x.png'"},
        {"capture", "test.script:1: capture: usage: capture FILE"},
        {"load-scene Nowhere", "test.script:1: load-scene Nowhere: no scene named 'Nowhere'"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(c.script));
        EXPECT_EQ(error, c.error);
    }
    // A folder that cannot be made.
    std::string blocked = (temp.Path() / "file").string();
    // A plain file now stands where the capture would need a folder.
    ASSERT_TRUE(DataFolder::WriteText(blocked, "x"));
    EXPECT_FALSE(Run("capture " + blocked + "/pic.png"));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(ScriptCommandsTest, ALoadThatAStartingSceneReplacesIsMadeAgain) {
    // One step makes Splash active, but its request for scene 0 is still to come. It then falls
    // into the script's own load and replaces it, so load-scene has to ask again until Studio is
    // active.
    engine.Scenes().LoadScene("Splash");
    engine.Step(1.f / 60);
    ASSERT_EQ(engine.ActiveScene().name(), "Splash");
    ASSERT_TRUE(Run("load-scene Studio\nscene\nload-scene Studio\nscene\n")) << error;
    EXPECT_EQ(out.str(), "scene 1 Studio\nscene 1 Studio\n");
}

TEST_F(ScriptCommandsTest, TwoPicturesOfAViewAreComparedPixelByPixel) {
    // Writes a picture of one colour whose first pixels, as many as asked, have a red value of 91
    // instead of 90: the smallest difference a channel can have.
    auto write = [&](const char* name, int w, int h, int changed) {
        std::vector<Color32> pixels(static_cast<size_t>(w) * h, Color32(90, 120, 200, 255));
        for (int i = 0; i < changed; ++i) pixels[static_cast<size_t>(i)] = Color32(91, 120, 200, 255);
        auto png = image::EncodePng(w, h, pixels, false);
        ASSERT_TRUE(DataFolder::WriteBytes(temp.Path() / name, png));
    };
    write("a.png", 40, 25, 0);     // 1000 pixels
    write("same.png", 40, 25, 0);
    write("one.png", 40, 25, 1);   // 0.1 %
    write("two.png", 40, 25, 2);   // 0.2 %
    write("small.png", 20, 25, 0);
    const std::string dir = temp.Path().string() + "/";
    struct Case {
        const char* other;
        // The rest of the command line: the allowed percentage, then optionally a rectangle as x,
        // y, width and height, then a tolerance in channel levels. The limit is inclusive, as 1
        // pixel of 1000 passes at 0.1. The rectangle "2 0 38 25" skips the two changed pixels and
        // leaves 38 * 25 = 950, while "30 0 20 25" is refused because 30 + 20 passes the width of
        // 40.
        const char* percent;
        bool ok;
        const char* printed;  // the count line, when the pictures were compared
    } cases[] = {
        {"same.png", "0", true, "0 of 1000 pixels differ"},
        {"one.png", "0.1", true, "1 of 1000 pixels differ"},
        {"two.png", "0.1", false, "2 of 1000 pixels differ"},
        {"two.png", "0.2", true, "2 of 1000 pixels differ"},
        {"small.png", "0.1", false, nullptr},
        {"missing.png", "0.1", false, nullptr},
        {"same.png", "-1", false, nullptr},
        // Only the rectangle counts: the changed pixels lie in the first row's first two.
        {"two.png", "0.1 2 0 38 25", true, "0 of 950 pixels differ"},
        {"two.png", "0.1 0 0 10 10", false, "2 of 100 pixels differ"},
        {"two.png", "0.1 30 0 20 25", false, nullptr},
        // With a tolerance a pixel counts only when a channel is further apart: these are one off.
        {"two.png", "0 0 0 10 10 1", true, "0 of 100 pixels differ by more than 1 levels"},
        {"two.png", "0 0 0 10 10 0", false, "2 of 100 pixels differ"},
        {"two.png", "0 0 0 10 10 256", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other) + " " + c.percent);
        // The stream keeps what earlier cases printed, and an old count line could otherwise
        // satisfy this case.
        out.str("");
        // Cases without a printed line fail before the pictures are compared: different sizes, a
        // missing file or an argument out of range.
        EXPECT_EQ(Run("compare-pictures " + dir + "a.png " + dir + c.other + " " + c.percent), c.ok) << error;
        if (c.printed) {
            EXPECT_NE(out.str().find(c.printed), std::string::npos) << out.str();
        }
    }
    // A failure says where the pictures differ: the changed pixels are the first row's first two.
    EXPECT_FALSE(Run("compare-pictures " + dir + "a.png " + dir + "two.png 0.1"));
    // The range runs from the first differing pixel at column 0 to the last at column 1, both in
    // row 0, and includes both ends.
    EXPECT_NE(error.find("2 pixels differ, more than 0.1 %, within 0,0 to 1,0"), std::string::npos) << error;
}
