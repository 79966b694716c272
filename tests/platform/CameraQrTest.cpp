// The camera stand-in and the QR decoder, on pictures qrencode makes; turned, blurred
// and code-less pictures are derived from them here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptRunner.h"
#include "platform/device/Camera.h"
#include "platform/device/Device.h"
#include "tests/support/DevServerFixture.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Every pixel is set to opaque white, so what is drawn on top gets a light surround and a picture
// left as it is holds no code.
std::shared_ptr<Texture2D> White(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
    for (auto& p : t->mutablePixels32()) p = Color32(255, 255, 255, 255);
    return t;
}

// Turned about its centre onto a white picture large enough to hold it.
std::shared_ptr<Texture2D> Turned(const Texture2D& in, float degrees) {
    // The diagonal is the widest the picture can get at any angle, so no corner is cut off: a 174
    // by 174 picture gives ceil(246.07) = 247 pixels a side.
    const int size = static_cast<int>(std::ceil(std::hypot(in.width(), in.height())));
    auto out = White(size, size);
    const float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The loop walks the target and turns each of its pixels back into the source. Walking
            // the source instead would leave unwritten holes, since rounding can send two pixels
            // to one place.
            const float dx = x - size / 2.f, dy = y - size / 2.f;
            const int sx = static_cast<int>(std::lround(c * dx + s * dy + in.width() / 2.f));
            const int sy = static_cast<int>(std::lround(-s * dx + c * dy + in.height() / 2.f));
            // Target pixels that map outside the source keep the white from White(). The test is
            // also needed because rounding can give an index equal to the width or height.
            if (sx >= 0 && sy >= 0 && sx < in.width() && sy < in.height())
                out->mutablePixels32()[static_cast<size_t>(y) * size + x] =
                    in.pixels32()[static_cast<size_t>(sy) * in.width() + sx];
        }
    return out;
}

// A box blur of the radius.
std::shared_ptr<Texture2D> Blurred(const Texture2D& in, int r) {
    auto out = White(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            int sum = 0, n = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i) {
                    // Clamping repeats the edge pixels instead of leaving them out, so n is (2r +
                    // 1) squared everywhere, 25 for a radius of 2.
                    const int xx = std::clamp(x + i, 0, in.width() - 1), yy = std::clamp(y + j, 0, in.height() - 1);
                    // Red alone is averaged and then written to all three channels, which is
                    // enough for black and white pictures and makes the result grey.
                    sum += in.pixels32()[static_cast<size_t>(yy) * in.width() + xx].r;
                    ++n;
                }
            const auto v = static_cast<std::uint8_t>(sum / n);
            out->mutablePixels32()[static_cast<size_t>(y) * in.width() + x] = Color32(v, v, v, 255);
        }
    return out;
}

fs::path Save(const Texture2D& t, const fs::path& path) {
    const auto bytes = t.EncodeToPNG();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller gets a path to read from.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Members are destroyed in reverse order, so the engine goes first, while temp_ with its pictures
// still exists.
class CameraQrTest : public ::testing::Test {
protected:
    // A QR picture of the text made by qrencode.
    fs::path Qr(const std::string& text, const std::string& name) {
        const fs::path path = temp_.Path() / (name + ".png");
        // The single quotes keep the shell from splitting or expanding the path and the text,
        // which matters for the blank and the ? of "a b/ç?". Neither may contain a single quote
        // itself.
        const std::string command = "qrencode -s 6 -m 4 -o '" + path.string() + "' '" + text + "'";
        // This has to be an EXPECT: gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a path.
        EXPECT_EQ(std::system(command.c_str()), 0) << "qrencode is missing (tools/setup.sh installs it)";
        return path;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.f / 60);
    }

    testsupport::TempDir temp_;
    Engine engine;
};

TEST_F(CameraQrTest, DecodesPlainTurnedAndBlurredCodesAndNothingElse) {
    const fs::path plain = Qr("42", "plain");
    auto picture = Device::LoadPicture(plain, 0);
    // The cases below dereference the picture, so the test has to stop here if it did not load.
    ASSERT_TRUE(picture);
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> picture;
        std::string text;
    };
    // An empty text stands for "nothing decoded". The blur of radius 2 mixes 5 pixels, less than
    // the 6 of one QR module. Both code-less pictures are plain white: the last one is white
    // turned onto white and averaged, which only changes its size to 170 by 170.
    const Case cases[] = {
        {"plain", picture, "42"},
        {"turned a quarter", Turned(*picture, 90), "42"},
        {"turned 30 degrees", Turned(*picture, 30), "42"},
        {"blurred", Blurred(*picture, 2), "42"},
        {"no code", White(200, 160), ""},
        {"noise without a code", Blurred(*Turned(*White(120, 120), 10), 1), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QRCodeDecodeController::Decode(*c.picture), c.text) << c.name;
    // Texts beyond digits come through whole.
    EXPECT_EQ(QRCodeDecodeController::Decode(*Device::LoadPicture(Qr("a b/ç?", "text"), 0)), "a b/ç?");
}

TEST_F(CameraQrTest, TheDecoderReportsEachNewFrameWithACodeOnceWhileWorking) {
    const fs::path one = Qr("1", "one"), two = Qr("2", "two");
    const fs::path none = Save(*White(100, 100), temp_.Path() / "none.png");
    GameObject* g = GameObject::Create("QR");
    auto* decoder = g->AddComponent<QRCodeDecodeController>();
    std::vector<std::string> seen;
    decoder->AddScanFinished([&](const std::string& t) { seen.push_back(t); });
    // The returned number identifies this handler for RemoveHandler. Had the removal no effect,
    // "second 1" would show up in the list compared below.
    const int second = decoder->AddScanFinished([&](const std::string& t) { seen.push_back("second " + t); });
    decoder->RemoveHandler(second);

    // Frames wait for a camera that plays; nothing is read before the decoder works.
    Cameras::Current().QueueFrames({one});
    Step(3);
    EXPECT_TRUE(seen.empty());
    // The frame is still queued after three steps, so it is not lost while no camera plays.
    EXPECT_EQ(Cameras::Current().queuedFrames(), 1u);

    decoder->StartWork();
    // The camera is dereferenced on the next line, so a missing one must end the test here.
    ASSERT_TRUE(decoder->camera());
    EXPECT_EQ(decoder->camera()->deviceName(), "Back Camera");
    // The frame queued before StartWork is still first in line, so the order is one, none, one,
    // none, two. Ten steps are more than these five frames need, which shows that the last one is
    // not reported again while it stays in view.
    Cameras::Current().QueueFrames({none, one, none, two});
    Step(10);
    // "1" appears twice because it arrived in two separate frames. Reports go by frame, not by a
    // change of text, and the white frames add nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "1", "2"}));
    // The last frame stays without arriving anew.
    EXPECT_EQ(decoder->camera()->width(), Device::LoadPicture(two, 0)->width());

    decoder->StopWork();
    Cameras::Current().QueueFrames({one});
    Step(3);
    // After StopWork the count stays at 3 and the new frame stays in the queue, as it did before
    // the start.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Cameras::Current().queuedFrames(), 1u);
}

TEST_F(CameraQrTest, TheScriptCommandQueuesFramesAndRefusesMissingFiles) {
    const fs::path one = Qr("7", "seven");
    std::ostringstream out;
    ScriptRunner runner(engine, [this] { Step(); }, out);
    ::setenv("CAMERA_QR_TEST_DIR", temp_.Path().c_str(), 1);
    // One path goes through an environment variable and the other is written out. Both must
    // resolve to the same file and give one queued frame each.
    EXPECT_TRUE(runner.RunText("camera-frames $CAMERA_QR_TEST_DIR/seven.png " + one.string(), "c.script"))
        << runner.error();
    EXPECT_EQ(Cameras::Current().queuedFrames(), 2u);
    struct Case {
        std::string line, error;
    };
    // Each message begins with the script name and line, then the command. A file path is shown
    // with its variable unexpanded when that variable is not set.
    const Case cases[] = {
        {"camera-frames", "c.script:1: camera-frames: usage: camera-frames FILE..."},
        {"camera-frames " + (temp_.Path() / "missing.png").string(),
         "c.script:1: camera-frames " + (temp_.Path() / "missing.png").string() +
             ": no such file: " + (temp_.Path() / "missing.png").string()},
        {"camera-frames $CAMERA_QR_TEST_UNSET/x.png",
         "c.script:1: camera-frames $CAMERA_QR_TEST_UNSET/x.png: $CAMERA_QR_TEST_UNSET is not set"},
    };
    for (const auto& c : cases) {
        // A new runner for each line makes sure that error() comes from this line and not from an
        // earlier case.
        ScriptRunner r(engine, [this] { Step(); }, out);
        EXPECT_FALSE(r.RunText(c.line, "c.script"));
        EXPECT_EQ(r.error(), c.error);
    }
    // Still the two frames from the good command: a refused line queues nothing.
    EXPECT_EQ(Cameras::Current().queuedFrames(), 2u);
}

}  // namespace
