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
