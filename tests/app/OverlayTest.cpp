/*
 * Drives the loading and error overlay of the login scene in a running app and checks what it
 * shows, what a reset clears and how its spinner turns. The fixture starts the app for each test,
 * waits for the login panel and keeps pointers to the overlay's object and its component. The
 * tests call that component directly and read the outcome back through UI paths. The spinner is
 * measured by stepping frames and comparing its angle from one frame to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/LoadingAndError.h"
#include "app/LoginScript.h"
#include "platform/core/Log.h"
#include "tests/support/AppFixture.h"

namespace {

// The overlay of the login scene, as the scene builds it.
class OverlayTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The setting is stored before StartApp, so it is already there when the app comes up.
        StoreSettings({{"Dil", "TR"}});
        StartApp();
        ASSERT_TRUE(WaitFor([] { return platform::GameObject::Find("LoginPanel") != nullptr; }));
        Context().RunFrames(2);
        object_ = platform::GameObject::Find("LoginPanel")->GetComponent<LoginScript>()->LoadingAndError.get();
        ASSERT_NE(object_, nullptr);
        overlay_ = object_->GetComponent<LoadingAndError>();
    }
    // A caller's way to show loading: the object first, then the panel.
    void ShowLoading() {
        object_->SetActive(true);
        overlay_->LoadingPanelActive();
    }
    float SpinnerAngle() const {
        return platform::UiDriver::Resolve("LoginPanel/LoadingAndError/Loading/LoadingSpinner")
            ->transform()
            ->localEulerAngles()
            .z;
    }
    // Frames for `seconds`; how often the spinner turned meanwhile, and by how much each time.
    int SpinnerSteps(double seconds) {
        int steps = 0;
        float last = SpinnerAngle();
        double end = Engine().time() + seconds;
        // The small margin keeps rounding in the engine's clock from adding one frame too many.
        while (Engine().time() + 1e-6 < end) {
            Context().RunFrames(1);
            float now = SpinnerAngle();
            // This counts frames in which the angle changed, so two steps within one frame would
            // count once and then fail the check below with 60 degrees.
            if (now != last) {
                ++steps;
                // The angle falls as the spinner turns, and adding 360 before the remainder covers
                // the wrap: 0 to 330 gives 0 - 330 + 360 = 30, and 330 to 300 gives 390, again 30.
                float turned = std::fmod(last - now + 360.f, 360.f);
                EXPECT_NEAR(turned, 30.f, 1e-3f);
            }
            last = now;
        }
        return steps;
    }

    platform::GameObject* object_ = nullptr;
    LoadingAndError* overlay_ = nullptr;
};

TEST_F(OverlayTest, PanelsShowTheirMessagesUntilDeActiveAll) {
    platform::LogCapture log;
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError"));
    overlay_->LoadingMessage = "Projeler yükleniyor";
    ShowLoading();
    Context().RunFrames(1);
    EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Loading"));
    EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Loading/LoadingMessage"), "Projeler yükleniyor");
    EXPECT_TRUE(log.HasLine("Script was started"));

    // An error shown over it without a reset: both panels are up.
    overlay_->ErrorMessage = "Bağlantı kurulamadı";
    overlay_->ErrorPanelActive();
    EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Loading"));
    EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Error"));
    EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"), "Bağlantı kurulamadı");
    EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorHeader"), "Uyarı");

    overlay_->DeActiveAll();
    EXPECT_FALSE(object_->activeSelf());
    // activeSelf reads the panel's own flag, so this proves that the panel itself was switched off
    // and not just the object above it.
    EXPECT_FALSE(platform::UiDriver::Resolve("LoginPanel/LoadingAndError/Loading")->activeSelf());
    EXPECT_FALSE(platform::UiDriver::Resolve("LoginPanel/LoadingAndError/Error")->activeSelf());
    EXPECT_EQ(overlay_->ErrorMessage, "");

    // The loading message outlives the reset; the error message does not.
    ShowLoading();
    EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Loading/LoadingMessage"), "Projeler yükleniyor");
    overlay_->DeActiveAll();
    object_->SetActive(true);
    overlay_->ErrorPanelActive();
    EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError/Error"));
    EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Error/ErrorMessage"), "");
}

TEST_F(OverlayTest, SpinnerStepsFourTimesASecondOnlyWhileShown) {
    EXPECT_EQ(SpinnerSteps(2), 0);
    ShowLoading();
    EXPECT_EQ(SpinnerSteps(1), 4);
    overlay_->DeActiveAll();
    EXPECT_EQ(SpinnerSteps(1), 0);
    // A full turn in three seconds.
    ShowLoading();
    float before = SpinnerAngle();
    // Three seconds at four steps a second make 12 steps, and 12 times 30 degrees is 360, which
    // brings the angle back to where it began.
    EXPECT_EQ(SpinnerSteps(3), 12);
    EXPECT_NEAR(std::fmod(SpinnerAngle() - before + 360.f, 360.f), 0.f, 1e-2f);
}

}  // namespace
