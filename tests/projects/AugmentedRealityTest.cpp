/*
 * Loads the AR scene in a real engine against a local server and checks what ends up under the
 * binding object, which lines are logged and which requests are made. The fixture points the
 * global download location at that server and collects log text; each scene load then gets a new
 * engine, which the tests step until a condition holds. Because downloads finish in no fixed
 * order, results are sorted or waited for rather than read in sequence. A separate test without
 * the fixture covers the list parser alone.
 */
#include <algorithm>
// Augmented-reality content of the AR designer against the devserver's demo content:
// "AR.txt" lists "ar_salon" (two "ARItem" assets) and "ar_tanitim" (one item whose main
// asset names a video).
#include <gtest/gtest.h>

#include "app/PackageTypes.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "projects/AugmentedReality.h"
#include "scenes/ARDesignScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/DevServerFixture.h"
#include "tests/support/EngineStepping.h"

using platform::GameObject;

namespace {

constexpr const char* kLocation = "/content/pre/Quarlin/furnitureapp_2018/";

class AugmentedRealityTest : public testsupport::DevServerFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        DevServerFixture::SetUp();
        data_ = UseDataFolder();
        app::RegisterPackageComponentTypes();
        Assets::MorvelaConfiguration::SetDownloadLocation(Url(kLocation));
        // Added before any engine exists, so lines from the scene's first steps are collected too.
        logSink_ = platform::Log::AddSink([this](const platform::LogLine& l) { log_.push_back(l.text); });
    }
    // The sink goes first because its lambda writes to this fixture's log_. The engine goes before
    // the download location and settings it ran with are reset, and before the server fixture is
    // torn down.
    void TearDown() override {
        platform::Log::RemoveSink(logSink_);
        engine_.reset();
        Assets::MorvelaConfiguration::Reset();
        platform::StoredSettings::ReplaceInstance(nullptr);
        DevServerFixture::TearDown();
    }
    void LoadArScene() {
        // Assigning alone would build the new engine while the old one still existed; the reset
        // keeps the two from overlapping.
        engine_.reset();
        engine_ = std::make_unique<platform::Engine>();
        scenes::RegisterScenes(engine_->Scenes());
        engine_->Scenes().LoadScene(scenes::kARDesignScene);
    }
    // Null until the scene has loaded.
    static AugmentedRealityExtension* Ar() {
        GameObject* g = GameObject::Find("SCRIPTS/AugmentedRealityPackage");
        return g ? g->GetComponent<AugmentedRealityExtension>() : nullptr;
    }
    // Sorted, with duplicates kept. An empty result can also mean that the scene has not loaded,
    // so callers expecting no items must check Ar() as well.
    static std::vector<std::string> Items() {
        std::vector<std::string> names;
        if (!Ar()) return names;
        for (const auto& child : Ar()->BindingObject->children()) names.push_back(child->name());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Until(const std::function<bool()>& p) { return testsupport::StepUntil(*engine_, p); }
    // Compares whole lines, not parts of them.
    bool Logged(const std::string& text) const { return std::find(log_.begin(), log_.end(), text) != log_.end(); }

    std::filesystem::path data_;
    std::unique_ptr<platform::Engine> engine_;
    std::vector<std::string> log_;
    int logSink_ = 0;
};

TEST(AugmentedRealityListTest, EntriesAreNameAndVersionAndReadingStopsWithoutADash) {
    using List = std::vector<std::pair<std::string, std::int32_t>>;
    struct Case {
        const char* text;
        List entries;
    };
    // An entry without a dash ends the reading, so "a-1,b,c-3" loses c as well. One with a dash
    // but no number is only skipped: "a-1,b-x,c-3" keeps c. Text after a second dash is ignored,
    // so "a-1-2048" gives version 1.
    const Case cases[] = {
        {"a-1,b-2,c-3", {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"a-1-2048,b-2\n", {{"a", 1}, {"b", 2}}},
        {"a-1,b,c-3", {{"a", 1}}},
        {"a-1,b-x,c-3", {{"a", 1}, {"c", 3}}},
        {"a-1,", {{"a", 1}}},
        {"", {}},
        // Taken verbatim: a blank after the comma belongs to the name.
        {"a-1, b-2", {{"a", 1}, {" b", 2}}},
    };
    for (const auto& c : cases) EXPECT_EQ(AugmentedRealityExtension::ParseList(c.text), c.entries) << c.text;
}

TEST_F(AugmentedRealityTest, EveryListedPackagePlacesItsItemsAndTheVideoItemGetsItsVideo) {
    // Slow packages show that both downloads run side by side.
    Server().ScriptFault(std::string(kLocation) + "standartpaketler/ar_salon.mpk", {.delayMs = 150});
    LoadArScene();
    ASSERT_TRUE(Until([&] { return Ar() && Ar()->runningPackages == 2; }));
    // Three names prove that Ar() is not null, so the size test must stay in front of the counter.
    ASSERT_TRUE(Until([&] { return Items().size() == 3 && Ar()->runningPackages == 0; }));
    EXPECT_EQ(Items(), (std::vector<std::string>{"SalonKutusu", "SalonKutusu", "TanitimPanosu"}));
    // The list is asked for with a single slash (the scene's translations may come first).
    const auto requests = Server().Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [&](const auto& r) { return r.path == std::string(kLocation) + "AR.txt"; }));
    for (const auto& r : requests) EXPECT_EQ(r.path.find("//"), std::string::npos) << r.path;
    EXPECT_TRUE(Logged("ARItem_Sol") && Logged("Isaret"));

    // The copies stand where their item assets stand, under the binding object.
    std::vector<float> xs;
    for (const auto& child : Ar()->BindingObject->children())
        if (child->name() == "SalonKutusu") xs.push_back(child->transform()->localPosition().x);
    // Sorting makes index 0 the left copy, whichever was placed first.
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], -1, 1e-4);
    EXPECT_NEAR(xs[1], 1, 1e-4);

    GameObject* panel = nullptr;
    for (const auto& child : Ar()->BindingObject->children())
        if (child->name() == "TanitimPanosu") panel = child.get();
    // The wait for the three items does not cover the video, which becomes the panel's child
    // later.
    ASSERT_TRUE(Until([&] { return panel->transform()->childCount() == 1; }));
    platform::Transform* video = panel->transform()->GetChild(0);
    EXPECT_EQ(video->gameObject()->name(), "ARVideo(Clone)");
    EXPECT_NEAR(video->eulerAngles().x, 90, 1e-3);
}

TEST_F(AugmentedRealityTest, FailedDownloadsLeaveALogLineAndTheRestGoesOn) {
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> items;
        bool video;
        const char* line;
    };
    // Each case breaks one address. Losing ar_salon removes both SalonKutusu copies but leaves the
    // other package's item and video; losing the video address leaves all three items, the panel
    // without a child.
    const Case cases[] = {
        {"list", std::string(kLocation) + "AR.txt", {}, false, nullptr},
        {"package", std::string(kLocation) + "standartpaketler/ar_salon.mpk", {"TanitimPanosu"}, true,
         "WWW download had an error:HTTP/1.1 500 Internal Server Error"},
        {"video", std::string(kLocation) + "ar/tanitim-video.txt", {"SalonKutusu", "SalonKutusu", "TanitimPanosu"},
         false, "Hata Alındı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logged searches everything collected, so a line from the previous case would otherwise
        // satisfy this one.
        log_.clear();
        Server().ScriptFault(c.path, {.status = 500, .body = "{}"});
        LoadArScene();
        // The list case expects no items, which is equally true before anything was asked for; a
        // recorded request shows that loading has begun.
        ASSERT_TRUE(Until([&] {
            return Ar() && !Server().Requests().empty() && Ar()->runningPackages == 0 && Items().size() == c.items.size();
        }));
        auto hasVideo = [&] {
            for (const auto& child : Ar()->BindingObject->children())
                if (child->name() == "TanitimPanosu" && child->transform()->childCount() == 1) return true;
            return false;
        };
        // Settled: the video item has its video, or the last download ended with its log line.
        if (c.video) {
            EXPECT_TRUE(Until(hasVideo));
        } else if (c.line) {
            EXPECT_TRUE(Until([&] { return Logged(c.line); }));
        } else {
            // With no video and no log line to wait for, 30 steps of 1/60 s give half a second of
            // engine time in which an unexpected item could still appear.
            for (int i = 0; i < 30; ++i) engine_->Step(1.f / 60);
        }
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(hasVideo(), c.video);
        if (c.line) {
            EXPECT_TRUE(Logged(c.line));
        }
        Server().ClearFaults();
        // Emptied so that the next case's wait for a first request is not met by this case's
        // requests.
        Server().ClearRequests();
    }
}

}  // namespace
