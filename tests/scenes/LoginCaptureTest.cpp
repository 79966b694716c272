// The login form as a screenshot shows it, compared pixel for pixel with the picture kept
// in tests/scenes/data/login-form.png. After an intended change to the form or to how
// captures draw, write a new picture with
//     MORVELA_WRITE_GOLDEN=1 build/tests/test_scenes --gtest_filter='LoginCaptureTest.*'
// look at it, and commit it. A failing run leaves what it drew next to the build as
// login-form.actual.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/ScreenCapture.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/scenes/data/login-form.png";

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class LoginCaptureTest : public testsupport::AppFixture {};

TEST_F(LoginCaptureTest, TheFilledInFormMatchesItsPictureExactly) {
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    ASSERT_TRUE(WaitFor([] {
        Repository* store = Repository::Find();
        return store && store->hasStarted();
    }));
    // Turkish letters in the name; the password shows as stars.
    ASSERT_TRUE(Ui().Type("LoginPanel/LoginScreen/UserNameInput", "gökçe.ünlüağaç").ok);
    ASSERT_TRUE(Ui().Type("LoginPanel/LoginScreen/PasswordInput", "Gizli-42").ok);
    Context().RunFrames(2);

    auto shot = platform::ScreenCapture::CaptureScreenshotAsTexture();
    platform::Texture2D opaque(shot->width(), shot->height(), platform::TextureFormat::RGB24, false);
    opaque.SetPixels32(shot->GetPixels32());
    auto png = opaque.EncodeToPNG();

    if (std::getenv("MORVELA_WRITE_GOLDEN")) {
        std::filesystem::create_directories(kGolden.parent_path());
        WriteBytes(kGolden, png);
        GTEST_SKIP() << "wrote " << kGolden;
    }
    platform::Texture2D golden(2, 2);
    ASSERT_TRUE(golden.LoadImage(ReadBytes(kGolden))) << "no picture at " << kGolden;
    ASSERT_EQ(golden.width(), shot->width());
    ASSERT_EQ(golden.height(), shot->height());
    const auto& want = golden.pixels32();
    const auto& got = opaque.pixels32();
    size_t differing = 0, first = want.size();
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) {
            ++differing;
            if (first == want.size()) first = i;
        }
    if (differing) {
        auto actual = std::filesystem::path(MORVELA_BINARY_DIR) / "login-form.actual.png";
        WriteBytes(actual, png);
        const int w = shot->width();
        ADD_FAILURE() << differing << " pixels differ, the first at (" << first % w << ", " << first / w
                      << ") from the bottom left; this run's picture is " << actual;
    }
}

}  // namespace
