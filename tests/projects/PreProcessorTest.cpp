/*
 * Starts the app against a test server and checks two jobs of one component: loading the next
 * scene behind a visible overlay, and fetching packages into the asset cache ahead of it. Each
 * test stores its settings, starts the app and waits for the store, whose object also carries the
 * component under test. The download tests then clear the server's request log, which leaves
 * start-up traffic out of the counts. Progress is read from the loading flag, the download counter
 * and the active scene's name.
 */
#include <gtest/gtest.h>

#include "app/LoadingAndError.h"
#include "app/PackageTypes.h"
#include "app/LoginScript.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "projects/PreProcessor.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"

namespace {

class PreProcessorTest : public testsupport::AppFixture {};

// Resets the overlay in its Update every frame, as another screen's routine may, and
// notes after the frame's routines have run whether the loading panel shows again.
class OverlayResetter : public platform::Component {
    PLATFORM_COMPONENT(OverlayResetter)
public:
    // Tested before each use, because the overlay belongs to the login scene, which goes away when
    // the load ends.
    platform::Ref<platform::GameObject> overlay;
    // Owned by the test. It has to be set before the first LateUpdate, which writes through it
    // without a check.
    std::vector<bool>* loadingShown = nullptr;
    void Update() override {
        // Hides the overlay in each frame, so a true noted in LateUpdate means that the load
        // showed it again within that same frame.
        if (auto* component = overlay ? overlay->GetComponent<LoadingAndError>() : nullptr) component->DeActiveAll();
    }
    void LateUpdate() override {
        auto* component = overlay ? overlay->GetComponent<LoadingAndError>() : nullptr;
        loadingShown->push_back(component && overlay->activeSelf() && component->Loading->activeSelf());
    }
};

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
        // Set here and read back below, which shows that the call puts LoadingMessage on the
        // panel.
        overlay->LoadingMessage = "Sahne yükleniyor";
        // Stands for a caller that put up its error first; the load may not replace it with the
        // loading panel.
        if (c.overlayUp) {
            login->LoadingAndError->SetActive(true);
            overlay->ErrorPanelActive();
        }
        auto* pre = Repository::Find()->GetComponent<PreProcessor>();
        pre->LoadLevelAsync("Non_AR_Morvela");

        // No frame has run since the call, so the flag and the overlay must be set within
        // LoadLevelAsync itself, not by a later step of its routine.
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
        // The same pointer after the scene change: the store's object outlives the login scene, so
        // pre could be read throughout the wait above.
        EXPECT_EQ(Repository::Find()->GetComponent<PreProcessor>(), pre);
        StopApp();
    }
}

// The resetter hides the overlay in Update, the load has to show it again, and LateUpdate notes
// the outcome. Showing it once at the call would leave false from the first frame on.
TEST_F(PreProcessorTest, TheOverlayComesBackInEveryFrameOfTheLoadInWhichItWasHidden) {
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    ASSERT_TRUE(WaitFor([] {
        Repository* store = Repository::Find();
        return store && store->hasStarted();
    }));
    auto* login = platform::GameObject::Find("LoginPanel")->GetComponent<LoginScript>();
    std::vector<bool> loadingShown;
    auto* resetter = platform::GameObject::Create("Resetter")->AddComponent<OverlayResetter>();
    resetter->overlay = login->LoadingAndError;
    resetter->loadingShown = &loadingShown;
    Context().RunFrames(1);  // the resetter starts
    // Drops the entry of the frame before the load, in which the overlay was rightly hidden and
    // false was noted.
    loadingShown.clear();

    auto* pre = Repository::Find()->GetComponent<PreProcessor>();
    pre->LoadLevelAsync("Non_AR_Morvela");
    ASSERT_TRUE(WaitFor([&] { return !pre->loading; }));
    EXPECT_EQ(Engine().ActiveScene().name(), "Non_AR_Morvela");
    // Every frame the load took, until the login scene (and the resetter) went.
    ASSERT_GE(loadingShown.size(), 2u);
    for (std::size_t i = 0; i < loadingShown.size(); ++i) EXPECT_TRUE(loadingShown[i]) << "frame " << i;
}

}  // namespace

namespace {

class PreProcessorDownloadTest : public testsupport::AppFixture {};

// Makes five calls, two of them without an address. The counter must rise to three and fall back
// to zero although not every package can be fetched.
TEST_F(PreProcessorDownloadTest, EachPackageIsCachedOnceAskedAndNothingStaysLoaded) {
    app::RegisterPackageComponentTypes();
    // A real package from the demo content, so one download succeeds and is loaded.
    const auto demo = std::filesystem::path(MORVELA_BINARY_DIR) / "content/pre/Quarlin/furnitureapp_2018" /
                      "standartpaketler/url/nesne/koltuk_01.mpk";
    const auto served = contentDir_ / "pre/Quarlin/furnitureapp_2018/standartpaketler/url/nesne/Kutu.mpk";
    std::filesystem::create_directories(served.parent_path());
    std::filesystem::copy_file(demo, served);
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    ASSERT_TRUE(WaitFor([] { return Repository::Find() && Repository::Find()->hasStarted(); }));
    // The store's catalog start-up has asked for its lists before the packages are counted.
    ASSERT_TRUE(WaitFor([] { return Repository::Find()->State().KatalogDownloadIsFinished; }));
    auto* pre = Repository::Find()->GetComponent<PreProcessor>();
    Server().ClearRequests();
    const std::string base = "/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/";
    struct Case {
        std::optional<std::string> address;
        DownloadType type;
        const char* path;  // nullptr: nothing is asked
    } cases[] = {
        {"Kutu", DownloadType::Object, "nesne/Kutu.mpk"},
        {"ceviz", DownloadType::Texture, "doku/ceviz.mpk"},
        {"", DownloadType::Texture, nullptr},
        {std::nullopt, DownloadType::Object, nullptr},
    };
    for (const auto& c : cases) pre->Download(c.address, c.type);
    // A name holding "http" is the whole address.
    pre->Download(Url("/content/elsewhere/Lamba.mpk"), DownloadType::Object);
    // Counted at the call, before a frame has run: the two rows with a path and the full address
    // make 3, the two rows without an address add nothing.
    EXPECT_EQ(pre->DownloadStackSize, 3);
    // Zero means that each download has ended, whether it succeeded or failed.
    ASSERT_TRUE(WaitFor([&] { return pre->DownloadStackSize == 0; }));
    for (const auto& c : cases)
        if (c.path) {
            // The type picks the folder, nesne for Object and doku for Texture, and the name gets
            // the ending .mpk.
            EXPECT_EQ(RequestsTo(base + c.path).size(), 1u) << c.path;
        }
    EXPECT_EQ(RequestsTo("/content/elsewhere/Lamba.mpk").size(), 1u);
    // Beyond the login scene's translation list, only the three packages were asked for.
    std::size_t asked = 0;
    for (const auto& r : Server().Requests())
        if (r.path.find("translation.txt") == std::string::npos) ++asked;
    EXPECT_EQ(asked, 3u);
    // Cached under version 1, and unloaded again.
    EXPECT_TRUE(platform::AssetCache::Get().IsCached(
        Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() + "Kutu.mpk", 1));
    // The file stays in the cache while the loaded package is let go, so both states are checked
    // apart.
    EXPECT_TRUE(platform::AssetCache::Get().LoadedPackages().empty());
}

}  // namespace

namespace {

class RoomPreDownloadTest : public testsupport::AppFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        std::filesystem::copy(std::filesystem::path(MORVELA_BINARY_DIR) / "content", o.contentDir,
                              std::filesystem::copy_options::recursive);
    }
};

TEST_F(RoomPreDownloadTest, ARoomIsCachedPackageByPackageThenTheDesignerLoads) {
    app::RegisterPackageComponentTypes();
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    ASSERT_TRUE(WaitFor([] { return Repository::Find() && Repository::Find()->hasStarted(); }));
    auto* pre = Repository::Find()->GetComponent<PreProcessor>();

    // Without a room nothing is asked and no scene is loaded.
    Server().ClearRequests();
    pre->DownloadAllRoomData(nullptr);
    // Gives a wrongly started scene load time to show itself before the scene's name is checked.
    RunFor(0.5);
    EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");

    auto room = std::make_shared<ZAV::Data::CustomerRoomDTO>();
    // Builds one product line. A null texture leaves TextureCode unset while an empty text is
    // stored as such, so the room below holds both forms of a line without a texture.
    auto line = [](const char* url, const char* texture) {
        ZAV::Data::DesignObjectDTO d;
        d.ProductUrl = url;
        if (texture) d.TextureCode = texture;
        return d;
    };
    ZAV::Data::RoomDesignDTO first, second;
    // A package the server does not have fails and the rest still comes.
    first.CustomerRoomProducts = {line("yok_01", nullptr), line("sehpa_01", "kadife_bordo")};
    first.FloorTextureCode = "ceviz";
    second.CustomerRoomProducts = {line("koltuk_01", "")};
    room->RoomDesigns = {first, second};
    // Walls hang on the room and not on a design, so the two designs lead to this one texture
    // twice.
    ZAV::Data::RoomWallDTO wall;
    wall.TextureCode = "boya_krem";
    room->CustomerRoomWalls = {wall};
    pre->DownloadAllRoomData(room);
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));
    const std::string base = "/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/";
    struct Case {
        const char* path;
        size_t requests;
    } cases[] = {
        {"nesne/yok_01.mpk", 1}, {"nesne/sehpa_01.mpk", 1},  {"doku/kadife_bordo.mpk", 1},
        {"doku/ceviz.mpk", 1},   {"nesne/koltuk_01.mpk", 1}, {"doku/boya_krem.mpk", 1},
    };
    // The wall texture is asked for once per design; the second time the cache has it.
    for (const auto& c : cases) EXPECT_EQ(RequestsTo(base + c.path).size(), c.requests) << c.path;
    // By the time the designer is up no download may be open, and the package checked next must be
    // unloaded again.
    EXPECT_EQ(pre->DownloadStackSize, 0);
    EXPECT_FALSE(platform::AssetCache::Get().FindLoaded(Url(base + "nesne/sehpa_01.mpk")));
}

// What earlier saves wrote, a texture code or a swatch-card code, is fetched as the package
// the store's texture tree names for it, as the design load reads it.
TEST_F(RoomPreDownloadTest, SavedTextureCodesOfEveryKindFetchTheirPackages) {
    app::RegisterPackageComponentTypes();
    StoreSettings({{"Dil", "TR"}});
    StartApp();
    // Waits for the catalogue and not just for the store's start, since the codes below are looked
    // up in the store's texture tree.
    ASSERT_TRUE(WaitFor([] { return Repository::Find() && Repository::Find()->State().KatalogDownloadIsFinished; }));
    auto* pre = Repository::Find()->GetComponent<PreProcessor>();
    Server().ClearRequests();
    auto room = std::make_shared<ZAV::Data::CustomerRoomDTO>();
    ZAV::Data::DesignObjectDTO sofa;
    sofa.ProductUrl = "koltuk_01";
    // A texture code in place of a package name. It leads to kadife_bordo, and the floor's KRT-300
    // below leads to ceviz.
    sofa.TextureCode = "KDF-BORDO";
    ZAV::Data::RoomDesignDTO design;
    design.CustomerRoomProducts = {sofa};
    design.FloorTextureCode = "KRT-300";
    room->RoomDesigns = {design};
    ZAV::Data::RoomWallDTO wall;
    // Already a package name, so it is fetched as it stands.
    wall.TextureCode = "boya_krem";
    room->CustomerRoomWalls = {wall};
    pre->DownloadAllRoomData(room);
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "Non_AR_Morvela"; }));
    const std::string base = "/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/doku/";
    for (const char* package : {"kadife_bordo", "ceviz", "boya_krem"})
        EXPECT_EQ(RequestsTo(base + package + ".mpk").size(), 1u) << package;
    // The saved code itself may not be used as a file name, not even as a first try.
    for (const char* code : {"KDF-BORDO", "KRT-300"}) EXPECT_TRUE(RequestsTo(base + code + ".mpk").empty()) << code;
}

}  // namespace
