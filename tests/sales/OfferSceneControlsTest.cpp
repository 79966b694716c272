// The offer screen's controls as it opens: every shown button, toggle and slider of the
// screen is bound to something.
#include <gtest/gtest.h>

#include "tests/sales/OfferTestSupport.h"
#include "tests/support/ControlWalk.h"

namespace {

class OfferSceneControlsTest : public offertest::OfferFixture {};

}  // namespace

TEST_F(OfferSceneControlsTest, EveryShownControlOfTheOfferScreenIsBound) {
    Start(true);
    Step(2);
    int shown = 0;
    EXPECT_EQ(testsupport::UnboundControls(platform::GameObject::Find("InGameUI"), &shown), std::vector<std::string>{});
    EXPECT_GE(shown, 3);
}

// The offer screen is closed as the designer is: to the login screen, the offer switch off.
TEST_F(OfferSceneControlsTest, CloseButtonLeavesForTheLoginScreenWithTheOfferSwitchOff) {
    Start(true);
    Step(2);
    ASSERT_TRUE(Assets::ModuleConfiguration::OFFER_Scene);
    auto r = ui_->Click("InGameUI/CloseButton");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_TRUE(Until([&] { return engine_->ActiveScene().name() == "ZAVLoginScene"; }));
    EXPECT_FALSE(Assets::ModuleConfiguration::OFFER_Scene);
}
