/*
 * Checks how the design scene gets its walls, either rebuilt from a saved room's records or built
 * from edge lengths typed into the rectangle and L panels. A test makes the store, fills its
 * selection and only then loads the design scene, because the scene acts on both the selection and
 * the catalog flag when it starts. The outcome is read from the shell's corner list and height and
 * from which panels are active. Saved walls are in whole millimetres and typed edges in
 * centimetres, while corners are in metres.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/Localization.h"
#include "backend/records/RoomRecords.h"
#include "catalog/CatalogActivationSystem.h"
#include "editor/GUIScript.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/ScaleChange.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Takes the length of the difference, so eps bounds the whole distance and not each axis. With
// corners in metres the default is a tenth of a millimetre.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return (a - b).magnitude() < eps; }

// Arguments are whole millimetres: Wall(4000, 3000, 0) stands at x 4 and z 3 in the scene.
ZAV::Data::RoomWallDTO Wall(std::int32_t x, std::int32_t z, std::int32_t height) {
    ZAV::Data::RoomWallDTO w;
    w.PositionX = x;
    w.PositionZ = z;
    w.Height = height;
    return w;
}

// The designer with a store whose selection decides how the design scene starts.
class RoomRebuildTest : public testsupport::DesignSceneFixture {
protected:
    // The object is kept across loads, since LoadDesignScene comes later and would otherwise take
    // the store away with the old scene. The returned reference belongs to the store and is good
    // only while that object lives.
    RepositoryState& MakeStore() {
        GameObject* g = GameObject::Create("Repository");
        platform::DontDestroyOnLoad(g);
        g->AddComponent<RoomRepository>();
        g->AddComponent<WallRepository>();
        g->AddComponent<MorvelaObjectRepository>();
        g->AddComponent<RoomDesignRepository>();
        Step();
        return g->GetComponent<Repository>()->State();
    }
    // Puts a new room and a new, blank design in place of earlier selections, so nothing from a
    // previous one can affect the start of the scene.
    void Select(RepositoryState& s, std::vector<ZAV::Data::RoomWallDTO> walls) {
        s.SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
        s.SelectedRoom->Id = 7;
        s.SelectedRoom->CustomerRoomWalls = std::move(walls);
        s.SelectedDesign = std::make_shared<ZAV::Data::RoomDesignDTO>();
    }
    // Returns a copy, so each call shows the corners as they are at that moment. The shell must
    // already have a wall set.
    std::vector<Vector3> Corners() { return *Shell()->wallSet(); }
    ScaleChange* Shapes() { return At("SCRIPTS")->GetComponent<ScaleChange>(); }
    void SetLanguage(const std::string& language) {
        At("SCRIPTS/TranslationPackage")->GetComponent<Localization>()->DefaultLanguage = language;
    }
};

TEST_F(RoomRebuildTest, ASavedRoomIsRebuiltOnceTheCatalogIsComplete) {
    struct Case {
        std::int32_t firstHeight;
        float metres;
    };
    // The first wall alone decides the room's height: 2650 gives 2.65 m although the second wall
    // says 3000, and 0 falls back to 2.8 m.
    const std::vector<Case> cases = {{0, 2.8f}, {2650, 2.65f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstHeight);
        // The rebuild happens once per scene start, so the second case needs the whole fixture set
        // up again. The address comparison works because c refers to the vector's own element.
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        RepositoryState& s = MakeStore();
        // The store's own catalog start-up fails here (no content server); it has to have
        // ended before the catalog is held back, or its end would release the scene early.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The loop also ends after 30 seconds, so a start-up that never finishes fails at the
        // assert below instead of hanging the run.
        while (!s.KatalogDownloadIsFinished && std::chrono::steady_clock::now() < until) {
            platform::WebRequests::WaitForActivity(5);
            Step();
        }
        ASSERT_TRUE(s.KatalogDownloadIsFinished);
        // Holds the scene back again, so the waiting can be seen before the flag is set by hand.
        s.KatalogDownloadIsFinished = false;
        // The 1234 shows that single millimetres survive the conversion: it must come out as 1.234
        // m and not be rounded.
        Select(s, {Wall(0, 0, c.firstHeight), Wall(4000, 0, 3000), Wall(4000, 3000, 0), Wall(1234, 3000, 0)});
        LoadDesignScene();
        Step(5);
        EXPECT_FALSE(Modes()->DesignMode) << "the design scene waits for the catalog";
        EXPECT_TRUE(Shell()->wallSet()->empty());
        s.KatalogDownloadIsFinished = true;
        Step();
        EXPECT_TRUE(Modes()->DesignMode);
        EXPECT_FLOAT_EQ(Shell()->height, c.metres);
        const std::vector<Vector3> expected = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {1.234f, 0, 3}};
        ASSERT_EQ(Corners().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(Near(Corners()[i], expected[i])) << i;
        EXPECT_FALSE(At("InGameUI/SketchAppartment")->activeSelf());
        EXPECT_EQ(s.AppBuilder.get(), Builder());
        // Once per design-scene start.
        Shell()->SetWallSet(std::make_shared<CornerList>(CornerList{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
        // The catalog flag is still true during these steps. A rebuild in one of them would bring
        // back the four saved corners in place of the three set here.
        Step(3);
        EXPECT_EQ(Corners().size(), 3u);
    }
}

TEST_F(RoomRebuildTest, ARoomWithoutWallsShowsTheNewRoomPanelAndKeepsTheShell) {
    RepositoryState& s = MakeStore();
    s.KatalogDownloadIsFinished = true;  // the catalog read, as a design opens after it
    Select(s, {});
    LoadDesignScene();
    Step(2);
    EXPECT_TRUE(At("InGameUI/RoomCreatePanel")->activeSelf());
    EXPECT_EQ(s.RoomCreatePanel.get(), At("InGameUI/RoomCreatePanel"));

    // A rebuild from a room with fewer than 3 walls leaves the shell as it was.
    Shell()->SetWallSet(std::make_shared<CornerList>(CornerList{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}));
    // Switched on by hand, so finding it off later proves that LoadRoom did it.
    At("InGameUI/SketchAppartment")->SetActive(true);
    auto* catalog = At("SCRIPTS")->GetComponent<CatalogActivationSystem>();
    ASSERT_TRUE(catalog && catalog->FirstLoadingPanel);
    // Two is the largest count that is still too small. The four corners must stay in both cases,
    // yet the panels have to close all the same.
    for (size_t walls : {0u, 2u}) {
        s.SelectedRoom->CustomerRoomWalls = std::vector<ZAV::Data::RoomWallDTO>(walls, Wall(1000, 1000, 2800));
        catalog->FirstLoadingPanel->SetActive(true);
        At("Repository")->GetComponent<RoomRepository>()->LoadRoom();
        EXPECT_EQ(Corners().size(), 4u) << walls;
        EXPECT_FALSE(At("InGameUI/SketchAppartment")->activeSelf()) << walls;
        // The catalog panel's first-loading panel goes with the rebuild.
        EXPECT_FALSE(catalog->FirstLoadingPanel->activeSelf()) << walls;
    }
}

TEST_F(RoomRebuildTest, RectangleAndLShapesAreCheckedAndBuiltFromTheTypedEdges) {
    RepositoryState& s = MakeStore();
    s.KatalogDownloadIsFinished = true;  // the catalog read, as a design opens after it
    Select(s, {});
    LoadDesignScene();
    Step(2);
    Ui().Click("InGameUI/RoomCreatePanel/FirstPanel/RectangleRoomButton");
    EXPECT_TRUE(s.Rectengular);
    EXPECT_FALSE(At("InGameUI/RoomCreatePanel")->activeSelf());
    ASSERT_TRUE(At("InGameUI/RectengularPanel")->activeSelf());

    struct Case {
        const char* language;
        std::vector<std::string> edges;
        std::string message;  // "" for accepted
    };
    // Fills as many edge fields as it is given, two for a rectangle and four for an L, then
    // applies them. An ASSERT inside a lambda leaves only the lambda, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    auto apply = [&](const std::string& panel, const std::vector<std::string>& edges) {
        const char* names[] = {"EdgeA", "EdgeB", "EdgeC", "EdgeD"};
        for (size_t i = 0; i < edges.size(); ++i)
            ASSERT_TRUE(Ui().Type("InGameUI/" + panel + "/" + names[i], edges[i]).ok) << names[i];
        ASSERT_TRUE(Ui().Click("InGameUI/" + panel + "/ApplyButton").ok);
    };
    // The order of the rows matters. The DE row expects the text left by the EN row before it, and
    // the accepted row comes last because its corners are checked after the loop. That row also
    // shows that exactly 100 is allowed, while 99.9 is not.
    const std::vector<Case> rectangles = {
        {"TR", {"99.9", "300"}, "Uzunluk değerleri 100cmden küçük olamaz"},
        {"TR", {"abc", "300"}, "Lütfen uzunluk değeri giriniz."},
        {"EN", {"400", "50"}, "Length values can't be smaller than 100cm."},
        {"DE", {"400", "50"}, "Length values can't be smaller than 100cm."},  // left as it was
        // Corners whose millimetres do not fit the stored 32 bits are refused, not wrapped.
        {"TR", {"10000000000", "300"}, "Uzunluk değeri çok büyük."},
        {"EN", {"300", "10000000000"}, "Length value is too large."},
        {"TR", {"100", "100"}, ""},
    };
    for (const Case& c : rectangles) {
        SCOPED_TRACE(c.edges[0] + " " + c.language);
        SetLanguage(c.language);
        At("InGameUI/RectengularPanel")->SetActive(true);
        ASSERT_NO_FATAL_FAILURE(apply("RectengularPanel", c.edges));
        EXPECT_EQ(At("InGameUI/RectengularPanel/RoomError")->GetComponent<platform::Text>()->text, c.message);
        // A refused entry leaves the panel open beside its message, and an accepted one closes it.
        EXPECT_EQ(At("InGameUI/RectengularPanel")->activeSelf(), !c.message.empty());
    }
    // 100 cm by 100 cm gives sides of 1 m centred on the origin, hence half a metre each way.
    const std::vector<Vector3> square = {{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}};
    ASSERT_EQ(Corners().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(Corners()[i], square[i])) << i;
    EXPECT_TRUE(Modes()->DesignMode);

    // The first row has equal edges A and C, so C must be strictly shorter. In the second, A is
    // below 100 as well as shorter than C, and the expected message shows that the comparison is
    // made before the minimum is checked.
    const std::vector<Case> ls = {
        {"TR", {"400", "300", "400", "100"}, "Kısa kenar uzun kenardan uzun olamaz."},
        {"TR", {"50", "300", "60", "100"}, "Kısa kenar uzun kenardan uzun olamaz."},
        {"TR", {"400", "300", "150", "99"}, "Uzunluk değerleri 100cmden küçük olamaz"},
        {"TR", {"400", "", "150", "100"}, "Lütfen uzunluk değeri giriniz."},
        {"TR", {"10000000000", "300", "150", "100"}, "Uzunluk değeri çok büyük."},
        {"TR", {"400", "300", "150", "100"}, ""},
    };
    for (const Case& c : ls) {
        SCOPED_TRACE(c.edges[0] + "/" + c.edges[1] + "/" + c.edges[2] + "/" + c.edges[3]);
        SetLanguage(c.language);
        At("InGameUI/LPanel")->SetActive(true);
        ASSERT_NO_FATAL_FAILURE(apply("LPanel", c.edges));
        EXPECT_EQ(At("InGameUI/LPanel/RoomError")->GetComponent<platform::Text>()->text, c.message);
        if (!c.message.empty()) {
            // Four corners mean the square from the rectangle part is still there; an L would have
            // six.
            EXPECT_EQ(Corners().size(), 4u) << "a failed check builds nothing";
        }
    }
    // Edges 400, 300, 150 and 100 are walked in turn: 4 m along x, 3 m down z, 1.5 m back and 1 m
    // up. The last two sides follow from these, 4 - 1.5 = 2.5 m and 3 - 1 = 2 m, and the bounding
    // rectangle is centred on the origin.
    const std::vector<Vector3> l = {{-2, 0, 1.5f}, {2, 0, 1.5f}, {2, 0, -1.5f}, {0.5f, 0, -1.5f}, {0.5f, 0, -0.5f},
                                    {-2, 0, -0.5f}};
    ASSERT_EQ(Corners().size(), l.size());
    for (size_t i = 0; i < l.size(); ++i) EXPECT_TRUE(Near(Corners()[i], l[i])) << i;
    EXPECT_FALSE(At("InGameUI/LPanel")->activeSelf());
}

}  // namespace
