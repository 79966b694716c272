// Downloading and placing catalog products in the room designer against the devserver's
// demo content, driven by card presses and taps through the UI driver.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/ScriptRunner.h"
#include "platform/web/WebRequest.h"

#include "app/PackageTypes.h"
#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/culture/Culture.h"
#include "platform/physics/Collider.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "products/CatalogProduct.h"
#include "editor/SelectionScriptCommands.h"
#include "products/ObjectFunctionalities.h"
#include "products/TouchControl.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "products/ObjectProperties.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "scenes/SceneBuilding.h"
#include "scenes/DesignScene.h"
#include "scenes/SceneRegistry.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/DevServerFixture.h"
#include "tests/support/EngineStepping.h"

using platform::GameObject;
using platform::Vector3;
using Assets::HOQIntegration::DataModel::NodeObject;

namespace {

// Drives the room designer from a catalog card to a placed product, with packages fetched from a
// local server. SetUp starts the server, points the configuration at it, loads the design scene
// and builds a furnished-mode room; tests then press a card, wait for the placing panel and tap
// the floor. The engine moves only when a helper steps it, so time limits are measured in virtual
// seconds while the server answers in real time. Settings, culture and base URL are process-wide,
// so TearDown has to put them back. The record tests at the end need neither server nor fixture.
class ProductPlacingTest : public testsupport::DevServerFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    // The base fixture has to run first because the base URL is built from the address of the
    // running server. The component types, URL and settings are all in place before the scene
    // loads, and the UI driver is created only once there is an engine to hand it.
    void SetUp() override {
        DevServerFixture::SetUp();
        data_ = UseDataFolder();
        platform::StoredSettings::Instance().SetString("Dil", "TR");
        // Turkish writes decimals with a comma, so number handling that wrongly follows the
        // current culture gives different results here than in an English one.
        platform::Culture::SetCurrent("tr-TR");
        Assets::ModuleConfiguration::KIOSK_Mod = false;
        Assets::ModuleConfiguration::OFFER_Scene = false;
        Assets::MorvelaConfiguration::ARMode = false;
        app::RegisterPackageComponentTypes();
        Assets::MorvelaConfiguration::SetBaseUrl(Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
        engine_ = std::make_unique<platform::Engine>();
        scenes::RegisterScenes(engine_->Scenes());
        ui_ = std::make_unique<platform::UiDriver>(*engine_);
        engine_->Scenes().LoadScene(scenes::kDesignScene);
        Step(2);
        // A 5 m by 4 m room in 3D.
        auto* shell = GameObject::Find("InAppartment")->GetComponent<Appartment>();
        shell->SetWallSet(std::make_shared<CornerList>(CornerList{{0, 0, 0}, {5, 0, 0}, {5, 0, 4}, {0, 0, 4}}));
        Step(2);
        // Furnished in 3D, as a salesperson does: the sketch no longer covers the view.
        if (auto* modes = GameObject::Find("InGameUI")->GetComponent<AppartmentGUIScript>()) modes->ChangeMode(true);
        Step(1);
    }
    // Undoes SetUp in reverse: the driver goes before the engine it was built on, and the server
    // stops last. The configuration, culture and stored settings outlive a test, so leaving them
    // would carry the base URL, or codes marked as cached, into the next one.
    void TearDown() override {
        ui_.reset();
        engine_.reset();
        Assets::MorvelaConfiguration::Reset();
        platform::Culture::SetCurrent("");
        platform::StoredSettings::ReplaceInstance(nullptr);
        DevServerFixture::TearDown();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step(1.f / 60);
    }
    // Runs whole frames until the virtual clock has advanced by at least the given time. At 1/60 s
    // a frame, 0.5 s takes 30 frames and 0.12 s takes 8, since 7 frames end short of it. The 1e-9
    // keeps rounding in the summed time from costing an extra frame.
    void RunFor(double seconds) {
        double end = engine_->unscaledTime() + seconds;
        while (engine_->unscaledTime() + 1e-9 < end) engine_->Step(1.f / 60);
    }
    // Keeps stepping until the predicate holds. dt is the virtual time each step adds: a large one
    // reaches a time limit in few steps, and 0 waits for the server without moving the virtual
    // clock. The result must be checked, because running out of attempts is reported only through
    // it.
    bool Until(const std::function<bool()>& pred, float dt = 1.f / 60) {
        return testsupport::StepUntil(*engine_, pred, 20000, dt);
    }
    static GUIScript* Gui() { return GameObject::Find("SCRIPTS")->GetComponent<GUIScript>(); }
    // A path that resolves to nothing counts as hidden, and so does an active panel under an
    // inactive parent. A mistyped path would therefore satisfy an EXPECT_FALSE.
    static bool Shows(const char* path) {
        GameObject* g = platform::UiDriver::Resolve(path);
        return g && g->activeInHierarchy();
    }
    static std::string TextOf(const char* path) {
        std::string t;
        platform::UiDriver::TextOf(platform::UiDriver::Resolve(path), t);
        return t;
    }
    // The code serves as both ID and name. It is also the key under which a finished download is
    // marked "cached" and by which the placed product is found, so cases sharing a package use
    // different codes to keep their outcomes apart.
    GameObject* Card(const std::string& package, const std::string& code) {
        NodeObject e;
        e.ID = code;
        e.Name = code;
        e.ObjectURL = package;
        e.Version = 1;
        return products::MakeProductCard(e, nullptr);
    }
    // Counts the logged requests whose path ends with the file name. Comparing the count before
    // and after a press tells a download from a cache hit.
    size_t Fetches(const std::string& file) {
        size_t n = 0;
        for (const auto& r : Server().Requests())
            if (r.path.ends_with(file)) ++n;
        return n;
    }
    // The screen point over the room's floor at world (x, z).
    static platform::Vector2 FloorPoint(float x, float z) {
        Vector3 p = platform::Camera::main()->WorldToScreenPoint({x, -3, z});
        return {p.x, p.y};
    }
    // Takes the middle of the rendered floor in world space, so it does not depend on where the
    // floor's own origin lies. Callers use x and z to aim their taps.
    Vector3 FloorCentre() {
        return GameObject::Find("InAppartment")->GetComponent<Appartment>()->floor->GetComponent<platform::Renderer>()->bounds().center;
    }
    // Goes the whole way from card to placed product and returns whatever is selected afterwards.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value; the
    // test carries on after a failed tap, so callers must check the result for null themselves.
    GameObject* PlaceByTap(GameObject* card, Vector3 at) {
        products::PressProductCard(card);
        EXPECT_TRUE(Until([] { return Shows("InGameUI/InstantiatePanel"); }));
        EXPECT_TRUE(ui_->Press(FloorPoint(at.x, at.z)).ok);
        Step(2);
        return Gui()->touchControlScript->selectedObject.get();
    }

    std::filesystem::path data_;
    std::unique_ptr<platform::Engine> engine_;
    // Declared after engine_, so that even without TearDown it is destroyed before the engine it
    // was built on.
    std::unique_ptr<platform::UiDriver> ui_;
};

// Follows one placement through its stages. Right after the tap the sofa is an unselectable
// trigger on layer 21; a little over 0.1 s later it can be selected; about a second after that it
// is positioned, solid and on layer 8. The undo entry appears only with that last stage.
TEST_F(ProductPlacingTest, TappedSofaStandsOnTheFloorAndPassesItsCheckOnTheClock) {
    GameObject* card = Card("koltuk_01", "KLT-001");
    Vector3 c = FloorCentre();
    products::PressProductCard(card);
    EXPECT_TRUE(Shows("InGameUI/LoadingPanel"));
    ASSERT_TRUE(Until([] { return Shows("InGameUI/InstantiatePanel"); }));
    EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
    // rfind with position 0 can match only at the start, so this checks that the progress text
    // begins with the percent sign, as Turkish writes it.
    EXPECT_EQ(TextOf("InGameUI/LoadingPanel/LoadingProcess").rfind("%", 0), 0u);
    EXPECT_EQ(platform::StoredSettings::Instance().GetString("KLT-001"), "cached");
    // The tap waits: frames without a touch place nothing.
    RunFor(0.5);
    EXPECT_EQ(products::FindPlacedProduct("KLT-001"), nullptr);

    ASSERT_TRUE(ui_->Press(FloorPoint(c.x, c.z)).ok);
    Step(2);
    GameObject* sofa = products::FindPlacedProduct("KLT-001");
    ASSERT_NE(sofa, nullptr);
    auto* rec = sofa->GetComponent<ObjectProperties>();
    EXPECT_NEAR(sofa->transform()->position().y, -3, 1e-4);
    // The x tolerance is wider than the one for y because x comes from a tap projected to the
    // screen and back onto the floor, while y is expected to be the floor height itself.
    EXPECT_NEAR(sofa->transform()->position().x, c.x, 0.05);
    EXPECT_EQ(sofa->layer(), 21);
    EXPECT_FALSE(rec->selectable);
    EXPECT_TRUE(sofa->GetComponent<platform::BoxCollider>()->isTrigger);
    EXPECT_NEAR(sofa->transform()->localScale().x, 5, 1e-4);  // 7 in the package, times 5/7
    EXPECT_FALSE(Shows("InGameUI/InstantiatePanel"));
    auto* history = GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
    EXPECT_TRUE(history->undoStack.empty());

    // Together with the two frames after the tap this is about 0.17 s: late enough for selection,
    // too early for the placement check to have finished.
    RunFor(0.12);
    EXPECT_TRUE(rec->selectable);
    EXPECT_FALSE(rec->positioned);
    RunFor(1.0);
    EXPECT_TRUE(rec->positioned);
    EXPECT_EQ(sofa->layer(), 8);
    EXPECT_FALSE(sofa->GetComponent<platform::BoxCollider>()->isTrigger);
    ASSERT_EQ(history->undoStack.size(), 1u);
    EXPECT_EQ(history->undoStack[0].ObjectCode, "KLT-001");

    // The same card again: another copy, no second download.
    size_t before = Fetches("koltuk_01.mpk");
    EXPECT_EQ(before, 1u);
    products::PressProductCard(card);
    Step(2);
    EXPECT_TRUE(Shows("InGameUI/InstantiatePanel"));
    EXPECT_EQ(Fetches("koltuk_01.mpk"), before);
    // A new card of the same version comes from the device cache.
    platform::Object::Destroy(card);
    // Gives the engine frames to finish destroying the first card, so the new one cannot lean on
    // the model that card had already loaded.
    Step(2);
    GameObject* other = Card("koltuk_01", "KLT-001");
    products::PressProductCard(other);
    ASSERT_TRUE(Until([&] { return other->GetComponent<ObjectProperties>()->objeninKendisi != nullptr; }));
    EXPECT_EQ(Fetches("koltuk_01.mpk"), before);
}

// Both endings share one loop because they must leave the same traces: the same message, no model
// on the card, no cached mark, and a message panel that closes by itself within 1.6 s.
TEST_F(ProductPlacingTest, TimeLimitAndCancelFailWithTheSlowConnectionMessageAndPlaceNothing) {
    struct Case {
        const char* name;
        bool cancel;
    };
    for (Case k : {Case{"time limit", false}, Case{"cancel", true}}) {
        SCOPED_TRACE(k.name);
        Server().SetContentThrottle(400);
        GameObject* card = Card("koltuk_01", k.cancel ? "KLT-C" : "KLT-T");
        products::PressProductCard(card);
        Step(3);
        ASSERT_TRUE(Shows("InGameUI/LoadingPanel"));
        if (k.cancel) {
            ASSERT_TRUE(ui_->Click("InGameUI/LoadingPanel/CancelButton").ok);
        }
        // Quarter-second frames reach the 20 s limit in about 80 steps, where 1/60 s frames would
        // need 1200. The cancelled download must show the same message through the same wait.
        ASSERT_TRUE(Until([] { return Shows("InGameUI/UploadPanel"); }, 0.25f));
        EXPECT_EQ(TextOf("InGameUI/UploadPanel/UploadMessage"), "Internet bağlantınız yavaş olduğu için ürün indirilemedi.");
        EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
        EXPECT_EQ(card->GetComponent<ObjectProperties>()->objeninKendisi, nullptr);
        EXPECT_NE(platform::StoredSettings::Instance().GetString(k.cancel ? "KLT-C" : "KLT-T"), "cached");
        RunFor(1.6);
        EXPECT_FALSE(Shows("InGameUI/UploadPanel"));
        // The throttle belongs to the server, not to one request, so it is lifted here or the
        // final download of this test would be slowed as well.
        Server().SetContentThrottle(0);
    }
    // A cancel pressed while nothing of ours shows fails no later download.
    Gui()->CancelDownloadPressed();
    GameObject* card = Card("koltuk_01", "KLT-001");
    products::PressProductCard(card);
    EXPECT_TRUE(Until([] { return Shows("InGameUI/InstantiatePanel"); }));
}

TEST_F(ProductPlacingTest, ADownloadAnsweredJustUnderTheTimeLimitIsPlacedOneOverItFails) {
    struct Case {
        const char* package;
        const char* code;
        double answeredAfter;  // virtual seconds from the press
        bool placed;
    };
    // The two times lie half a second either side of the 20 s limit. Separate packages and codes
    // keep the first case's cached file from answering the second.
    for (Case k : {Case{"sehpa_01", "SHP-U", 19.5, true}, Case{"koltuk_01", "KLT-O", 20.5, false}}) {
        SCOPED_TRACE(k.code);
        // The server holds the answer longer than the half-second frames below take.
        devserver::Fault hold;
        hold.delayMs = 4000;
        // Only the next request for this address is held, so the fault is used up by this case's
        // own download.
        hold.times = 1;
        Server().ScriptFault("/content/pre/Quarlin/furnitureapp_2018/standartpaketler/url/nesne/" + std::string(k.package) + ".mpk",
                             hold);
        GameObject* card = Card(k.package, k.code);
        const double pressed = engine_->unscaledTime();
        products::PressProductCard(card);
        // Advances in half-second frames, 39 of them for 19.5 s and 41 for 20.5 s. The panel is
        // checked before each step, so in the longer case the last check falls at 20.0 s and must
        // still find the download running. The 1e-6 keeps rounding from adding a frame.
        while (engine_->unscaledTime() - pressed + 1e-6 < k.answeredAfter) {
            // Still loading: the held answer has not come.
            ASSERT_TRUE(Shows("InGameUI/LoadingPanel")) << "after " << engine_->unscaledTime() - pressed << " s";
            engine_->Step(0.5f);
        }
        if (k.placed) {
            // No virtual time passes until the answer arrives.
            ASSERT_TRUE(Until([] { return Shows("InGameUI/InstantiatePanel"); }, 0));
            EXPECT_LT(engine_->unscaledTime() - pressed, 20);
            EXPECT_EQ(platform::StoredSettings::Instance().GetString(k.code), "cached");
            ASSERT_TRUE(ui_->Press(FloorPoint(FloorCentre().x, FloorCentre().z)).ok);
            Step(2);
            EXPECT_NE(products::FindPlacedProduct(k.code), nullptr);
            EXPECT_FALSE(Shows("InGameUI/UploadPanel"));
        } else {
            ASSERT_TRUE(Until([] { return Shows("InGameUI/UploadPanel"); }));
            // The loop ended at 20.5 s, which leaves less than 0.1 s, only a few frames at 1/60 s,
            // for the failure to show. A limit that fires late is caught here.
            EXPECT_LT(engine_->unscaledTime() - pressed, 20.6);
            EXPECT_EQ(TextOf("InGameUI/UploadPanel/UploadMessage"), "Internet bağlantınız yavaş olduğu için ürün indirilemedi.");
            EXPECT_FALSE(Shows("InGameUI/LoadingPanel"));
            EXPECT_EQ(card->GetComponent<ObjectProperties>()->objeninKendisi, nullptr);
            EXPECT_NE(platform::StoredSettings::Instance().GetString(k.code), "cached");
            EXPECT_EQ(products::FindPlacedProduct(k.code), nullptr);
        }
        RunFor(1.6);
    }
}

// The first package downloads but holds a texture, not a product, so it ends with the message
// panel. The other two addresses must not cause any request: one climbs out of its folder, and one
// has "http" in its path although its scheme is ftp, which a plain search for that word would
// accept.
TEST_F(ProductPlacingTest, PackagesWithoutAProductOrWithAnUnsafeAddressPlaceNothing) {
    const std::string textures = Server().ContentUrl() + "pre/Quarlin/furnitureapp_2018/standartpaketler/url/doku/";
    struct Case {
        std::string url;
        bool fetched;
    };
    for (const Case& k : {Case{textures + "keten_bej.mpk", true}, Case{"../url/doku/keten_bej", false},
                          Case{"ftp://example.test/http/koltuk_01.mpk", false}}) {
        SCOPED_TRACE(k.url);
        // Drops the requests of the previous case; otherwise the first case's download would make
        // the later ones look as if they had fetched something.
        Server().ClearRequests();
        GameObject* card = Card(k.url, "NONE-001");
        products::PressProductCard(card);
        // Lets frames pass before the request log is read, so that an empty log means the address
        // was refused and not that the download had yet to start.
        RunFor(0.3);
        ASSERT_TRUE(Until([] { return !Shows("InGameUI/LoadingPanel"); }));
        EXPECT_EQ(!Server().Requests().empty(), k.fetched);
        EXPECT_EQ(card->GetComponent<ObjectProperties>()->objeninKendisi, nullptr);
        EXPECT_FALSE(Shows("InGameUI/InstantiatePanel"));
        EXPECT_NE(platform::StoredSettings::Instance().GetString("NONE-001"), "cached");
        if (k.fetched) {
            EXPECT_TRUE(Shows("InGameUI/UploadPanel"));
        }
        RunFor(1.6);
    }
}

// Puts the freshly dropped sofa inside a wall and follows the push-out one physics step at a time,
// against positions worked out separately here. It must still be unpositioned at the start, which
// is why nothing waits between the tap and the move.
TEST_F(ProductPlacingTest, DroppedIntoAWallMovesOutInShrinkingSteps) {
    Vector3 c = FloorCentre();
    GameObject* wall = GameObject::Find("InAppartment")->transform()->Find("Walls")->GetChild(0)->gameObject();
    GameObject* sofa = PlaceByTap(Card("koltuk_01", "KLT-001"), c);
    ASSERT_NE(sofa, nullptr);
    auto* rec = sofa->GetComponent<ObjectProperties>();
    ASSERT_FALSE(rec->positioned);
    // Outward from the wall: its yaw turned half round.
    float yaw = (wall->transform()->localEulerAngles().y + 180) * 0.017453292f;
    // The world-space size is read once, before the moves, because each push is a fraction of it
    // and moving the sofa does not change it.
    Vector3 size = sofa->GetComponent<platform::BoxCollider>()->bounds().size();
    // Into the middle of the wall's box, away from the corners.
    Vector3 start = wall->GetComponent<platform::Collider>()->bounds().center;
    start.y = -3;
    sofa->transform()->SetPosition(start);
    // One physics step at a time: every step that touches the wall, the first one too,
    // moves it by its box size over the divisor, which then grows by a fifth.
    Vector3 expected = start;
    // The divisor goes 3, 3.6, 4.32 and so on, so a sofa 6 units wide along the push moves 2, then
    // about 1.67, then about 1.39. The product's colSize must hold the same value after each step.
    float divisor = 3;
    int moves = 0;
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        Vector3 before = sofa->transform()->position();
        long long fixed = engine_->fixedStepCount();
        engine_->Step(engine_->fixedDeltaTime());
        // Exactly one physics step must run per engine step; two would merge two pushes into one
        // observed move and the comparison would no longer hold.
        ASSERT_EQ(engine_->fixedStepCount(), fixed + 1);
        Vector3 now = sofa->transform()->position();
        if (step == 0) {
            ASSERT_NE(now, before) << "the first touching step did not move it";
        }
        if (now == before) {
            EXPECT_NEAR(rec->colSize, divisor, 1e-4);  // out of the wall: no step, no growth
            continue;
        }
        // moves equals step only while every step so far has pushed the sofa, so a push that
        // follows a still step fails here.
        ASSERT_EQ(moves, step) << "moved again after leaving the wall";
        // Adds to the computed position rather than to the observed one, so small errors in the
        // pushes build up and show.
        expected.x += size.x / divisor * std::sin(yaw);
        expected.z += size.z / divisor * std::cos(yaw);
        divisor *= 1.2f;
        ++moves;
        EXPECT_NEAR(now.x, expected.x, 1e-4);
        EXPECT_NEAR(now.z, expected.z, 1e-4);
        EXPECT_NEAR(now.y, -3, 1e-4);
        EXPECT_NEAR(rec->colSize, divisor, 1e-4);
    }
    // One move would not show that the steps shrink, so at least two are required.
    EXPECT_GE(moves, 2);
    EXPECT_TRUE(rec->collided);
    // Out towards the room, not through the wall.
    Vector3 end = sofa->transform()->position();
    // Heights are set to zero so that only the distance on the floor plan to the room's centre is
    // compared.
    EXPECT_LT((Vector3(end.x, 0, end.z) - Vector3(c.x, 0, c.z)).magnitude(),
              (Vector3(start.x, 0, start.z) - Vector3(c.x, 0, c.z)).magnitude());
}

TEST_F(ProductPlacingTest, DroppedOntoAnotherProductIsHandedToTheCollisionQuestion) {
    Vector3 c = FloorCentre();
    GameObject* table = PlaceByTap(Card("sehpa_01", "SHP-001"), c);
    ASSERT_NE(table, nullptr);
    // Waits out the table's own placement check, so the sofa lands on a settled product and the
    // undo stack already holds the table's entry.
    RunFor(1.2);
    ASSERT_TRUE(table->GetComponent<ObjectProperties>()->positioned);
    // The glass part took the controller's glass shader.
    auto* glass = table->transform()->Find("Cam")->gameObject()->GetComponent<platform::Renderer>();
    EXPECT_EQ(glass->sharedMaterial()->shader(), Gui()->GlassMaterial);
    // Compares only the start of the name, so a suffix added to the material's name is allowed.
    EXPECT_EQ(glass->sharedMaterial()->name.find("sehpa_cam"), 0u);

    GameObject* sofa = PlaceByTap(Card("koltuk_01", "KLT-001"), c + Vector3(0.3f, 0, 0.2f));
    ASSERT_NE(sofa, nullptr);
    Step(3);
    EXPECT_FALSE(sofa->activeSelf());
    // The tap was 0.3 by 0.2 units off the table's centre, so equal positions show that the hidden
    // sofa was moved to the table and not left where it was dropped.
    EXPECT_EQ(sofa->transform()->position(), table->transform()->position());
    EXPECT_TRUE(Shows("InGameUI/ColidedObjectPanel"));
    auto* f = GameObject::Find("SCRIPTS")->GetComponent<ObjectFunctionalities>();
    EXPECT_EQ(f->ColidedObject.get(), table);
    EXPECT_EQ(f->InstantiatedObj.get(), sofa);
    // Long enough for an undisturbed placement to have recorded its undo entry, so the count below
    // shows that the open question held it back.
    RunFor(1.2);
    // No undo entry while the question shows.
    auto* history = GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
    ASSERT_EQ(history->undoStack.size(), 1u);
    EXPECT_EQ(history->undoStack[0].ObjectCode, "SHP-001");
}

// While a product waits for its placing tap, a button over the floor keeps its press: the
// finger that comes down on it, and the lift after the button hid itself, place nothing.
TEST_F(ProductPlacingTest, APressOnAButtonOverTheFloorPlacesNothing) {
    Vector3 c = FloorCentre();
    products::PressProductCard(Card("sehpa_01", "SHP-001"));
    ASSERT_TRUE(Until([] { return Shows("InGameUI/InstantiatePanel"); }));
    const platform::Vector2 at = FloorPoint(c.x, c.z);
    // The button is 120 by 80 and offset by half of each, which centres it on the very point where
    // the tap would place the product.
    GameObject* button = scenes::ui::MakeButton(GameObject::Find("InGameUI"), "HidingButton",
                                                {at.x - 60, at.y - 40, 120, 80}, "X")
                             ->gameObject();
    // The listener keeps a Ref instead of a raw pointer and tests it before use, so a press after
    // the button is gone does nothing.
    platform::Ref<GameObject> self(button);
    button->GetComponent<platform::Button>()->onClick.AddListener([self] {
        if (self) self->SetActive(false);
    });
    Step(1);
    ASSERT_TRUE(ui_->Press(at).ok);
    Step(2);
    EXPECT_FALSE(button->activeSelf()) << "the button took the press";
    EXPECT_EQ(products::FindPlacedProduct("SHP-001"), nullptr);
    EXPECT_TRUE(Shows("InGameUI/InstantiatePanel"));
    // The next tap on the bare floor places it.
    ASSERT_TRUE(ui_->Press(at).ok);
    Step(2);
    EXPECT_NE(products::FindPlacedProduct("SHP-001"), nullptr);
    EXPECT_FALSE(Shows("InGameUI/InstantiatePanel"));
}

// Applies one look to each kind of surface: a part of a product, a wall and the floor. The
// material is named after the code, such as KDF-LACIVERT, while the surface records the package
// name, kadife_lacivert.
TEST_F(ProductPlacingTest, TexturesGoOnAFabricSlotAWallAndTheFloor) {
    GameObject* sofa = PlaceByTap(Card("koltuk_01", "KLT-001"), FloorCentre());
    ASSERT_NE(sofa, nullptr);
    GameObject* seat = sofa->transform()->Find("Govde")->gameObject();
    GameObject* wall = GameObject::Find("InAppartment")->transform()->Find("Walls")->GetChild(1)->gameObject();
    GameObject* floor = GameObject::Find("InAppartment")->GetComponent<Appartment>()->floor.get();
    struct Case {
        GameObject* target;
        const char* package;
        const char* code;
        const char* material;
        const char* recorded;
    };
    // Every surface records the one code a look is stored under: the package name.
    for (Case k : {Case{seat, "kadife_lacivert", "KDF-LACIVERT", "KDF-LACIVERT", "kadife_lacivert"},
                   Case{wall, "boya_mavi", "DVR-MAVI", "DVR-MAVI", "boya_mavi"},
                   Case{floor, "parke_mese", "PRK-MESE", "PRK-MESE", "parke_mese"}}) {
        SCOPED_TRACE(k.package);
        GameObject* holder = GameObject::Create("holder");
        auto* t = holder->AddComponent<TextureProperties>();
        t->MaterialAddress = k.package;
        t->kodu = k.code;
        t->KartelaKodu = "KRT-100";
        t->Version = 1;
        // Not loaded yet: the immediate apply waits for the download.
        t->DownloadApplySelectedTextureToObject(k.target);
        // The MaterialChanged component is the sign that the look has been applied. This works
        // because each case has a target of its own; on a surface that already carried the
        // component the wait would end at once.
        ASSERT_TRUE(Until([&] { return k.target->GetComponent<MaterialChanged>() != nullptr; }));
        EXPECT_EQ(k.target->GetComponent<MaterialChanged>()->materialURL, k.recorded);
        EXPECT_EQ(k.target->GetComponent<platform::Renderer>()->sharedMaterial()->name, k.material);
        EXPECT_EQ(Gui()->tasiyici, t->material);
    }
    // The fabric went on the seat, a child of the sofa, yet the sofa's own record must carry its
    // code too.
    EXPECT_EQ(sofa->GetComponent<ObjectProperties>()->rengi, "kadife_lacivert");
}

// Expects a point as the decimal sign even under Turkish culture, and either case of x between the
// sizes. Reading stops at the first bad part: "120,5x80x45" leaves all three sizes at 0, though 80
// and 45 are valid, while "90x60" keeps 90 and 60 and still reports false.
TEST(ProductRecordTest, DimensionTextIsReadInTheInvariantCulture) {
    platform::Culture::SetCurrent("tr-TR");
    struct Case {
        const char* text;
        bool whole;
        float x, y, z;
    };
    for (Case k : {Case{"120.5x80x45", true, 120.5f, 80, 45}, Case{"120X80x45.25", true, 120, 80, 45.25f},
                   Case{"120,5x80x45", false, 0, 0, 0}, Case{"90x60", false, 90, 60, 0}, Case{"", false, 0, 0, 0}}) {
        SCOPED_TRACE(k.text);
        ObjectProperties r;
        EXPECT_EQ(r.ReadDimensions(k.text), k.whole);
        EXPECT_FLOAT_EQ(r.ölçüx, k.x);
        EXPECT_FLOAT_EQ(r.ölçüy, k.y);
        EXPECT_FLOAT_EQ(r.ölçüz, k.z);
    }
    platform::Culture::SetCurrent("");
}

// Checks what passes from a catalog entry to the loaded model. The fabric text "A;B,C" splits at
// both separators into three codes and the raw text stays behind, as do Version and ProductId,
// which read 0 on the model instead of 4 and 9.
TEST(ProductRecordTest, EntryToModelCopyNamesGroupMembersAndSplitsTheFabricList) {
    platform::Engine engine;
    GameObject* card = GameObject::Create("card");
    auto* entry = card->AddComponent<ObjectProperties>();
    entry->kodu = "GRP";
    entry->objeyeAitKumaslarYeniSistemAktif = true;
    entry->objeyeAitKumaslarVirgul = "A;B,C";
    entry->GroupedObject = true;
    entry->GroupedObjects = std::vector<std::string>{"Ust", "Alt"};
    entry->Version = 4;
    entry->ProductId = 9;
    GameObject* model = GameObject::Create("model");
    for (const char* n : {"Ust", "Alt"}) {
        GameObject* m = GameObject::Create(n);
        m->transform()->SetParent(model->transform(), false);
        m->AddComponent<ObjectProperties>();
    }
    entry->CopyEntryToModel(*model);
    auto* rec = model->GetComponent<ObjectProperties>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->objeyeAitKumaslar, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(rec->objeyeAitKumaslarVirgul.has_value());
    EXPECT_EQ(rec->Version, 0);
    EXPECT_EQ(rec->ProductId, 0);
    // Members are matched by name and get their place in the entry's list appended, so "Alt",
    // second in the list, becomes "Alt1" with index 1.
    EXPECT_EQ(model->transform()->GetChild(0)->gameObject()->name(), "Ust0");
    EXPECT_EQ(model->transform()->GetChild(1)->gameObject()->name(), "Alt1");
    EXPECT_EQ(model->transform()->GetChild(1)->gameObject()->GetComponent<ObjectProperties>()->GroupedObjectIndex, 1);
}

TEST(ProductRecordTest, PackageAddressesTakeOnlyWebSchemesAndPlainNames) {
    Assets::MorvelaConfiguration::SetBaseUrl("http://c.test/");
    struct Case {
        const char* url;
        std::string address;
    };
    for (const Case& k : {Case{"koltuk_01", "http://c.test/standartpaketler/url/nesne/koltuk_01.mpk"},
                          Case{"https://cdn.test/p/koltuk.mpk", "https://cdn.test/p/koltuk.mpk"},
                          Case{"file:///etc/http", ""}, Case{"../koltuk_01", ""}, Case{"a/b", ""}, Case{"a\\b", ""},
                          Case{"", ""}}) {
        SCOPED_TRACE(k.url);
        ObjectProperties r;
        r.urunSayfaURL = k.url;
        EXPECT_EQ(r.PackageAddress(), k.address);
    }
    // The base URL is process-wide, so it is reset for the tests that run after this one.
    Assets::MorvelaConfiguration::Reset();
}

}  // namespace
