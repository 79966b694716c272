// Showcases through the home screen and the designer against the devserver's test seed
// (showcase 1 "Salon Vitrini" with a preview, showcase 2 "Yatak Odası Vitrini") and the
// demo content's packages: the list, opening from a card and from a QR code, save as
// showcase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PackageTypes.h"
#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/GUIScript.h"
#include "platform/device/Camera.h"
#include "platform/device/Device.h"
#include "platform/input/Screen.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Image.h"
#include "projects/Showcases.h"
#include "room/Appartment.h"
#include "surfaces/DirectoryHandler.h"
#include "tests/support/HomeScreenFixture.h"

namespace fs = std::filesystem;
using testsupport::kStaff;

namespace {

// Runs the showcase paths from login to the furnished room against the devserver. Clicks and
// camera frames go in, and results are read from the repository state, the scene and the requests
// the server received. Each test logs in first, most then open the list or the QR panel, and
// WaitForShowCase tells when the room and its products are in place. A scripted fault stands until
// ClearFaults, and ClearRequests sets the point from which requests are counted, so each belongs
// right before the step it is meant for.
constexpr const char* kCards = "RepoCanvas/SceneShowCasePanel/SceneItemContent";
constexpr const char* kListLoading = "RepoCanvas/SceneShowCasePanel/LoadingPanel";
constexpr const char* kQrLoading = "QRCodeCanvas/LoadingPanel";

class ShowcaseTest : public testsupport::HomeScreenFixture {
protected:
    // The packages served to the app come from the content folder in the build tree.
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = fs::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        HomeScreenFixture::SetUp();
        // The products opened here come out of packages with components such as ObjectProperties
        // on them, so the types are registered before a test opens one.
        app::RegisterPackageComponentTypes();
    }

    // The language is stored before the login, and the same one is used for logging in. The
    // catalog choice follows the login; a test that needs another choice overwrites it after this
    // call.
    void LogInWithCatalog(const char* lang = "TR") {
        StoreSettings({{"Dil", lang}});
        ASSERT_NO_FATAL_FAILURE(LogInAs(kStaff, lang));
        platform::StoredSettings::Instance().SetInt("katalogAktiveEdildiMi", 1);
    }
    // Waits for the cards and then for the loading overlay to go, so the next press meets a
    // finished list.
    void OpenList(size_t cards) {
        ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/ShowCaseButton").ok);
        ASSERT_TRUE(WaitForCards(kCards, cards));
        ASSERT_TRUE(WaitFor([&] { return !IsVisible(kListLoading); }));
    }
    // The builder is a component on the store's object, so it is null as long as there is no
    // store.
    static ShowCaseBuilder* Builder() {
        Repository* store = Repository::Find();
        return store ? store->GetComponent<ShowCaseBuilder>() : nullptr;
    }
    // Found by its path in the designer's scene. Null therefore also tells that the designer is
    // not open yet, and the waits below use it that way.
    static Appartment* Shell() {
        platform::GameObject* g = platform::GameObject::Find("SceneObjects/StartScene/Room/InAppartment");
        return g ? g->GetComponent<Appartment>() : nullptr;
    }
    // Three things must hold in the same frame: the right showcase was built, exactly the given
    // number of products is placed, and the room has corners. A surplus product makes the wait
    // fail just as a lacking one does.
    bool WaitForShowCase(int id, int products) {
        return WaitFor([&] {
            ShowCaseBuilder* b = Builder();
            return b && b->builtScene == id && b->placedProducts == products && Shell() &&
                   !Shell()->wallSet()->empty();
        });
    }
    // Needs the qrencode program on the path. The text is put between single quotes for the shell,
    // so it must not contain one. The counter gives each code its own file, which keeps a picture
    // already queued for the camera from being overwritten.
    fs::path Qr(const std::string& text) {
        const fs::path path = temp_.Path() / ("qr-" + std::to_string(qrCount_++) + ".png");
        const std::string command = "qrencode -s 6 -m 4 -o '" + path.string() + "' '" + text + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return path;
    }
    void OpenQrPanel() {
        ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/QRProjectButton").ok);
        ASSERT_TRUE(WaitFor([&] { return IsVisible("QRCodeCanvas/QRTitle"); }));
    }
    int qrCount_ = 0;
};

TEST_F(ShowcaseTest, TheListShowsTheNewestFirstWithPreviewsFetchedOneAtATime) {
    ASSERT_NO_FATAL_FAILURE(LogInWithCatalog());
    // Showcase 1's preview picture, slow enough to see that the next card waits for it.
    platform::Texture2D red(4, 4);
    for (auto& p : red.mutablePixels32()) p = platform::Color32(200, 0, 0, 255);
    const auto png = red.EncodeToPNG();
    // PNG keeps colours exactly, so a red value of 200 on the card proves that it shows this
    // picture and no placeholder.
    Server().ScriptFault("/previews/1.png",
                         {.delayMs = 200, .status = 200, .body = std::string(png.begin(), png.end()), .contentType = "image/png"});
    ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/ShowCaseButton").ok);
    EXPECT_TRUE(IsVisible(kListLoading));
    EXPECT_EQ(TextAt(kListLoading + std::string("/LoadingText")), "Vitrin Sahneleri yükleniyor.");
    ASSERT_TRUE(WaitForCards(kCards, 2));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(kListLoading); }));

    // The reply lists 1 then 2; the cards go 2 then 1.
    EXPECT_EQ(Texts(kCards, "Title"), (std::vector<std::string>{"Yatak Odası Vitrini", "Salon Vitrini"}));
    EXPECT_EQ(Texts(kCards, "RoomType"), (std::vector<std::string>{"Yatak Odasi", "Salon"}));
    EXPECT_EQ(Texts(kCards, "SceneType"), (std::vector<std::string>{"1", "1"}));
    auto cards = Cards(kCards);
    EXPECT_FLOAT_EQ(cards[0]->transform()->localScale().x, 0.93f);
    auto* shown = cards[1]->transform()->Find("BackGround")->gameObject()->GetComponent<platform::Image>();
    ASSERT_TRUE(shown->sprite && shown->sprite->texture());
    EXPECT_EQ(shown->sprite->texture()->pixels32()[0].r, 200);
    // Showcase 2 has no preview, and its card must stay without a sprite instead of borrowing its
    // neighbour's.
    EXPECT_FALSE(cards[0]->transform()->Find("BackGround")->gameObject()->GetComponent<platform::Image>()->sprite);

    auto list = RequestsTo("/api/scene/GetShowCaseList");
    ASSERT_EQ(list.size(), 1u);
    auto headers = testsupport::OwnHeaders(list[0]);
    // The list is asked for without a bearer header, as is a showcase opened from its card; only
    // the QR path sends one.
    EXPECT_FALSE(headers.contains("Authorization"));
    EXPECT_EQ(headers["Method"], "GET");
    EXPECT_EQ(RequestsTo("/previews/1.png").size(), 1u);

    // Opening the panel again builds the list anew.
    ASSERT_TRUE(Ui().Click("RepoCanvas/SceneShowCasePanel/CloseButton").ok);
    ASSERT_NO_FATAL_FAILURE(OpenList(2));
    // Cards left over from the first opening would make this four.
    EXPECT_EQ(Cards(kCards).size(), 2u);
}

TEST_F(ShowcaseTest, AFailedListHidesTheOverlayWithAMessage) {
    struct Case {
        const char* lang;
        devserver::Fault fault;
        const char* message;
    };
    // Three ways to fail with one outcome: an error status, a lost connection, and a good status
    // whose result is null. The last row also shows that German falls back to the English message.
    const Case cases[] = {
        {"TR", {.status = 500, .body = "{}"}, "Vitrinler yüklenemedi"},
        {"EN", {.drop = true}, "Showcases could not be loaded"},
        {"DE", {.status = 200, .body = R"({"StatusCode":200,"Result":null})"}, "Showcases could not be loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        ASSERT_NO_FATAL_FAILURE(LogInWithCatalog(c.lang));
        Server().ScriptFault("/api/scene/GetShowCaseList", c.fault);
        ASSERT_TRUE(Ui().Click("RepoCanvas/MvlHomePanel/ShowCaseButton").ok);
        ASSERT_TRUE(WaitFor([&] { return TextAt(kListLoading + std::string("/LoadingText")) == c.message; }));
        // The overlay stays up to carry the message, and is gone once the 1.1 seconds below have
        // passed.
        EXPECT_TRUE(IsVisible(kListLoading));
        RunFor(1.1);
        EXPECT_FALSE(IsVisible(kListLoading));
        EXPECT_TRUE(Cards(kCards).empty());
        // The fault would otherwise still answer in the next round.
        Server().ClearFaults();
    }
}

TEST_F(ShowcaseTest, ACardOpensItsShowcaseInTheDesignerWithRoomTexturesAndProducts) {
    ASSERT_NO_FATAL_FAILURE(LogInWithCatalog());
    ASSERT_NO_FATAL_FAILURE(OpenList(2));
    // Forgets the login and list traffic, so the count of one below covers the opening alone.
    Server().ClearRequests();
    platform::GameObject* card = Cards(kCards)[1];
    // A second tap while the showcase opens is ignored (if its reply is not in already, the
    // card still shows and takes the tap).
    platform::Ref<platform::GameObject> held(card);
    ASSERT_NO_FATAL_FAILURE(Press(card, "BackGround"));
    Context().RunFrames(1);
    if (held && platform::UiDriver::IsVisible(held->transform()->Find("BackGround")->gameObject())) {
        // Corners 0 and 2 lie opposite each other, so their mean is the middle of the picture.
        auto corners = platform::GetRectTransform(held->transform()->Find("BackGround")->gameObject())->GetWorldCorners();
        EXPECT_TRUE(Ui().Press({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2}).ok);
    }
    ASSERT_TRUE(WaitForShowCase(1, 2));
    auto opened = RequestsTo("/api/scene/get/1");
    // Two taps, one request.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(testsupport::OwnHeaders(opened[0]).contains("Authorization"));

    RepositoryState& s = State();
    ASSERT_TRUE(s.SelectedScene);
    EXPECT_EQ(s.SelectedScene->Title, "Salon Vitrini");
    // The three flags tell the designer what it was opened for; only the showcase one may be set.
    EXPECT_TRUE(s.ShowCase);
    EXPECT_FALSE(s.Proposal);
    EXPECT_FALSE(s.Project);
    // The design and the project are blank records with Id 0, and the room's wall list is present
    // but empty: the corners checked below come from the showcase, not from the selected room.
    EXPECT_EQ(s.SelectedDesign->Id, 0);
    EXPECT_EQ(s.SelectedProject->Id, 0);
    ASSERT_TRUE(s.SelectedRoom->CustomerRoomWalls);
    EXPECT_TRUE(s.SelectedRoom->CustomerRoomWalls->empty());

    // The room in the scene's corner order, the products at their places.
    const auto& corners = *Shell()->wallSet();
    // Stops here if the count is off, since the corners are then read by index.
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[1].x, 4.f, 1e-4);
    EXPECT_NEAR(corners[2].z, 3.f, 1e-4);
    EXPECT_FALSE(IsVisible("InGameUI/SketchAppartment"));
    const auto& products = *s.SelectedScene->SceneProducts;
    ASSERT_TRUE(products[0].SceneInstance && products[1].SceneInstance);
    EXPECT_EQ(products[0].SceneInstance->name(), "Koltuk");
    EXPECT_EQ(products[0].SceneInstance->transform()->parent()->gameObject()->name(), "StartScene");
    EXPECT_NEAR(products[0].SceneInstance->transform()->position().z, 12.5f, 1e-3);
    EXPECT_NEAR(products[0].SceneInstance->transform()->localScale().x, 5.f, 1e-4);
    // The type text holds the product's id, as the builder writes it for products that do not hang
    // on a wall.
    EXPECT_EQ(products[0].SceneInstance->GetComponent<ObjectProperties>()->turu, "101");
    // The catalog's record, not the one in the package, with the catalog's fabric list.
    ASSERT_EQ(products[0].SceneInstance->GetComponents<ObjectProperties>().size(), 1u);
    EXPECT_EQ(products[0].SceneInstance->GetComponent<ObjectProperties>()->objeyeAitKumaslar,
              (std::vector<std::string>{"KRT-100", "KRT-200"}));
    // The wall, floor and part textures were fetched.
    const std::string textures = "/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/doku/";
    // The textures may be asked for after the products are already placed, hence a wait and not a
    // plain check.
    EXPECT_TRUE(WaitFor([&] {
        return !RequestsTo(textures + "boya_mavi.mpk").empty() && !RequestsTo(textures + "parke_mese.mpk").empty() &&
               !RequestsTo(textures + "kadife_lacivert.mpk").empty();
    }));
    // "Yatak04" and empty codes ask for nothing.
    EXPECT_TRUE(RequestsTo(textures + "Yatak04.mpk").empty());
}

// The catalog choice picks the catalog's cards; a showcase's own products come whichever
// catalog is active, none chosen yet or a numbered one.
TEST_F(ShowcaseTest, TheShowcasesProductsComeWhicheverCatalogIsActive) {
    // 0 stands for no catalog chosen, 2 for a numbered one other than the 1 that LogInWithCatalog
    // stores.
    for (int choice : {0, 2}) {
        SCOPED_TRACE(choice);
        ASSERT_NO_FATAL_FAILURE(LogInWithCatalog());
        platform::StoredSettings::Instance().SetInt("katalogAktiveEdildiMi", choice);
        ASSERT_NO_FATAL_FAILURE(OpenList(2));
        // The newest comes first, so card 0 is showcase 2.
        ASSERT_NO_FATAL_FAILURE(Press(Cards(kCards)[0], "BackGround"));
        ASSERT_TRUE(WaitForShowCase(2, 2));
        // One more second shows that the count stays at two and no late product is added.
        RunFor(1);
        EXPECT_EQ(Builder()->placedProducts, 2);
        // Six corners tell this room from showcase 1, which has four.
        EXPECT_EQ(Shell()->wallSet()->size(), 6u);
    }
}

// A showcase opened while the catalog is still being read waits for it: its products take
// the catalog's records, so none is fetched or placed before the catalog is complete.
TEST_F(ShowcaseTest, AShowcaseOpenedBeforeTheCatalogIsCompleteWaitsForIt) {
    ASSERT_NO_FATAL_FAILURE(LogInWithCatalog());
    ASSERT_NO_FATAL_FAILURE(OpenList(2));
    // The catalog read again from the start, as a fresh store does: not complete until its
    // start-up has read every list.
    RepositoryState& s = State();
    s.KatalogDownloadIsFinished = false;
    // The flag alone would not do: the tree is emptied as well, so no record read earlier can be
    // found in it.
    s.MorvelaObjectLibraryTree = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
    Server().ClearRequests();
    ASSERT_NO_FATAL_FAILURE(Press(Cards(kCards)[1], "BackGround"));
    // Waits until the showcase is read and the designer is open. From then on only the catalog
    // holds the products back.
    ASSERT_TRUE(WaitFor([&] { return s.SelectedScene && s.SelectedScene->Id == 1 && Shell() != nullptr; }));
    // Two seconds in which products could wrongly arrive; neither a placed one nor a request for a
    // product package may turn up.
    RunFor(2);
    EXPECT_EQ(Builder()->placedProducts, 0);
    for (const auto& request : Server().Requests())
        EXPECT_EQ(request.path.find("/url/nesne/"), std::string::npos) << request.path;

    // Starts the catalog reading again. Its end must release the waiting products without another
    // tap.
    Repository::Find()->DownloadCategories();
    ASSERT_TRUE(WaitForShowCase(1, 2));
    EXPECT_TRUE(s.KatalogDownloadIsFinished);
    // Placed with the catalog's record and its fabric list.
    const auto& products = *s.SelectedScene->SceneProducts;
    ASSERT_TRUE(products[0].SceneInstance);
    ASSERT_EQ(products[0].SceneInstance->GetComponents<ObjectProperties>().size(), 1u);
    EXPECT_EQ(products[0].SceneInstance->GetComponent<ObjectProperties>()->objeyeAitKumaslar,
              (std::vector<std::string>{"KRT-100", "KRT-200"}));
}

TEST_F(ShowcaseTest, AShowcaseThatCannotBeReadChangesNothingAndSaysSo) {
    struct Case {
        const char* name;
        devserver::Fault fault;
    };
    // The failures lie at different depths: no usable reply, a reply without a result, text that
    // is not JSON, a wall lacking its PositionY, and text that cannot be read as a number. All
    // must end in the same message and leave the state alone.
    const Case cases[] = {
        {"not found", {.status = 404, .body = R"({"StatusCode":404,"Result":null})"}},
        {"connection dropped", {.drop = true}},
        {"null result", {.status = 200, .body = R"({"StatusCode":200,"Result":null})"}},
        {"not json", {.status = 200, .body = "<html>", .contentType = "text/html"}},
        {"half a showcase", {.status = 200, .body = R"({"Result":{"Id":2,"SceneWalls":[{"PositionX":1,"PositionZ":2}]}})"}},
        {"text for a number", {.status = 200, .body = R"({"Result":{"Id":"zwei"}})"}},
    };
    ASSERT_NO_FATAL_FAILURE(LogInWithCatalog());
    // Opened once for all cases, so each round also shows that the card takes a tap again after
    // the failure before it.
    ASSERT_NO_FATAL_FAILURE(OpenList(2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server().ScriptFault("/api/scene/get/2", c.fault);
        ASSERT_NO_FATAL_FAILURE(Press(Cards(kCards)[0], "BackGround"));
        ASSERT_TRUE(WaitFor([&] { return TextAt(kListLoading + std::string("/LoadingText")) == "Sahne bulunamadı."; }));
        RunFor(1.1);
        EXPECT_FALSE(IsVisible(kListLoading));
        EXPECT_FALSE(State().ShowCase);
        EXPECT_FALSE(State().SelectedScene);
        // The app is still in the scene it logged in with; a failed read must not open the
        // designer.
        EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
        Server().ClearFaults();
    }
}

TEST_F(ShowcaseTest, AScannedCodeOpensItsShowcaseWithTheBearerHeader) {
    ASSERT_NO_FATAL_FAILURE(LogInWithCatalog("EN"));
    ASSERT_NO_FATAL_FAILURE(OpenQrPanel());
    // The reader holds the screen in landscape-left while it is open.
    platform::Screen::SetOrientation(platform::ScreenOrientation::Portrait);
    platform::Screen::SetAutorotateToPortrait(true);
    Context().RunFrames(2);
    EXPECT_EQ(platform::Screen::requestedOrientation(), platform::ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(platform::Screen::autorotateToPortrait());
    EXPECT_FALSE(platform::Screen::autorotateToLandscapeRight());
    EXPECT_TRUE(platform::Screen::autorotateToLandscapeLeft());

    // A picture without a code first: nothing is asked.
    platform::Texture2D blank(120, 120);
    for (auto& p : blank.mutablePixels32()) p = platform::Color32(255, 255, 255, 255);
    const auto bytes = blank.EncodeToPNG();
    const fs::path none = temp_.Write("blank.png", std::string(bytes.begin(), bytes.end()));
    platform::Cameras::Current().QueueFrames({none});
    Context().RunFrames(3);
    EXPECT_TRUE(RequestsTo("/api/scene/get/2").empty());
    // Two codes in a row start one request; the second is ignored while it runs.
    platform::Cameras::Current().QueueFrames({Qr("2"), Qr("1")});
    EXPECT_TRUE(WaitFor([&] { return IsVisible(kQrLoading); }));
    EXPECT_EQ(TextAt(kQrLoading + std::string("/LoadingText")), "Loading scene.");
    ASSERT_TRUE(WaitForShowCase(2, 2));
    EXPECT_TRUE(RequestsTo("/api/scene/get/1").empty());
    auto opened = RequestsTo("/api/scene/get/2");
    ASSERT_EQ(opened.size(), 1u);
    // Compared with the token the connection pool holds, not with a fixed text, because the login
    // supplies it.
    EXPECT_EQ(testsupport::OwnHeaders(opened[0])["Authorization"], "Bearer " + ZAV::Integration::ZAVConnectionPool::AccessToken);
    EXPECT_TRUE(State().ShowCase);
    EXPECT_FALSE(State().Project);
    EXPECT_EQ(State().SelectedScene->Id, 2);
}

TEST_F(ShowcaseTest, AnUnknownCodeShowsTheFailureForASecondAndALaterScanTriesAgain) {
    struct Case {
        const char* lang;
        const char* text;
        const char* path;
        const char* message;
    };
    // The scanned text goes into the path as it is, number or not, but escaped: the space becomes
    // %20 and the slash %2F, so the slash cannot split the path.
    const Case cases[] = {
        {"TR", "99", "/api/scene/get/99", "Sahne bulunamadı."},
        {"EN", "a b/c", "/api/scene/get/a%20b%2Fc", "Loading scene failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Logs in anew each round, because the previous one ended inside the designer.
        ASSERT_NO_FATAL_FAILURE(LogInWithCatalog(c.lang));
        ASSERT_NO_FATAL_FAILURE(OpenQrPanel());
        platform::Cameras::Current().QueueFrames({Qr(c.text)});
        ASSERT_TRUE(WaitFor([&] { return TextAt(kQrLoading + std::string("/LoadingText")) == c.message; }));
        bool sent = false;
        // The paths are compared in their escaped form, so a bare slash or space would not match.
        for (const auto& r : Server().Requests())
            if (r.path == c.path) sent = true;
        EXPECT_TRUE(sent);
        RunFor(1.1);
        EXPECT_FALSE(IsVisible(kQrLoading));
        EXPECT_TRUE(IsVisible("QRCodeCanvas/QRTitle"));
        EXPECT_FALSE(State().ShowCase);
        // The reader is idle again.
        platform::Cameras::Current().QueueFrames({Qr("1")});
        // Only a reader that was released after the failure can start this second request.
        ASSERT_TRUE(WaitForShowCase(1, 2));
    }
}

TEST_F(ShowcaseTest, SaveAsShowcaseChecksEveryStepAndShowsTheOutcome) {
    // The field created tells whether the create request goes out, not whether it succeeds: in the
    // refused case it is sent and the outcome is still a failure. An id of 0 for the room or the
    // design means it was never saved, and then no request may be sent.
    struct Case {
        const char* name;
        std::int32_t roomId, designId;
        bool photo;
        std::optional<devserver::Fault> createFault;
        const char* panel;
        bool created;
        bool photoSent;
    };
    const Case cases[] = {
        {"without a photo", 10, 100, false, {}, "Kaydetme Başarılı", true, false},
        {"with a photo", 10, 100, true, {}, "Kaydetme Başarılı", true, true},
        {"room never saved", 0, 100, true, {}, "Kaydetme Başarısız", false, false},
        {"design never saved", 10, 0, false, {}, "Kaydetme Başarısız", false, false},
        {"showcase refused", 10, 100, false, devserver::Fault{.status = 404, .body = R"({"Result":null})"},
         "Kaydetme Başarısız", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LogInWithCatalog());
        State().SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
        State().SelectedRoom->Id = c.roomId;
        State().SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
        State().SelectedDesign->Id = c.designId;
        State().SelectedProject = std::make_shared<ZAV::Data::ProjectVM>();
        State().SelectedProject->Id = 1;
        // Entering the designer must clear this leftover path, which is checked before the save
        // begins.
        State().ImagePath = "/stale/picture.png";
        Engine().Scenes().LoadScene("Non_AR_Morvela");
        ASSERT_TRUE(WaitFor([&] { return IsVisible("InGameUI/SideButtons/ShowCaseButton") || Shell(); }));
        Context().RunFrames(3);
        EXPECT_TRUE(State().ImagePath.empty());
        if (c.photo)
            platform::GameObject::Find("DirectoryPanel")->GetComponent<DirectoryHandler>()->Background = {1, 2, 3, 4};
        if (c.createFault) Server().ScriptFault("/api/scene/CreateShowCaseFromRoom", *c.createFault);
        // Placed after the scene has loaded and right before the save, so the steps collected
        // below hold the save's requests alone.
        Server().ClearRequests();
        State().SavingWalls = State().SavingDesign = true;
        // Called directly and not through the button, so every case takes the same way in.
        Builder()->SaveShowCase();
        ASSERT_TRUE(WaitFor([&] { return !Builder()->saving(); }));
        // Success and failure share this panel; only its text tells them apart.
        EXPECT_TRUE(IsVisible("InGameUI/SavedSuccessFullyPanel"));
        EXPECT_EQ(TextAt("InGameUI/SavedSuccessFullyPanel/SavedText"), c.panel);
        EXPECT_FALSE(IsVisible("InGameUI/UploadPanel"));
        auto created = RequestsTo("/api/scene/CreateShowCaseFromRoom/");
        ASSERT_EQ(created.size(), c.created ? 1u : 0u);
        if (c.created) {
            EXPECT_EQ(created[0].body, R"({"RoomDesignId":100,"Title":"Vitrin"})");
            // The design takes over the ids of the selected room and project on the way: 10 and 1.
            EXPECT_EQ(State().SelectedDesign->CustomerRoomId, 10);
            EXPECT_EQ(State().SelectedDesign->ProjectId, 1);
            EXPECT_EQ(State().SelectedDesign->FloorTextureCode, "Yatak04");
        }
        // With a photo: the preview record and a render of the room, then the photo's
        // record and its bytes, each record before its bytes.
        std::vector<std::string> steps, uploads;
        // Requests are walked in the order they arrived, so the list of steps records the sequence
        // and not just which ones were sent. The uploaded bodies are kept apart, the preview's
        // first and the photo's second.
        for (const auto& r : Server().Requests()) {
            if (r.path == "/api/Projects/AddDesignPreviewImage") {
                steps.push_back("preview");
                const auto record = nlohmann::json::parse(r.body);
                EXPECT_EQ(record["RoomDesignId"], 100);
                EXPECT_EQ(record["Title"], "Vitrin");
                EXPECT_EQ(record["Notes"], "Note");
            } else if (r.path == "/api/Projects/AddDesignImage/") {
                steps.push_back("photo");
                EXPECT_EQ(nlohmann::json::parse(r.body)["Notes"], "R3D");
            } else if (r.path.starts_with("/api/File/UploadContent/")) {
                steps.push_back("bytes");
                uploads.push_back(r.body);
            }
        }
        if (c.photoSent) {
            EXPECT_EQ(steps, (std::vector<std::string>{"preview", "bytes", "photo", "bytes"}));
            ASSERT_EQ(uploads.size(), 2u);
            // The first upload must be a real picture of 800 by 600, so it is decoded instead of
            // compared byte by byte.
            const auto preview = platform::image::Decode(
                std::span(reinterpret_cast<const std::uint8_t*>(uploads[0].data()), uploads[0].size()));
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->width, 800);
            EXPECT_EQ(preview->height, 600);
            // The photo's four bytes must arrive unchanged. The length is given because these are
            // raw bytes and not text.
            EXPECT_EQ(uploads[1], std::string("\x01\x02\x03\x04", 4));
        } else {
            // Without a photo even the rendered preview is left out, not only the photo itself.
            EXPECT_TRUE(steps.empty());
        }
        // Takes the refusal away before the next round logs in.
        Server().ClearFaults();
    }
}

}  // namespace
