#include <gtest/gtest.h>

#include "platform/culture/Culture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/render/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "scenes/DesignScene.h"

#include "platform/core/ScriptRunner.h"
#include "platform/ui/UiDriver.h"
#include "platform/web/WebRequest.h"
#include "editor/CopyScriptCommands.h"
#include "editor/PhotoScriptCommands.h"
#include "surfaces/MeasureLine_WorldCanvas.h"
#include "editor/HistoryScriptCommands.h"
#include "editor/EditScriptCommands.h"
#include "editor/SelectionScriptCommands.h"
#include "platform/render/Renderer.h"
#include "projects/DesignScriptCommands.h"
#include "products/CatalogProduct.h"
#include "surfaces/PainterScriptCommands.h"
#include "sales/offer/OfferScriptCommands.h"
#include "sales/offer/OfferSystem.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/AppFixture.h"
#include "tests/support/EngineStepping.h"
#include "tests/support/SmtpServerFixture.h"
#include "platform/mail/SmtpClient.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/Resources.h"
#include "sales/AdvancedMailExtension.h"
#include "scenes/SceneRegistry.h"

namespace {

// The main job's script, against the demo seed, as tools/run.sh runs it.
class LoginDemoScriptTest : public testsupport::AppFixture {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.seedFile = std::filesystem::path(MORVELA_SOURCE_DIR) / "tools/devserver/demo-seed.json";
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    // The road's tablet is Turkish, as in the main job: its dates and numbers in tr-TR.
    void SetUp() override {
        platform::Culture::SetCurrent("tr-TR");
        AppFixture::SetUp();
    }
    void TearDown() override {
        AppFixture::TearDown();
        platform::Culture::SetCurrent(platform::Culture::Invariant());
    }
};

TEST_F(LoginDemoScriptTest, DemoSalespersonWalksFromTheLoginToARoomsDesigns) {
    platform::RegisterUiDriverCommands();
    StartApp();
    std::ostringstream out;
    platform::Engine& engine = Engine();
    platform::ScriptRunner runner(
        engine,
        [&engine] { testsupport::StepFrame(engine); },
        out);
    const std::filesystem::path pictures = DataDir() / "run-output";
    ASSERT_EQ(setenv("OUT", pictures.c_str(), 1), 0);
    const bool ran = runner.RunFile(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/login.script");
    unsetenv("OUT");
    ASSERT_TRUE(ran) << runner.error();
    EXPECT_TRUE(runner.quitRequested());
    EXPECT_TRUE(std::filesystem::exists(pictures / "home.png"));
    EXPECT_NE(out.str().find("RepoCanvas/MvlHomePanel/MvlHomeText: visible, text 'YENİ PROJE OLUŞTUR'"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("OpenProposalButton [Button, Image]"), std::string::npos) << out.str();
    EXPECT_EQ(RequestsTo("/token").at(0).Form().at(2).second, "satis@morvela.test");
    // Each list is printed: the projects newest first, the newest one's rooms, its first room's designs.
    const std::string printed = out.str();
    std::vector<std::string> lines = {"ProjectNameValue [Text] 'Öztürk Evi'", "ProjectNameValue [Text] 'Demir Evi'",
                                      "ProjectNameValue [Text] 'Becker Ofis'",
                                      "RepoCanvas/RoomsPanel/SelectedProjectName: visible, text 'Öztürk Evi'",
                                      "RoomDescriptionValue [Text] 'Salon'", "RoomDescriptionValue [Text] 'Yatak Odası'",
                                      "DesignDescription [Text] 'Salon - Modern'",
                                      "DesignDescription [Text] 'Salon - Klasik'"};
    size_t at = 0;
    for (const auto& line : lines) {
        size_t found = printed.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << printed;
        at = found;
    }
    EXPECT_EQ(RequestsTo("/api/Projects/Detail/Id").at(0).Param("Id"), "3001");
    EXPECT_EQ(Engine().ActiveScene().name(), "ZAVLoginScene");
}

// The whole main job: after the login part, a design of "Salon" opens on its saved walls,
// an L-shaped room is sketched, saved and captured, the designer is left and the design
// opened again from the home screen on the saved walls, then furnished from the demo
// catalog's packages.
// The store's SMTP server the fabric list is mailed through, as run.sh starts it, with the
// password where `morvela set-smtp-password` leaves it; the earlier store comes back after.
class DemoMailAccount {
public:
    DemoMailAccount(testsupport::LocalSmtpServer& smtp, const std::filesystem::path& dataDir) {
        app::AppConfiguration mail = app::AppConfiguration::Current();
        mail.smtp.host = "127.0.0.1";
        mail.smtp.port = smtp.Port();
        mail.smtp.enableSSL = true;
        mail.smtp.user = smtp.Settings().user;
        mail.smtp.caFile = testsupport::ThrowawayCertificate().cert.string();
        app::AppConfiguration::Install(mail);
        platform::Resources::SetFolder(std::filesystem::path(MORVELA_BINARY_DIR) / "app/main/resources");
        credentials_ = std::make_shared<platform::CredentialStore>(dataDir / "smtp-credentials.txt");
        credentials_->Set(SMTPServer::PasswordKey, smtp.Settings().password);
    }
    // After each start of the application, which opens the device's own store.
    void SetPassword() {
        auto earlier = platform::CredentialStore::ReplaceInstance(credentials_);
        if (!saved_) saved_ = earlier;
    }
    ~DemoMailAccount() {
        if (saved_) platform::CredentialStore::ReplaceInstance(saved_);
    }

private:
    std::shared_ptr<platform::CredentialStore> credentials_, saved_;
};

// A demo script as a part of a longer run: its "quit" left out. Empty when it is missing.
std::string DemoPart(const std::string& name) {
    std::ifstream file(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/" + name + ".script");
    std::stringstream text;
    for (std::string line; std::getline(file, line);)
        if (line != "quit") text << line << "\n";
    return text.str();
}

// A file's lines, as a run wrote them.
std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::vector<std::string> all;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) all.push_back(line);
    return all;
}

// A design's product lines as the road compares them (tools/run.sh does the same): the
// demo's picture keeps turning with the camera, so its turn is left out.
std::vector<std::string> ProductLines(const std::filesystem::path& path) {
    std::vector<std::string> all = Lines(path);
    for (auto& line : all) {
        if (line.find(" | tablo_01 | ") == std::string::npos) continue;
        const size_t from = line.find(" | rot ");
        const size_t to = from == std::string::npos ? from : line.find(" | ", from + 3);
        if (to != std::string::npos) line.replace(from, to - from, " | rot (with the camera)");
    }
    return all;
}

// The customer's room photo in the tablet's gallery, as the main job puts it there; the
// gallery's folder goes to $GALLERY.
void PutRoomPhotoInGallery(const std::filesystem::path& dataDir) {
    const std::filesystem::path gallery = dataDir / "gallery";
    std::filesystem::create_directories(gallery / "Camera");
    std::filesystem::copy_file(std::string(MORVELA_BINARY_DIR) + "/content/demo/salon.png", gallery / "Camera/salon.png",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(setenv("GALLERY", gallery.c_str(), 1), 0);
}

// One frame of a demo run: a mail send or web request under way is waited for, so the
// virtual clock does not run past either; without one it steps at once.
std::function<void()> DemoFrame(platform::Engine& engine) {
    return [&engine] { testsupport::StepFrame(engine); };
}

TEST_F(LoginDemoScriptTest, TheSketchedRoomIsSavedRebuiltAndFurnished) {
    platform::RegisterUiDriverCommands();
    scenes::RegisterDesignCommands();
    products::RegisterProductScriptCommands();
    editor::RegisterSelectionScriptCommands();
    editor::RegisterCopyScriptCommands();
    editor::RegisterHistoryScriptCommands();
    editor::RegisterPhotoScriptCommands();
    surfaces::RegisterPainterScriptCommands();
    editor::RegisterEditScriptCommands();
    sales::RegisterOfferScriptCommands();
    testsupport::LocalSmtpServer smtp;
    DemoMailAccount account(smtp, DataDir());
    designio::RegisterDesignScriptCommands();
    StartApp();
    account.SetPassword();
    std::stringstream script;
    for (const char* name : {"login", "design", "catalog", "furnish"}) {
        const std::string part = DemoPart(name);
        ASSERT_FALSE(part.empty()) << name;
        script << part;
    }
    std::filesystem::path out = DataDir() / "run-output";
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    const std::string content = std::string(MORVELA_BINARY_DIR) + "/content";
    ASSERT_EQ(setenv("CONTENT", content.c_str(), 1), 0);
    ASSERT_NO_FATAL_FAILURE(PutRoomPhotoInGallery(DataDir()));
    std::ostringstream printed;
    platform::Engine& engine = Engine();
    platform::ScriptRunner runner(engine, DemoFrame(engine), printed);
    struct Unset {
        ~Unset() {
            unsetenv("OUT");
            unsetenv("CONTENT");
            unsetenv("GALLERY");
        }
    } unset;
    // Run in two parts: the furnished room is looked at before its closing save.
    const std::string whole = script.str();
    const size_t saveAt = whole.find("# The furnished room saved");
    ASSERT_NE(saveAt, std::string::npos);
    auto run = [&](const std::string& part) {
        const bool ok = runner.RunText(part, "demo.script");
        EXPECT_TRUE(ok) << runner.error() << "\n"
                        << printed.str().substr(printed.str().size() > 3000 ? printed.str().size() - 3000 : 0);
        return ok;
    };
    const bool ok = run(whole.substr(0, saveAt));
    ASSERT_TRUE(ok);
    const std::string text = printed.str();
    EXPECT_NE(text.find("15,00m²"), std::string::npos);

    // Opened on the stored walls of "Salon", then the L room saved and rebuilt the same.
    const std::string l = "walls (cm), height 280: (0, 0) (500, 0) (500, 200) (250, 200) (250, 400) (0, 400)";
    const size_t first = text.find("walls (cm), height 280: (0, 0) (520, 0) (520, 410) (0, 410)");
    ASSERT_NE(first, std::string::npos) << text;
    const size_t saved = text.find(l, first);
    ASSERT_NE(saved, std::string::npos);
    EXPECT_NE(text.find(l, saved + l.size()), std::string::npos) << "printed again after reopening";

    auto posts = RequestsTo("/api/Projects/UpdateCustomerRoom");
    ASSERT_EQ(posts.size(), 1u);
    auto body = nlohmann::json::parse(posts[0].body);
    EXPECT_EQ(body["Id"], 4001);
    ASSERT_EQ(body["CustomerRoomWalls"].size(), 6u);
    EXPECT_EQ(body["CustomerRoomWalls"][3]["PositionX"], 2500);
    EXPECT_EQ(body["CustomerRoomWalls"][3]["PositionZ"], 2000);
    EXPECT_EQ(RequestsTo("/api/Projects/Detail/Id").size(), 2u) << "the project is read again after the save";


    for (const char* line : {"placed KLT-001 at", "placed SHP-001 at", "dropped Kadife Lacivert on product:KLT-001/Govde: kadife_lacivert",
                             "dropped Boya Mavi on SceneObjects/StartScene/Room/InAppartment/Walls/4: boya_mavi",
                             "dropped Keten Bej on product:KLT-001/Govde: keten_bej",
                             "Walls/1: colour 255 126 66", "selected KLT-001", "placed PNC-001 at", "moved PNC-001 to",
                             "placed KPI-001 at", "removed SHP-001", "SHP-001 is back"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Two table copies kept; the curtain, 2.24 m wide as it shows, widened to 240 cm by the
    // repeat, and no copy, as a second would reach past the 4 m wall's end; the sofa measured
    // in top view.
    for (const char* line : {"products SHP-001: 3", "products PRD-001: 1"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::exists(out / "measure.png"));
    if (platform::GameObject* measured = products::FindPlacedProduct("KLT-001"))
        if (auto* lines = measured->GetComponent<MeasureLine_WorldCanvas>()) {
            EXPECT_TRUE(lines->enabled());
            int labelled = 0;
            for (int a = 0; a < MeasureLine_WorldCanvas::kAxes; ++a)
                labelled += lines->Label(static_cast<MeasureLine_WorldCanvas::Axis>(a))->text.ends_with("m");
            EXPECT_GE(labelled, 4) << "the walls around the sofa and the floor";
        }
    // The bookcase found by a search, typed 150 cm wide and turned by 45 degrees with the
    // coffee table as a group; the door deleted closes its wall, and undo cuts it again.
    {
        const size_t widened = text.find("product:KTP-001: 150 x 180 x 35 cm, turned 0");
        ASSERT_NE(widened, std::string::npos) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        EXPECT_NE(text.find("product:KTP-001: 130 x 180 x 130 cm, turned 45", widened), std::string::npos);
        const size_t deleted = text.find("opening KPI-001: cut", widened);
        ASSERT_NE(deleted, std::string::npos);
        const size_t back = text.find("KPI-001 is back", deleted);
        ASSERT_NE(back, std::string::npos);
        const std::string between = text.substr(deleted + 20, back - deleted - 20);
        EXPECT_EQ(between.find("opening KPI-001"), std::string::npos) << "gone while deleted";
        EXPECT_NE(text.find("opening KPI-001: cut", back), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(out / "edit.png"));
    }
    // The offer of the placed products, with the changed count and discount.
    EXPECT_NE(text.find("capture " + (out / "offer.png").string()), std::string::npos);
    for (const char* line : {"offer line Üçlü Koltuk | Üç kişilik kadife koltuk | count 2 | discount 0% | unit 27.499,90 TRY | "
                             "total 54.999,80 TRY",
                             // The table came from its catalog card, which names it.
                             "offer line Orta Sehpa | Cam tablalı ceviz sehpa | count 1 | discount 10% | unit 4.750,50 TRY | "
                             "total 4.275,45 TRY",
                             "offer subtotal 54.999,80 TRY", "offer discounted lines 4.275,45 TRY",
                             "offer total 59.275,25 TRY", "offer grand total 59.275,25 TRY"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The whole seat slot took the dragged fabric, and the sofa shows the selection tint.
    platform::GameObject* sofa = products::FindPlacedProduct("KLT-001");
    ASSERT_NE(sofa, nullptr);
    for (const char* part : {"Govde", "Kolcak_Sol", "Kolcak_Sag"})
        EXPECT_EQ(sofa->transform()->Find(part)->gameObject()->GetComponent<MaterialChanged>()->materialURL, "keten_bej")
            << part;
    EXPECT_EQ(sofa->transform()->Find("Govde")->gameObject()->GetComponent<platform::Renderer>()->sharedMaterial()->color(),
              platform::Color(0.8666667f, 0.21176471f, 0.21176471f, 1));
    EXPECT_NE(text.find("ObjectCategoryCard(Clone)/Text: visible, text 'OTURMA'"), std::string::npos);

    // The sofa's fabric list reached the store's SMTP server: one block for the linen on
    // its seat and arms (listed once), sent to the customer's address.
    EXPECT_NE(text.find("TextureNavigationText: visible, text 'Top'"), std::string::npos) << "the sofa's own fabrics";
    EXPECT_NE(text.find("ObjDetailKoduText: visible, text 'KLT-001'"), std::string::npos);
    const auto received = smtp.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].envelopeTo, std::vector<std::string>{"musteri@ornek.test"});
    EXPECT_EQ(received[0].login, smtp.Settings().user);
    EXPECT_EQ(received[0].Header("Subject"), "Kumaş Listeniz");
    const std::string html = received[0].Body();
    EXPECT_NE(html.find("KTN-BEJ"), std::string::npos) << html;
    EXPECT_NE(html.find("Keten Bej"), std::string::npos);
    size_t blocks = 0;
    for (size_t at = html.find("Doku Adı"); at != std::string::npos; at = html.find("Doku Adı", at + 1)) ++blocks;
    EXPECT_EQ(blocks, 1u);
    // The furnished room saved: the request of each step, each reply's ids.
    Server().ClearRequests();
    const bool savedRun = run(whole.substr(saveAt));
    ASSERT_TRUE(savedRun);
    const auto designs = RequestsTo("/api/Projects/UpdateRoomDesign");
    ASSERT_EQ(designs.size(), 1u);
    std::map<std::string, int> codes;
    const auto design = nlohmann::json::parse(designs[0].body);
    for (const auto& line : design["CustomerRoomProducts"]) {
        ++codes[line["ProductCode"].get<std::string>()];
        if (line["ProductCode"] == "KLT-001") {
            std::map<std::string, std::string> fabrics;
            for (const auto& t : line["CustomerRoomProductTextures"]) fabrics[t["ElementName"]] = t["MaterialAddress"];
            EXPECT_EQ(fabrics["Govde"], "keten_bej");
        }
    }
    EXPECT_EQ(codes, (std::map<std::string, int>{
                         {"KLT-001", 1}, {"KPI-001", 1}, {"KTP-001", 1}, {"PNC-001", 1}, {"PRD-001", 1}, {"SHP-001", 3}}));
    // Every saved line got its id back.
    for (const auto& line : designio::SavedProductLines()) EXPECT_EQ(line.find("| id 0"), std::string::npos) << line;
    const auto rooms = RequestsTo("/api/Projects/UpdateCustomerRoom");
    ASSERT_EQ(rooms.size(), 1u);
    const auto walls = nlohmann::json::parse(rooms[0].body)["CustomerRoomWalls"];
    ASSERT_EQ(walls.size(), 6u);
    EXPECT_EQ(walls[4]["TextureCode"], "boya_mavi") << walls.dump();
    EXPECT_EQ(nlohmann::json::parse(walls[1]["ObjectText"].get<std::string>())["WClrR"], "255") << walls.dump();

    // Every picture shows the floor's wood in the middle.
    for (const char* name : {"room.png", "room-reopened.png", "catalog.png", "products.png", "selection.png",
                             "openings.png", "edit.png"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(text.find("capture " + (out / name).string()), std::string::npos);
        auto bytes = platform::DataFolder::ReadBytes(out / name);
        ASSERT_TRUE(bytes.has_value());
        auto picture = platform::image::Decode(*bytes);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 1920);
        EXPECT_EQ(picture->height, 1080);
        int wood = 0;
        for (int y = 300; y < 800; y += 4)
            for (int x = 600; x < 1300; x += 4) {
                const auto& p = picture->pixels[static_cast<size_t>(y) * 1920 + x];
                if (p.r > p.b + 40 && p.g > p.b + 20) ++wood;
            }
        EXPECT_GT(wood, 1000);
    }

    // Last the room photo from the gallery behind the room, captured with the grid walls.
    const size_t before = printed.str().size();
    ASSERT_TRUE(runner.RunFile(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/photo.script")) << runner.error();
    EXPECT_TRUE(runner.quitRequested());
    const std::string photoText = printed.str().substr(before);
    const size_t shown = photoText.find("photo mode on, locked, photo salon 960x600\n");
    EXPECT_NE(photoText.find("painted ", shown), std::string::npos) << "a stroke of mask" << photoText;
    EXPECT_NE(shown, std::string::npos) << photoText;
    EXPECT_NE(photoText.find("photo mode off, unlocked, photo none\n", shown), std::string::npos) << photoText;
    auto bytes = platform::DataFolder::ReadBytes(out / "photo.png");
    ASSERT_TRUE(bytes.has_value());
    auto picture = platform::image::Decode(*bytes);
    ASSERT_TRUE(picture.has_value());
    int photo = 0, total = 0;
    for (int y = 0; y < picture->height; y += 6)
        for (int x = 0; x < picture->width; x += 6, ++total) {
            const auto& p = picture->pixels[static_cast<size_t>(y) * picture->width + x];
            if (p.r > p.b + 20 && p.g > p.b + 5 && p.r >= p.g) ++photo;  // the photo's warm walls and floor
        }
    EXPECT_GT(photo, total / 5) << "the room photo shows around and through the room";
}

// The main job's second session: the furnished room that the first session saved is
// opened again in a new start of the application on the same data folder, added to, saved,
// left and reopened; the reopened products equal the saved ones.
TEST_F(LoginDemoScriptTest, TheFurnishedRoomIsReopenedAsItWasSaved) {
    platform::RegisterUiDriverCommands();
    scenes::RegisterDesignCommands();
    products::RegisterProductScriptCommands();
    editor::RegisterSelectionScriptCommands();
    editor::RegisterCopyScriptCommands();
    editor::RegisterHistoryScriptCommands();
    editor::RegisterEditScriptCommands();
    editor::RegisterPhotoScriptCommands();
    sales::RegisterOfferScriptCommands();
    designio::RegisterDesignScriptCommands();
    testsupport::LocalSmtpServer smtp;
    DemoMailAccount account(smtp, DataDir());
    std::filesystem::path out = DataDir() / "run-output";
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    ASSERT_NO_FATAL_FAILURE(PutRoomPhotoInGallery(DataDir()));
    std::ostringstream printed;
    auto run = [&](const std::string& text) {
        platform::Engine& engine = Engine();
        platform::ScriptRunner runner(engine, DemoFrame(engine), printed);
        const bool ok = runner.RunText(text, "demo.script");
        EXPECT_TRUE(ok) << runner.error() << "\n"
                        << printed.str().substr(printed.str().size() > 3000 ? printed.str().size() - 3000 : 0);
        return ok;
    };
    StartApp();
    account.SetPassword();
    const bool first = run(DemoPart("login") + DemoPart("design") + DemoPart("catalog") + DemoPart("furnish"));
    StopApp();
    if (first) {
        StartApp();
        account.SetPassword();
        run(DemoPart("save"));
    }
    unsetenv("OUT");
    unsetenv("GALLERY");
    ASSERT_TRUE(first);
    const auto saved = Lines(out / "saved-products.txt");
    // The furnished room's ten products: the sofa, the table and its copies, the curtain (its
    // repeat along 480 cm leaves no copy that would hang past its wall's end), the door, the
    // window and the widened bookcase of the first session, the armchair and the picture of
    // the second.
    ASSERT_EQ(saved.size(), 10u) << printed.str().substr(printed.str().size() > 3000 ? printed.str().size() - 3000 : 0);
    EXPECT_EQ(ProductLines(out / "reopened-products.txt"), ProductLines(out / "saved-products.txt"));
    // What the first session gave them comes back through both saves: the window's turn
    // onto its wall, the bookcase's 150 cm width and its turn with the table's group, the
    // sofa's seat slot in the velvet the second session dragged on, under its package name.
    struct Kept {
        const char* package;
        const char* part;
    } kept[] = {{"berjer_01", "| rot 0,0,0 |"},
                {"tablo_01", "| parts"},
                {"kitaplik_01", "| rot 0,45000,0 | scale 9375,5000,5000 |"},
                {"kapi_01", "| rot 0,0,0 |"},
                {"pencere_01", "| rot 0,90000,0 |"},
                {"koltuk_01", "Govde=kadife_bordo Kolcak_Sag=kadife_bordo Kolcak_Sol=kadife_bordo"}};
    for (const auto& k : kept)
        EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [&](const std::string& l) {
            return l.find(std::string("| ") + k.package + " |") != std::string::npos && l.find(k.part) != std::string::npos;
        })) << k.package << " " << k.part << "\n" << testing::PrintToString(saved);
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "design-reopened.png"));
}

// The main job's whole road in one session, in the order of tools/demo/road.txt: every part
// goes on from the screen the one before left, and what each part made is still right
// after the parts that followed it.
TEST_F(LoginDemoScriptTest, TheWholeRoadRunsInOneSession) {
    // Every command the application's scripts can use, as the binary registers them.
    scenes::RegisterScriptCommands();
    testsupport::LocalSmtpServer smtp;
    DemoMailAccount account(smtp, DataDir());

    std::stringstream script;
    std::ifstream road(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/road.txt");
    ASSERT_TRUE(road);
    std::vector<std::string> parts;
    for (std::string name; std::getline(road, name);) {
        if (name.empty() || name[0] == '#') continue;
        parts.push_back(name);
        const std::string part = DemoPart(name);
        ASSERT_FALSE(part.empty()) << name;
        script << part;
    }
    script << "quit\n";
    // Sign-in first, the tasks last, and the designer left before each new sign-in.
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(parts.front(), "login");
    EXPECT_EQ(parts.back(), "tasks");

    const std::filesystem::path out = DataDir() / "run-output";
    const std::filesystem::path work = DataDir() / "work";
    std::filesystem::create_directories(work);
    ASSERT_EQ(std::system(("qrencode -o '" + (work / "qr.png").string() + "' -s 8 -m 4 1").c_str()), 0);
    const std::string content = std::string(MORVELA_BINARY_DIR) + "/content";
    ASSERT_NO_FATAL_FAILURE(PutRoomPhotoInGallery(DataDir()));
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    ASSERT_EQ(setenv("CONTENT", content.c_str(), 1), 0);
    ASSERT_EQ(setenv("WORK", work.c_str(), 1), 0);
    struct Unset {
        ~Unset() {
            unsetenv("OUT");
            unsetenv("CONTENT");
            unsetenv("WORK");
            unsetenv("GALLERY");
        }
    } unset;

    StartApp();
    account.SetPassword();
    std::ostringstream printed;
    platform::Engine& engine = Engine();
    platform::ScriptRunner runner(engine, DemoFrame(engine), printed);
    const bool ran = runner.RunText(script.str(), "road.script");
    const std::string text = printed.str();
    ASSERT_TRUE(ran) << runner.error() << "\n" << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    EXPECT_TRUE(runner.quitRequested());

    // The milestones of the road, in its order.
    const std::vector<std::string> milestones = {
        "15,00m²",                          // the sketched room's area
        "room-reopened.png",                // the sketch saved and reopened
        "photo.png",                        // the furnished room over its photo
        "design-photo-reopened.png",        // the second save reopened over its photo
        "design-reopened.png",              // and out of the photo mode
        "message: Teklif kaydedildi.",      // the quick project's proposal
        "message: Teklif maili gönderildi", // and its mail
        "proposal-reopened.txt",            // the proposal reopened from the home screen
        "showcase-qr.png",                  // the showcase of the QR code
        "Ekran görüntüsü kaydedildi",       // the screenshot saved in the gallery
        "DownloadSizeText: visible, text '3 MB'", // the numbered catalog's size question
        "Title [Text] 'Becker Ofis keşif'", // the new task in the list
    };
    size_t at = 0;
    for (const auto& line : milestones) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text.substr(at > 2000 ? at - 2000 : 0, 6000);
        at = found;
    }

    const auto saved = Lines(out / "saved-products.txt");
    EXPECT_EQ(saved.size(), 10u);
    EXPECT_EQ(ProductLines(out / "reopened-products.txt"), ProductLines(out / "saved-products.txt"));
    // After the switch to the numbered catalog the design reopens whole, and its next save
    // keeps every product on the backend.
    EXPECT_EQ(ProductLines(out / "numbered-reopened-products.txt"), ProductLines(out / "saved-products.txt"));
    // The backend numbers the lines anew at a save.
    auto withoutIds = [](std::vector<std::string> lines) {
        for (auto& line : lines) line = line.substr(0, line.rfind(" | id "));
        return lines;
    };
    EXPECT_EQ(withoutIds(ProductLines(out / "numbered-saved-products.txt")), withoutIds(ProductLines(out / "saved-products.txt")));
    // The fabric list reached the store's SMTP server; the proposal mail and the task
    // reached the backend.
    EXPECT_EQ(smtp.Received().size(), 1u);
    const nlohmann::json state = Server().State();
    size_t held = 0;
    for (const auto& project : state["Projects"])
        for (const auto& room : project["CustomerRooms"])
            for (const auto& design : room["RoomDesigns"])
                if (design["Title"] == "Salon - Modern") held = design["CustomerRoomProducts"].size();
    EXPECT_EQ(held, saved.size());
    ASSERT_TRUE(state.contains("ProposalMails"));
    EXPECT_EQ(state["ProposalMails"].size(), 1u);
    EXPECT_EQ(RequestsTo("/api/Task/add").size(), 1u);
    // The proposal reopened from the home screen's list is the one saved, and it shows the
    // very amounts the offer showed before the save, and the totals the save sent.
    const nlohmann::json& proposal = state["Proposals"].back();
    auto reopened = Lines(out / "proposal-reopened.txt");
    ASSERT_FALSE(reopened.empty());
    EXPECT_EQ(reopened.front(), "proposal " + std::to_string(proposal["Id"].get<int>()));
    reopened.erase(reopened.begin());
    EXPECT_EQ(reopened, Lines(out / "proposal-offer.txt"));
    ASSERT_GE(reopened.size(), 2u);
    auto amount = [&](const char* key) { return OfferSystem::Money(platform::Decimal::Parse(proposal[key].dump()), "TRY"); };
    EXPECT_EQ(reopened[reopened.size() - 2], "total " + amount("TotalPrice"));
    EXPECT_EQ(reopened.back(), "grand total " + amount("TotalSalesPrice"));
    bool shot = false;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir() / "gallery/QuarlinScreenShot"))
        shot = shot || entry.path().filename().string().rfind("My img ", 0) == 0;
    EXPECT_TRUE(shot);
    for (const char* picture : {"sketch.png", "room.png", "settings.png", "texture-detail.png", "products.png", "photo.png",
                                "design-photo-reopened.png", "design-reopened.png", "proposal.png",
                                "proposal-reopened.png", "showcase-list.png", "showcase-qr.png", "tasks.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(out / picture)) << picture;
}

// The English run of the main job, against the demo seed and the demo content with its
// translation package.
class EnglishDemoScriptTest : public LoginDemoScriptTest {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        LoginDemoScriptTest::Configure(options);
        options.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
};

TEST_F(EnglishDemoScriptTest, TheSameScreensShowTheirEnglishCaptionsAndTheHomeScreenIsCaptured) {
    platform::RegisterUiDriverCommands();
    StartApp();
    const auto out = temp_.Path() / "out";
    ASSERT_EQ(setenv("OUT", out.c_str(), 1), 0);
    std::ostringstream printed;
    platform::Engine& engine = Engine();
    platform::ScriptRunner runner(
        engine,
        [&engine] { testsupport::StepFrame(engine); },
        printed);
    const bool ran = runner.RunFile(std::string(MORVELA_SOURCE_DIR) + "/tools/demo/login-en.script");
    unsetenv("OUT");
    ASSERT_TRUE(ran) << runner.error() << "\n" << printed.str();
    EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), "EN");
    EXPECT_NE(printed.str().find("QuickDecorationButton/Text: visible, text 'Quick Decoration'"), std::string::npos)
        << printed.str();
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "home-en.png"));
    EXPECT_FALSE(RequestsTo("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/ceviri.mpk").empty());
}

}  // namespace
