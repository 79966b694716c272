#include <gtest/gtest.h>

#include "app/LoadingAndError.h"
#include "app/LoginScript.h"
#include "platform/core/Engine.h"
#include "projects/PreProcessor.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"

namespace {

class PreProcessorTest : public testsupport::AppFixture {};

TEST_F(PreProcessorTest, BackgroundLoadKeepsTheLoadingOverlayUpUntilTheSceneIsThere) {
    struct Case {
        const char* name;
        bool overlayUp;  // a caller's error already shows
        bool loadingShown;
    } cases[] = {
        {"overlay hidden", false, true},
        {"overlay up: left as it is", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreSettings({{"Dil", "TR"}});
        StartApp();
        ASSERT_TRUE(WaitFor([] {
            Repository* store = Repository::Find();
            return store && store->hasStarted();
        }));
        auto* login = platform::GameObject::Find("LoginPanel")->GetComponent<LoginScript>();
        auto* overlay = login->LoadingAndError->GetComponent<LoadingAndError>();
        overlay->LoadingMessage = "Sahne yükleniyor";
        if (c.overlayUp) {
            login->LoadingAndError->SetActive(true);
            overlay->ErrorPanelActive();
        }
        auto* pre = Repository::Find()->GetComponent<PreProcessor>();
        pre->LoadLevelAsync("Non_AR_Morvela");

        EXPECT_TRUE(pre->loading);
        EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError"));
        EXPECT_EQ(IsVisible("LoginPanel/LoadingAndError/Loading"), c.loadingShown);
        if (c.loadingShown) {
            EXPECT_EQ(TextAt("LoginPanel/LoadingAndError/Loading/LoadingMessage"), "Sahne yükleniyor");
        }
        Context().RunFrames(1);
        EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
        EXPECT_TRUE(IsVisible("LoginPanel/LoadingAndError"));

        ASSERT_TRUE(WaitFor([&] { return !pre->loading; }));
        EXPECT_EQ(Engine().ActiveScene().name(), "Non_AR_Morvela");
        EXPECT_EQ(Repository::Find()->GetComponent<PreProcessor>(), pre);
        StopApp();
    }
}

}  // namespace
