/*
 * Runs the sales tests' scenes against a devserver and gives them helpers that place products,
 * read the offer's lines and count requests. A test calls Start first, because the helpers that
 * step, click or type use engine_ and ui_, which Start makes. Input goes through ui_, frames
 * advance in Step, RunFor and Until, and results are read from the object tree or from the
 * server's recorded requests. Start also changes process-wide state such as the configuration,
 * stored settings, culture and connection pool, and TearDown restores or clears it so that it does
 * not reach the next test.
 */
#pragma once
// The offer editor in the designer or the offer screen against the devserver's demo seed
// (the demo catalog, its ERP prices and the demo salesperson logged in), driven through
// the UI driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/AppConfiguration.h"
#include "app/PackageTypes.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"
#include "products/ObjectProperties.h"
#include "sales/offer/OfferCards.h"
#include "sales/offer/OfferSystem.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/DevServerFixture.h"
#include "tests/support/EngineStepping.h"

namespace offertest {

inline constexpr testsupport::TestAccount kSalesperson{"satis@morvela.test", "Satis-Demo-2024", ""};
inline constexpr const char* kLines = "InGameUI/OfferPanel/OfferFormPanel/OfferedObjectsContent";

class OfferFixture : public testsupport::DevServerFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.seedFile = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/devserver/demo-seed.json";
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    // Loads the designer, or the offer screen with the offer switch on.
    void Start(bool offerScreen = false, const char* lang = "TR") {
        data_ = UseDataFolder();
        platform::StoredSettings::Instance().SetString("Dil", lang);
        // The culture stays Turkish whatever lang says, so an "EN" start changes the language
        // setting but not the number format.
        platform::Culture::SetCurrent("tr-TR");
        Assets::ModuleConfiguration::KIOSK_Mod = false;
        Assets::ModuleConfiguration::OFFER_Scene = offerScreen;
        Assets::MorvelaConfiguration::ARMode = false;
        // Kept before the install below replaces it; TearDown puts it back.
        saved_ = app::AppConfiguration::Current();
        app::AppConfiguration config = app::AppConfiguration::Defaults();
        // Points the Development backend at this test's own server, whose address is known only at
        // run time.
        config.backendPresets[static_cast<std::size_t>(ZAV::Integration::ZAV_URL::UrlType::Development)] =
            Server().BaseUrl();
        app::AppConfiguration::Install(config);
        ZAV::Integration::ZAVConnectionPool::ClearUser();
        ZAV::Integration::ZAVConnectionPool::AccessToken = LogIn(kSalesperson);
        app::RegisterPackageComponentTypes();
        Assets::MorvelaConfiguration::SetBaseUrl(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
        engine_ = std::make_unique<platform::Engine>();
        scenes::RegisterScenes(engine_->Scenes());
        ui_ = std::make_unique<platform::UiDriver>(*engine_);
        engine_->Scenes().LoadScene(offerScreen ? "OfferScene" : "Non_AR_Morvela");
        Step(3);
        // Drops the requests made by the login and the scene load, so that a test counts from its
        // own first action.
        Server().ClearRequests();
    }
    void TearDown() override {
        // The driver was built on *engine_, so it has to go before the engine.
        ui_.reset();
        engine_.reset();
        ZAV::Integration::ZAVConnectionPool::ClearUser();
        ZAV::Integration::ZAVConnectionPool::form.reset();
        Assets::ModuleConfiguration::OFFER_Scene = false;
        Assets::MorvelaConfiguration::Reset();
        if (engineStarted()) app::AppConfiguration::Install(saved_);
        platform::Culture::SetCurrent("");
        platform::StoredSettings::ReplaceInstance(nullptr);
        DevServerFixture::TearDown();
    }
    // True once Start has set data_. Without Start, saved_ is only default-constructed, and
    // installing it in TearDown would overwrite the real configuration.
    bool engineStarted() const { return !data_.empty(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step(1.f / 60);
    }
    void RunFor(double seconds) {
        // The small tolerance absorbs rounding in the summed frame times, which could otherwise
        // cost one frame more. RunFor(0.2) is about 12 frames of 1/60 s.
        double end = engine_->unscaledTime() + seconds;
        while (engine_->unscaledTime() + 1e-9 < end) engine_->Step(1.f / 60);
    }
    bool Until(const std::function<bool()>& pred) { return testsupport::StepUntil(*engine_, pred, 20000, 1.f / 60); }

    static OfferSystem* Offer() {
        // Looked up anew on each call, so the result follows a scene change; do not keep the
        // pointer across LoadScene.
        return platform::GameObject::Find("SCRIPTS")->GetComponent<OfferSystem>();
    }
    // A placed product: tagged "SceneObject", its record offered.
    static ObjectProperties* Place(const std::string& code, const std::string& name = "") {
        // The object is named by the code, while the record shows the name: Place("SHP-001",
        // "Sehpa") is found as "SHP-001" but displayed as "Sehpa". Without a name, the code serves
        // as both.
        platform::GameObject* g = platform::GameObject::Create(code);
        g->SetTag("SceneObject");
        auto* r = g->AddComponent<ObjectProperties>();
        r->kodu = code;
        r->objeninIsmi = name.empty() ? code : name;
        r->teklifeDahilEdilecekMi = true;
        return r;
    }
    static platform::GameObject* Line(const std::string& name) {
        platform::GameObject* g = platform::UiDriver::Resolve(std::string(kLines) + "/" + name);
        // A line already marked for destruction can still be found in the tree, so it is treated
        // as gone.
        return g && !g->IsDestroyRequested() ? g : nullptr;
    }
    static OfferSceneItem* Item(const std::string& name) {
        platform::GameObject* g = Line(name);
        return g ? g->GetComponent<OfferSceneItem>() : nullptr;
    }
    static std::string Text(const std::string& line, const std::string& child) {
        return offercards::TextOf(Line(line), child);
    }
    static std::string TextAt(const std::string& path) {
        std::string t;
        platform::UiDriver::TextOf(platform::UiDriver::Resolve(path), t);
        return t;
    }
    static bool Shows(const std::string& path) {
        // A hidden parent makes the object count as hidden. A path that resolves to nothing also
        // gives false, so a mistyped path passes an EXPECT_FALSE.
        platform::GameObject* g = platform::UiDriver::Resolve(path);
        return g && g->activeInHierarchy();
    }
    // Empty while the panel is hidden, even if the text object still holds an earlier message.
    std::string Message() { return Shows("InGameUI/SearchMessagePanel") ? TextAt("InGameUI/SearchMessagePanel/SearchMessage") : ""; }
    void TypeInto(const std::string& line, const std::string& field, const std::string& text) {
        auto r = ui_->Type(std::string(kLines) + "/" + line + "/" + field, text);
        // A refused value is put back at once; the callers check what the field holds.
        ASSERT_TRUE(r.ok || r.message.find("but the field holds") != std::string::npos) << r.message;
        Step(2);
    }
    // Opens the offer from the designer's info button and waits for that many lines.
    void OpenOffer(size_t lines) {
        // A failed ASSERT here leaves only this helper, not the test; a caller that must stop
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        auto r = ui_->Click("InGameUI/InfoTexturesInObjectButton");
        ASSERT_TRUE(r.ok) << r.message;
        // The count must match exactly, and no addition may be pending, since a late one could
        // still change the lines.
        ASSERT_TRUE(Until([&] { return Offer()->Lines().size() == lines && !Offer()->AddsPending(); }))
            << Offer()->Lines().size();
        Step(2);
    }
    size_t RequestsTo(const std::string& path) {
        size_t n = 0;
        // Paths are compared whole, so a trailing slash matters: "/api/customer/FindByEmail/" is
        // counted only when written with it.
        for (const auto& q : Server().Requests())
            if (q.path == path) ++n;
        return n;
    }
    // The requests made since the last clear, without the catalog's lists that may still be
    // coming in the background.
    std::vector<devserver::HttpRequest> BackendRequests() {
        std::vector<devserver::HttpRequest> out;
        // Left out only when both hold: the path lies under the package folder and ends in .txt.
        // Other files from that folder are kept.
        for (const auto& q : Server().Requests())
            if (q.path.find("/standartpaketler/") == std::string::npos || !q.path.ends_with(".txt")) out.push_back(q);
        return out;
    }
    // The catalog's lists may still come in after a test's own request: look for it by path.
    std::optional<devserver::HttpRequest> LastRequestTo(const std::string& path) {
        std::optional<devserver::HttpRequest> last;
        // Later matches overwrite earlier ones, so the last recorded request wins; with no match
        // the result stays empty.
        for (const auto& q : Server().Requests())
            if (q.path == path) last = q;
        return last;
    }

    std::filesystem::path data_;
    // Declared before ui_, so that even without TearDown the members' reverse destruction order
    // removes the driver first.
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::UiDriver> ui_;

private:
    app::AppConfiguration saved_;
};

}  // namespace offertest
