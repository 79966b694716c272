// The augmented-reality designer walked through the UI driver: every control the screen
// has, in its hidden panels too, has a row that presses it and checks what its operation
// changes on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/PackageTypes.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiDriver.h"
#include "products/CatalogProduct.h"
#include "products/ObjectProperties.h"
#include "scenes/ARDesignScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/ControlWalk.h"
#include "tests/support/DevServerFixture.h"
#include "tests/support/EngineStepping.h"

using platform::GameObject;
using platform::UiDriver;

namespace {

// Runs the AR design scene in a real engine against the development server, with the UI driver
// pressing its controls. Configuration, culture and stored settings are process-wide, so SetUp
// fills them before the scene loads and TearDown puts them back for the tests that follow.
class ARDesignerControlsTest : public testsupport::DevServerFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        DevServerFixture::SetUp();
        data_ = UseDataFolder();
        platform::StoredSettings::Instance().SetString("Dil", "TR");
        platform::Culture::SetCurrent("tr-TR");
        Assets::MorvelaConfiguration::ARMode = true;
        app::RegisterPackageComponentTypes();
        Assets::MorvelaConfiguration::SetBaseUrl(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
        engine_ = std::make_unique<platform::Engine>();
        scenes::RegisterScenes(engine_->Scenes());
        // The driver is built on a reference to the engine, so the engine must exist first and
        // outlive it.
        ui_ = std::make_unique<UiDriver>(*engine_);
        engine_->Scenes().LoadScene(scenes::kARDesignScene);
        Step(2);
    }
    void TearDown() override {
        // Driver before engine, the reverse of SetUp, and both before the configuration and
        // settings they ran with are reset.
        ui_.reset();
        engine_.reset();
        Assets::MorvelaConfiguration::Reset();
        platform::Culture::SetCurrent("");
        platform::StoredSettings::ReplaceInstance(nullptr);
        DevServerFixture::TearDown();
    }
    void Step(int frames = 1) {
        // Each frame advances a fixed sixtieth of a second, so Step(2) is about 33 ms of engine
        // time however fast the test runs.
        for (int i = 0; i < frames; ++i) engine_->Step(1.f / 60);
    }
    bool Until(const std::function<bool()>& pred) { return testsupport::StepUntil(*engine_, pred); }
    static bool Shows(const std::string& path) { return UiDriver::IsVisible(UiDriver::Resolve(path)); }
    // Gives an empty string when the driver writes no text, so a comparison with an expected
    // message then simply fails.
    static std::string TextOf(const std::string& path) {
        std::string t;
        UiDriver::TextOf(UiDriver::Resolve(path), t);
        return t;
    }

    std::filesystem::path data_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<UiDriver> ui_;
};

}  // namespace

TEST_F(ARDesignerControlsTest, EveryControlOfTheARScreenDoesItsOperation) {
    // Declared outside the rows because the download row's two lambdas share it by reference: the
    // first creates the card, the second inspects it after the press.
    GameObject* card = nullptr;
    struct Row {
        const char* control;  // below "InGameUI"
        const char* operation;
        std::function<void()> before;
        std::function<bool()> changed;
    };
    // The rows run in order on one screen and build on each other: a panel's close row needs the
    // open row before it.
    const std::vector<Row> rows = {
        {"HowToUseButton", "ARModeGUIHandler::OpenPanelHowToUse", nullptr, [] { return Shows("InGameUI/PanelHowToUse"); }},
        {"PanelHowToUse/CloseButton", "ARModeGUIHandler::ClosePanelHowToUse", nullptr,
         [] { return !Shows("InGameUI/PanelHowToUse"); }},
        {"MarkerDownloadButton", "ARModeGUIHandler::OpenMarkerDownload", nullptr,
         [] { return Shows("InGameUI/PanelMarkerDownload") && !Shows("InGameUI/PanelHowToUse"); }},
        {"PanelMarkerDownload/CloseButton", "ARModeGUIHandler::CloseMarkerDownload", nullptr,
         [] { return !Shows("InGameUI/PanelMarkerDownload"); }},
        // A product's download on a slow line, given up by the salesperson.
        {"LoadingPanel/CancelButton", "GUIScript::CancelDownloadPressed",
         [&] {
             // Throttled before the card is pressed, so the download is still running when the
             // loading panel's cancel button is clicked.
             Server().SetContentThrottle(400);
             Assets::HOQIntegration::DataModel::NodeObject e;
             e.ID = e.Name = "KLT-AR";
             e.ObjectURL = "koltuk_01";
             e.Version = 1;
             card = products::MakeProductCard(e, nullptr);
             products::PressProductCard(card);
             ASSERT_TRUE(Until([] { return Shows("InGameUI/LoadingPanel"); }));
         },
         [&] {
             // The outcome is kept rather than returned at once, so the throttle is lifted even if
             // the upload panel never appears.
             const bool given = Until([] { return Shows("InGameUI/UploadPanel"); });
             Server().SetContentThrottle(0);
             return given && !Shows("InGameUI/LoadingPanel") &&
                    TextOf("InGameUI/UploadPanel/UploadMessage") ==
                        "Internet bağlantınız yavaş olduğu için ürün indirilemedi." &&
                    card->GetComponent<ObjectProperties>()->objeninKendisi == nullptr;
         }},
    };

    // The walk: every control of the screen, shown or in a hidden panel, has its row.
    std::set<std::string> listed;
    for (const Row& r : rows) listed.insert(r.control);
    // Comparing whole sets catches both a control without a row and a row whose control is gone. A
    // mismatch is reported, but the walk still goes on.
    EXPECT_EQ(testsupport::ControlsUnder(GameObject::Find("InGameUI"), true), listed);

    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.control) + " -> " + r.operation);
        if (r.before) {
            // A failed ASSERT inside the lambda leaves only the lambda; this wrapper makes it end
            // the test too.
            ASSERT_NO_FATAL_FAILURE(r.before());
        }
        auto result = ui_->Click(std::string("InGameUI/") + r.control);
        // A failed click ends the walk, since later rows rely on the state this one leaves,
        // whereas a failed check below lets it continue.
        ASSERT_TRUE(result.ok) << result.message;
        Step(2);
        EXPECT_TRUE(r.changed());
    }
}
