// The login form as a screenshot shows it, compared pixel for pixel with the picture kept
// in tests/scenes/data/login-form.png. After an intended change to the form or to how
// captures draw, write a new picture with
//     MORVELA_WRITE_GOLDEN=1 build/tests/test_scenes --gtest_filter='LoginCaptureTest.*'
// look at it, and commit it. A failing run leaves what it drew next to the build as
// login-form.actual.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/ScreenCapture.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"
#include "tests/support/GoldenPicture.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/scenes/data/login-form.png";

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
    if (testsupport::CompareWithGolden(*shot, kGolden)) GTEST_SKIP() << "wrote " << kGolden;
}

}  // namespace
