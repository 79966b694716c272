/*
 * Starts the app, takes the component on RepoCanvas and checks how it answers device turns
 * injected by the tests. Each test turns the device, lets frames or seconds pass so the component
 * can react, then reads sprites or screen state back. One test follows the slideshow and the
 * backgrounds, the other the hold that an open panel puts on rotation.
 */
#include <gtest/gtest.h>

#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/ui/Image.h"
#include "projects/WebServiceWrapper.h"
#include "tests/support/HomeScreenFixture.h"

namespace {

using platform::ScreenOrientation;

class WebServiceWrapperTest : public testsupport::HomeScreenFixture {
protected:
    void SetUp() override {
        HomeScreenFixture::SetUp();
        // Stored before StartApp so that start-up already finds the setting.
        StoreSettings({{"Dil", "TR"}});
        StartApp();
        ASSERT_TRUE(WaitFor([] { return platform::GameObject::Find("RepoCanvas") != nullptr; }));
        Context().RunFrames(2);
        wrapper_ = platform::GameObject::Find("RepoCanvas")->GetComponent<WebServiceWrapper>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use wrapper_
        // without a null check.
        ASSERT_NE(wrapper_, nullptr);
    }
    std::shared_ptr<platform::Sprite> Slide() const {
        return wrapper_->MvlHomeScreen->GetComponent<platform::Image>()->sprite;
    }
    WebServiceWrapper* wrapper_ = nullptr;
};

TEST_F(WebServiceWrapperTest, TheHomeSlideshowFollowsTheOrientation) {
    ASSERT_EQ(wrapper_->PortraitSprites.size(), 3u);
    EXPECT_EQ(Slide(), wrapper_->LandscapeSprites[0]);
    ASSERT_TRUE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
    Context().RunFrames(1);
    // The first portrait picture at once, the login screen's background with it.
    EXPECT_EQ(Slide(), wrapper_->PortraitSprites[0]);
    EXPECT_EQ(wrapper_->LoginScreen->GetComponent<platform::Image>()->sprite, wrapper_->backgroundPortrait);
    EXPECT_EQ(wrapper_->DesignScreen->GetComponent<platform::Image>()->sprite, wrapper_->splashBackgroundPortrait);
    // 4.1 seconds cover one change and no second one: the three waits walk the portrait index from
    // 0 to 1, 1 to 2 and 2 back to 0.
    RunFor(4.1);
    EXPECT_EQ(Slide(), wrapper_->PortraitSprites[1]);
    RunFor(4.1);
    EXPECT_EQ(Slide(), wrapper_->PortraitSprites[2]);
    RunFor(4.1);
    EXPECT_EQ(Slide(), wrapper_->PortraitSprites[0]);
    // A turn puts up the first picture of the other list; the index runs on.
    ASSERT_TRUE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::LandscapeLeft));
    Context().RunFrames(1);
    EXPECT_EQ(Slide(), wrapper_->LandscapeSprites[0]);
    EXPECT_EQ(wrapper_->LoginScreen->GetComponent<platform::Image>()->sprite, wrapper_->backgroundLandscape);
    RunFor(4.1);
    EXPECT_EQ(Slide(), wrapper_->LandscapeSprites[1]);
}

TEST_F(WebServiceWrapperTest, WidePanelsHoldTheScreenInLandscape) {
    EXPECT_FALSE(platform::Screen::autorotateToPortraitUpsideDown());
    ASSERT_TRUE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
    for (const char* panel : {"OfferPanel", "AllProjectsPanel", "TaskPanel"}) {
        SCOPED_TRACE(panel);
        // Each round starts from portrait again, so the landscape reading below is the work of
        // this panel and not left over from the round before.
        ASSERT_TRUE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
        platform::GameObject* wide = platform::UiDriver::Resolve(std::string("RepoCanvas/") + panel);
        wide->SetActive(true);
        Context().RunFrames(1);
        EXPECT_EQ(platform::Screen::orientation(), ScreenOrientation::LandscapeLeft);
        // While the panel is open the turn is refused; the extra second shows that the hold
        // outlasts the first frame.
        EXPECT_FALSE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
        RunFor(1);
        EXPECT_EQ(platform::Screen::orientation(), ScreenOrientation::LandscapeLeft);
        wide->SetActive(false);
        Context().RunFrames(1);
        EXPECT_TRUE(platform::Screen::autorotateToPortrait());
        EXPECT_TRUE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::Portrait));
        EXPECT_FALSE(platform::InputInjector::SetDeviceOrientation(ScreenOrientation::PortraitUpsideDown));
    }
}

}  // namespace
