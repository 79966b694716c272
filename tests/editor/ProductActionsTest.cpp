// Actions on the selected product in the designer against the devserver's demo content,
// the toolbar and panels driven through the UI driver: deleting one product, a group and
// an opening (its wall closes and undo cuts it again), turning floor products, wall
// products and groups, the animation cards and the collision question.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "products/CatalogProduct.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Fixture for the tests below: it sets up the furnished room, remembers the floor's centre, and
// wraps selecting, toolbar clicks and wall placement. Select and Click contain fatal assertions,
// but in a helper these end only the helper, so after a failed tap the test body still runs on and
// may report follow-up failures.
class ProductActionsTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        FurnishedRoomFixture::SetUp();
        platform::StoredSettings::Instance().SetString("Dil", "TR");
        // Read after the base SetUp, because the centre is measured on the room that call
        // prepares.
        centre_ = FloorCentre();
    }
    // Looked up afresh on each call and not checked for null, so the scene must hold an object
    // named SCRIPTS that carries the component.
    static ObjectFunctionalities* F() { return GameObject::Find("SCRIPTS")->GetComponent<ObjectFunctionalities>(); }
    static ApplicationHistoryStack* History() {
        return GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
    }
    // Counts the deletion records on the undo stack. Other kinds of record share that stack, so
    // tests take the number before an action and compare the difference rather than expect an
    // absolute value.
    static size_t Removals() {
        size_t n = 0;
        for (const auto& e : History()->undoStack) n += e.kind == "RemoveObject";
        return n;
    }
    // Selects the product the way the toolbar needs it: nothing selected, then one tap.
    void Select(GameObject* g) {
        if (Touch()->selectedObject) Touch()->DeselectObject();
        // Cleared before the tap so that nothing an earlier button or panel click left in this
        // flag carries over into the press.
        Touch()->guiDokundum = false;
        Step(1);
        ASSERT_TRUE(Ui().Press(PointOf(g)).ok);
        Step(2);
        // The press goes to a point on the screen, so something standing in front could take it.
        // This check stops the helper if another object, or none, was selected.
        ASSERT_EQ(Touch()->selectedObject.get(), g);
    }
    void Click(const std::string& path) {
        auto r = Ui().Click(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.message;
        // Two frames pass before the caller looks at what the click did.
        Step(2);
    }
    // A wall product snaps onto the wall the camera faces, without a tap.
    GameObject* PlaceOnWall(const std::string& package, const std::string& code) {
        Assets::HOQIntegration::DataModel::NodeObject e;
        e.ID = code;
        e.Name = code;
        e.ObjectURL = package;
        e.Version = 1;
        // Presses a card built from the package and code given here. The product arrives some
        // frames later, which is why the code below polls for it instead of using a return value.
        products::PressProductCard(products::MakeProductCard(e, nullptr));
        // Waits for the OnWall component too, not just for the product. A fatal assertion can't be
        // used in a function that returns a value, so a timeout is only noted here and the result
        // may be null: callers check it themselves.
        EXPECT_TRUE(Until([&] {
            GameObject* p = products::FindPlacedProduct(code);
            return p && p->GetComponent<OnWall>();
        }));
        Step(3);
        return products::FindPlacedProduct(code);
    }
    // Number of wall objects in the room. Cutting an opening leaves a wall in more pieces and
    // closing it joins them again, so the tests compare this number to tell whether a hole exists.
    static int Pieces() {
        return static_cast<int>(Walls().size());
    }
    Vector3 centre_;
};

TEST_F(ProductActionsTest, DeletingOneProductRecordsItCountsItAndClearsTheSelection) {
    GameObject* table = Place("sehpa_01", "SHP-001", centre_.x, centre_.z);
    ASSERT_NE(table, nullptr);
    Select(table);
    // Both numbers are taken after the selection and just before the click, so the differences
    // below come from the deletion alone.
    const int count = Gui()->ObjectCount;
    const size_t removals = Removals();
    Click("InGameUI/ustbar/deleteButton");
    EXPECT_EQ(products::FindPlacedProduct("SHP-001"), nullptr);
    EXPECT_EQ(Removals(), removals + 1);
    EXPECT_EQ(History()->undoStack.back().ObjectCode, "SHP-001");
    EXPECT_EQ(Gui()->ObjectCount, count - 1);
    EXPECT_EQ(Touch()->selectedObject.get(), nullptr);
    EXPECT_FALSE(Touch()->IsObjectSelected);
    // Without a selection the button deletes nothing.
    Gui()->DeleteObject();
    EXPECT_EQ(Removals(), removals + 1);
}

TEST_F(ProductActionsTest, DeletingAGroupMemberDeletesTheWholeGroupAndLeavesGroupingMode) {
    std::vector<GameObject*> tables;
    // The tables stand 7 units apart, on both sides of the centre and on it, giving each member a
    // position of its own to be compared with its record later.
    for (float dx : {-7.f, 0.f, 7.f}) {
        tables.push_back(Place("sehpa_01", "SHP-001", centre_.x + dx, centre_.z));
        ASSERT_NE(tables.back(), nullptr);
        // The next placement finds the product it made last by its code.
        tables.back()->GetComponent<ObjectProperties>()->kodu = "SHP-" + std::to_string(tables.size());
    }
    auto* f = F();
    f->GroupMode(f->GroupingButton.get());
    ASSERT_TRUE(f->GroupingMode);
    // Members join by becoming the selected object while grouping is on. The selection is dropped
    // for a frame between two tables, so each one arrives as a new selection, and two more frames
    // let the group take it in.
    for (GameObject* t : tables) {
        Touch()->DeselectObject();
        Step(1);
        Touch()->selectedObject = t;
        Touch()->IsObjectSelected = true;
        Step(2);
    }
    ASSERT_EQ(f->Grouped.size(), 3u);
    // World positions have to be copied now: the tables are gone after the deletion, and the check
    // at the end needs to know where they stood.
    std::vector<Vector3> where;
    for (GameObject* t : tables) where.push_back(t->transform()->position());
    const int count = Gui()->ObjectCount;
    const size_t removals = Removals();
    // One call with grouping on removes all three members, not just the table selected last, and
    // each adds its own undo record.
    Gui()->DeleteObject();
    Step(1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(products::FindPlacedProduct("SHP-" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(Removals(), removals + 3);
    EXPECT_EQ(Gui()->ObjectCount, count - 3);
    EXPECT_FALSE(f->GroupingMode);
    EXPECT_EQ(GameObject::Find("GroupedObjects"), nullptr);
    EXPECT_EQ(Touch()->selectedObject.get(), nullptr);
    // Each member is recorded where it stood in the room, not in the group's own space.
    GameObject* start = GameObject::Find("SceneObjects/StartScene");
    for (size_t i = 0; i < 3; ++i) {
        // The three newest records lie at the end of the stack in the order of grouping. With 5
        // records in all, i = 0, 1, 2 reads entries 2, 3 and 4.
        const Vector3 recorded = History()->undoStack[History()->undoStack.size() - 3 + i].ObjectPosition;
        // Records hold positions in StartScene's local space, so the remembered world position is
        // converted before comparing. Height is not compared.
        const Vector3 local = start->transform()->InverseTransformPoint(where[i]);
        EXPECT_NEAR(recorded.x, local.x, 1e-3f) << i;
        EXPECT_NEAR(recorded.z, local.z, 1e-3f) << i;
    }
}

TEST_F(ProductActionsTest, DeletingThePartsOfAReadyMadeGroupDropsTheirCodesAndFinallyTheGroup) {
    GameObject* group = Place("grup_01", "GRP-001", centre_.x, centre_.z);
    ASSERT_NE(group, nullptr);
    auto* record = group->GetComponent<ObjectProperties>();
    ASSERT_TRUE(record->GroupedObject);
    GameObject* table = group->transform()->Find("Masa")->gameObject();
    GameObject* chair = group->transform()->Find("Sandalye")->gameObject();
    // Set by hand so that both cases can be followed: deleting the table takes the index from 1 to
    // 0, and deleting the chair, which then stands at index 0, leaves it at 0.
    record->ChildIndex = 1;
    const int count = Gui()->ObjectCount;
    const size_t removals = Removals();
    // A part before the shadow child's index moves that index down by one.
    Gui()->DestroyObject(table);
    EXPECT_EQ(record->ChildIndex, 0);
    ASSERT_TRUE(record->GroupedObjects.has_value());
    // The group's list of codes loses the deleted part's entry and keeps the other. As one part
    // remains, the group itself must not be marked for destruction yet.
    EXPECT_EQ(*record->GroupedObjects, std::vector<std::string>{"SND-001"});
    EXPECT_FALSE(group->IsDestroyRequested());
    Step(1);
    // The last part takes the group with it: two more records.
    Gui()->DestroyObject(chair);
    // No frame may pass between the deletion and these checks. Destruction is only requested at
    // this point, so the group and its record can still be read.
    EXPECT_EQ(record->ChildIndex, 0) << "a part at the index leaves it";
    EXPECT_TRUE(group->IsDestroyRequested());
    // Three in all: the table from the first deletion, then the chair and the group from the
    // second. The group's record comes last, and the product count drops by the same three.
    EXPECT_EQ(Removals(), removals + 3);
    EXPECT_EQ(History()->undoStack.back().ObjectCode, "GRP-001");
    EXPECT_EQ(Gui()->ObjectCount, count - 3);
}

TEST_F(ProductActionsTest, StartingAPlacementTakesTheHighlightOffLeavesGroupingAndOffersTheGroupPanel) {
    GameObject* table = Place("sehpa_01", "SHP-001", centre_.x, centre_.z);
    ASSERT_NE(table, nullptr);
    Select(table);
    ASSERT_NE(table->GetComponent<ObjectSelected>(), nullptr);
    // Taken while the table is selected, so this is the highlighted colour. Later the same
    // renderer must show a different one.
    const auto tinted = table->GetComponentsInChildren<platform::Renderer>(true).front()->sharedMaterial()->color();
    auto* f = F();
    f->GroupMode(f->GroupingButton.get());
    // Set again after switching the mode, so the placement starts with grouping on and a selected
    // product at the same time.
    Touch()->selectedObject = table;
    Assets::HOQIntegration::DataModel::NodeObject e;
    e.ID = "BRJ-001";
    e.Name = "BRJ-001";
    e.ObjectURL = "berjer_01";
    e.Version = 1;
    GameObject* card = products::MakeProductCard(e, nullptr);
    auto* record = card->GetComponent<ObjectProperties>();
    // Marks the new product as one that can be grouped, which is what makes the group panel
    // appear. The record is passed straight to InstantiateObject, so the flag set here is the one
    // it reads.
    record->Gruplanabilir = true;
    Gui()->InstantiateObject(record);
    // Checked without a frame in between: highlight, grouping mode and panel must all be settled
    // by the time InstantiateObject returns, before the product itself has arrived.
    EXPECT_EQ(table->GetComponent<ObjectSelected>(), nullptr);
    EXPECT_NE(table->GetComponentsInChildren<platform::Renderer>(true).front()->sharedMaterial()->color(), tinted)
        << "its own colours are back";
    EXPECT_FALSE(f->GroupingMode);
    EXPECT_TRUE(f->Grouped.empty());
    EXPECT_TRUE(Gui()->GrupAndCopy->activeSelf());
    Click("InGameUI/GrupAndCopy/CloseButton");
    EXPECT_FALSE(Gui()->GrupAndCopy->activeSelf());
    // The download and placing go on as for any card.
    EXPECT_TRUE(Until([] { return Shows("InGameUI/InstantiatePanel"); }));
}

TEST_F(ProductActionsTest, ADeletedDoorClosesItsWallAndUndoCutsItAgain) {
    // The uncut state. The count must return to exactly this number after the deletion, while the
    // undo must bring back the higher number kept in cut.
    const int before = Pieces();
    GameObject* door = PlaceOnWall("kapi_01", "KPI-001");
    ASSERT_NE(door, nullptr);
    auto* wall = door->GetComponent<OnWall>();
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(wall->needHole);
    Step(2);
    const int cut = Pieces();
    ASSERT_GT(cut, before) << "the door cut its wall";
    Select(door);
    Click("InGameUI/ustbar/deleteButton");
    Step(2);
    EXPECT_EQ(products::FindPlacedProduct("KPI-001"), nullptr);
    EXPECT_EQ(Pieces(), before) << "no hole stays";
    History()->Undo();
    // Undoing a deletion has to build the product again, which takes several frames. Both
    // conditions are needed: the history must have finished and the product must be in the room.
    ASSERT_TRUE(Until([] { return !History()->busy && products::FindPlacedProduct("KPI-001"); }));
    Step(2);
    EXPECT_EQ(Pieces(), cut) << "the door is back in its hole";
}

// Undo of a deletion brings the product back as the user left it, not as its package has it.
TEST_F(ProductActionsTest, AnUndoneDeletionBringsBackFabricsPricesSavedLineAndTheCount) {
    GameObject* sofa = Place("koltuk_01", "KLT-001", centre_.x, centre_.z);
    ASSERT_NE(sofa, nullptr);
    auto* record = sofa->GetComponent<ObjectProperties>();
    // These values are set on the placed sofa, not in its package, so a restore that only loaded
    // the package again would fail the comparisons below.
    record->birimFiyat = 1249.5f;
    record->fiyat1 = 1499.f;
    record->fiyat3 = 999.f;
    record->turu = "901";  // its saved design line
    record->rengi = "kadife_lacivert";
    // A fabric on one part, as a drop leaves it.
    GameObject* part = sofa->transform()->Find("Govde")->gameObject();
    auto fabric = std::make_shared<platform::Material>(platform::Shader::Find("Standard"));
    fabric->name = "Kadife Lacivert";
    part->GetComponent<platform::Renderer>()->SetSharedMaterial(fabric);
    // The renderer holds the fabric itself, while this component keeps the key it came from. Both
    // are needed here, since the test expects the look and the key to return after the undo.
    auto* look = part->AddComponent<MaterialChanged>();
    look->materialURL = "kadife_lacivert";
    look->Changed = true;
    const int count = Gui()->ObjectCount;

    // Selecting tints the sofa, so the deletion happens while the tint is on. The restored part
    // must show its fabric and not that temporary colour.
    Select(sofa);
    Click("InGameUI/ustbar/deleteButton");
    ASSERT_EQ(products::FindPlacedProduct("KLT-001"), nullptr);
    EXPECT_EQ(Gui()->ObjectCount, count - 1);
    History()->Undo();
    ASSERT_TRUE(Until([] { return !History()->busy && products::FindPlacedProduct("KLT-001"); }));
    Step(2);
    GameObject* back = products::FindPlacedProduct("KLT-001");
    auto* again = back->GetComponent<ObjectProperties>();
    EXPECT_FLOAT_EQ(again->birimFiyat, 1249.5f);
    EXPECT_FLOAT_EQ(again->fiyat1, 1499.f);
    EXPECT_FLOAT_EQ(again->fiyat3, 999.f);
    EXPECT_EQ(again->turu, "901");
    EXPECT_EQ(again->rengi, "kadife_lacivert");
    GameObject* backPart = back->transform()->Find("Govde")->gameObject();
    const auto backFabric = backPart->GetComponent<platform::Renderer>()->sharedMaterial();
    // rfind with start 0 matches only at the beginning, so this tests for a prefix: a restored
    // material may carry a suffix after the fabric's name.
    EXPECT_EQ(backFabric->name.rfind("Kadife Lacivert", 0), 0u) << backFabric->name;
    EXPECT_NE(backFabric->color(), ObjectSelectionTint::kTint) << "not in the selection's tint";
    ASSERT_NE(backPart->GetComponent<MaterialChanged>(), nullptr);
    EXPECT_EQ(backPart->GetComponent<MaterialChanged>()->materialURL, "kadife_lacivert");
    EXPECT_TRUE(backPart->GetComponent<MaterialChanged>()->Changed);
    EXPECT_EQ(Gui()->ObjectCount, count);
}

// Undo of placing an opening closes its hole; redo brings the opening back into a new cut.
TEST_F(ProductActionsTest, UndoAndRedoOfPlacingAnOpeningCloseAndCutItsWall) {
    const int before = Pieces();
    GameObject* window = PlaceOnWall("pencere_01", "PNC-001");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->GetComponent<OnWall>()->needHole);
    const int cut = Pieces();
    ASSERT_GT(cut, before);
    // Makes sure that the placement is the newest record and therefore the one Undo takes back.
    ASSERT_EQ(History()->undoStack.back().kind, "AddObject");
    History()->Undo();
    // Taking a placement back only removes a product, so a few frames are enough. The redo below
    // has to bring one in again and is waited for with a condition.
    Step(3);
    EXPECT_EQ(products::FindPlacedProduct("PNC-001"), nullptr);
    EXPECT_EQ(Pieces(), before) << "no hole stays";
    History()->Redo();
    ASSERT_TRUE(Until([] { return !History()->busy && products::FindPlacedProduct("PNC-001"); }));
    Step(3);
    EXPECT_NE(products::FindPlacedProduct("PNC-001"), nullptr) << "redo keeps the product";
    EXPECT_EQ(Pieces(), cut);
}

// Whether a ray along the opening's facing, from in front of its centre, meets a wall: a
// cut wall has a hole there.
static bool WallBehind(GameObject* opening) {
    auto* wall = opening->GetComponent<OnWall>();
    const float depth = opening->transform()->lossyScale().z;
    platform::RaycastHit hit;
    // The ray starts one depth before the centre and is two depths long, so it passes through the
    // centre and ends one depth beyond it. With a depth of 0.2 it runs from -0.2 to +0.2 along the
    // facing. The layer mask limits hits to walls.
    const Vector3 from = opening->transform()->position() - opening->transform()->forward() * depth;
    return platform::Physics::Raycast(platform::Ray(from, opening->transform()->forward()), hit, 2 * depth,
                                      wall->wallLayer.value);
}

TEST_F(ProductActionsTest, UndoOfMovingAnOpeningToAnotherWallCutsTheFirstAndClosesTheSecond) {
    GameObject* door = PlaceOnWall("kapi_01", "KPI-001");
    ASSERT_NE(door, nullptr);
    auto* wall = door->GetComponent<OnWall>();
    Step(2);
    ASSERT_FALSE(WallBehind(door)) << "placed, the door stands in its hole";
    const Vector3 firstAt = door->transform()->position();
    const Vector3 firstFacing = door->transform()->forward();
    const int pieces = Pieces();

    // A drag to the opposite wall: taken out, moved, put back.
    wall->FirstPosition = door->transform()->localPosition();
    wall->FirstRotation = door->transform()->localEulerAngles();
    // The order matters: dragging must be on before the move and off after it, with frames after
    // each switch so that the first wall can close and the second can be cut.
    wall->SetDraging(true);
    Step(2);
    // The ray leaves the room's centre 3 units up and runs against the door's first facing, so it
    // meets the wall opposite the one the door stood in.
    wall->Move(platform::Ray(FloorCentre() + Vector3{0, 3, 0}, -firstFacing));
    wall->SetDraging(false);
    Step(2);
    ASSERT_GT(Vector3::Distance(door->transform()->position(), firstAt), 1.f) << "on another wall";
    ASSERT_FALSE(WallBehind(door));
    // Recorded only after the door has been put down, so that the new pose is final.
    History()->Movement(door->transform());

    History()->Undo();
    Step(4);
    EXPECT_LT(Vector3::Distance(door->transform()->position(), firstAt), 1e-3f);
    // The piece count alone couldn't tell which wall has the hole, as it is the same with the door
    // in either. The position, this ray and the count together show that the first wall is open
    // and the second closed.
    EXPECT_FALSE(WallBehind(door)) << "the first wall is cut again";
    EXPECT_EQ(Pieces(), pieces) << "the second wall is whole again";
    History()->Redo();
    Step(4);
    EXPECT_GT(Vector3::Distance(door->transform()->position(), firstAt), 1.f);
    EXPECT_FALSE(WallBehind(door));
    EXPECT_EQ(Pieces(), pieces);
}

TEST_F(ProductActionsTest, TurnsAreFortyFiveDegreesAboutYOrAboutAWallProductsOwnZ) {
    GameObject* table = Place("sehpa_01", "SHP-001", centre_.x, centre_.z);
    ASSERT_NE(table, nullptr);
    Select(table);
    struct Case {
        const char* button;
        float yaw;
    };
    // The cases build on each other. From 0, a right turn gives -45, read as 315; a left turn
    // leads back to 0; another gives 45. Adding 360 before fmod brings negative angles into the
    // range from 0 to 360.
    for (const Case& c : {Case{"rotateRightButton", 315}, Case{"rotateLeftButton", 0}, Case{"rotateLeftButton", 45}}) {
        Click(std::string("InGameUI/ustbar/") + c.button);
        EXPECT_NEAR(std::fmod(table->transform()->eulerAngles().y + 360.f, 360.f), c.yaw, 0.01f) << c.button;
    }
    // A wall product turns in the wall's plane.
    GameObject* door = PlaceOnWall("kapi_01", "KPI-001");
    ASSERT_NE(door, nullptr);
    Touch()->selectedObject = door;
    const Vector3 before = door->transform()->localEulerAngles();
    // Argument 1 turns by -45 degrees and 0 by +45. The difference in z is therefore expected as
    // 315, while y, which holds the door's facing, must not change.
    Gui()->Rotate90(1);
    const Vector3 after = door->transform()->localEulerAngles();
    EXPECT_NEAR(after.y, before.y, 0.01f);
    EXPECT_NEAR(std::fmod(after.z - before.z + 360.f, 360.f), 315.f, 0.01f);
    // Without a selection nothing turns.
    Touch()->selectedObject = nullptr;
    Gui()->Rotate90(0);
    EXPECT_NEAR(door->transform()->localEulerAngles().z, after.z, 0.01f);
}

TEST_F(ProductActionsTest, WhileGroupingTheGroupTurnsAboutItsCentre) {
    GameObject* a = Place("sehpa_01", "SHP-001", centre_.x - 4, centre_.z);
    // Renamed because the second table is placed under the same code and would otherwise be mixed
    // up with this one when looked up.
    a->GetComponent<ObjectProperties>()->kodu = "SHP-A";
    GameObject* b = Place("sehpa_01", "SHP-001", centre_.x + 4, centre_.z);
    ASSERT_TRUE(a && b);
    auto* f = F();
    f->GroupMode(f->GroupingButton.get());
    for (GameObject* g : {a, b}) {
        Touch()->selectedObject = g;
        Step(2);
    }
    GameObject* container = GameObject::Find("GroupedObjects");
    ASSERT_NE(container, nullptr);
    const Vector3 pa = a->transform()->position(), pb = b->transform()->position();
    Gui()->Rotate90(0);
    EXPECT_NEAR(container->transform()->localEulerAngles().y, 45, 0.01f);
    EXPECT_NEAR(std::fmod(a->transform()->eulerAngles().y + 360.f, 360.f), 45, 0.01f);
    // The members keep their distance: the group turned as one.
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), Vector3::Distance(pa, pb),
                1e-3f);
    // Equal distance would also hold if nothing had moved, so this rules that out. Each table is 4
    // units from the middle, and a turn of 45 degrees carries it 2 * 4 * sin(22.5), about 3.06
    // units.
    EXPECT_GT(Vector3::Distance(a->transform()->position(), pa), 0.01f);
}

TEST_F(ProductActionsTest, AnimationCardsPlayTheirClipsForwardOrBackFromTheEndByTheShownText) {
    GameObject* table = Place("sehpa_01", "SHP-001", centre_.x, centre_.z);
    ASSERT_NE(table, nullptr);
    // Added before the selection, because the toolbar is checked for its animation button right
    // after the tap.
    auto* animation = table->AddComponent<platform::Animation>();
    for (const char* name : {"Ac", "Kapat"}) {
        platform::AnimationClip clip;
        clip.name = name;
        platform::AnimationTrack track;
        // Keys at 0 and 2 make each clip 2 seconds long, which is where the expected start time of
        // 2 for backward play comes from. Only the playback state is tested, not the movement of a
        // part.
        track.position.keys = {{0, {0, 0, 0}}, {2, {0, 0, 1}}};
        track.path = "missing";
        clip.tracks.push_back(track);
        animation->AddClip(clip);
    }
    Select(table);
    EXPECT_TRUE(Shows("InGameUI/ustbar/AnimationButton"));
    Click("InGameUI/ustbar/AnimationButton");
    GameObject* content = Gui()->AnimationPanelContent.get();
    ASSERT_EQ(content->transform()->childCount(), 2);
    EXPECT_EQ(content->transform()->GetChild(0)->gameObject()->name(), "AnimationCard");
    struct Case {
        int card;
        const char* clip;
        float speed;
        float time;
    };
    // Cards follow the order in which the clips were added. Card 1 must start at time 2 with speed
    // -1, and card 0 at time 0 with speed 1. The later card goes first, so the second press
    // happens while another clip is playing.
    for (const Case& c : {Case{1, "Kapat", -1, 2}, Case{0, "Ac", 1, 0}}) {
        GameObject* card = content->transform()->GetChild(c.card)->gameObject();
        ASSERT_NE(card->GetComponentInChildren<platform::Text>(), nullptr);
        EXPECT_EQ(card->GetComponentInChildren<platform::Text>()->text, c.clip);
        // The handler is invoked directly and the state read with no frame in between. A step here
        // would advance the time away from the exact start value.
        card->GetComponent<platform::Button>()->onClick.Invoke();
        platform::AnimationState* state = animation->State(c.clip);
        EXPECT_EQ(state->speed, c.speed) << c.clip;
        EXPECT_NEAR(state->time, c.time, 1e-4f) << c.clip;
        EXPECT_TRUE(animation->IsPlaying(c.clip)) << c.clip;
    }
    // Opening again lists the clips anew; deleting the product closes the panel.
    Gui()->OpenAnimations();
    Step(1);
    // Still 2 and not 4: the earlier cards are replaced, not added to.
    EXPECT_EQ(content->transform()->childCount(), 2);
    Gui()->DestroyObject(table);
    EXPECT_FALSE(Gui()->AnimationPanel->activeSelf());
}

TEST_F(ProductActionsTest, TheCollisionQuestionRemovesANewProductOrPutsAnAlignedOneBack) {
    GameObject* table = Place("sehpa_01", "SHP-001", centre_.x, centre_.z);
    ASSERT_NE(table, nullptr);
    auto* f = F();
    // The two views and their tab colours.
    struct View {
        bool simple;
        const char* shown;
        const char* hidden;
    };
    for (const View& v : {View{false, "DetailedPanel", "SimplePanel"}, View{true, "SimplePanel", "DetailedPanel"}}) {
        // Only the simple tab's button is examined. Its image alpha is 150/255, about 0.59, when
        // chosen and 50/255, about 0.20, when not; its caption goes from 1 to 50/255.
        Gui()->ChangeCollidedObjectPanel(v.simple);
        EXPECT_TRUE(Gui()->ColidedObjectPanel->transform()->Find(v.shown)->gameObject()->activeSelf());
        EXPECT_FALSE(Gui()->ColidedObjectPanel->transform()->Find(v.hidden)->gameObject()->activeSelf());
        const auto chosen = Gui()->SimplePanelButton->GetComponent<platform::Image>()->color;
        EXPECT_NEAR(chosen.a, v.simple ? 150 / 255.f : 50 / 255.f, 1e-3f);
        const auto* caption = Gui()->SimplePanelButton->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>();
        EXPECT_NEAR(caption->color.a, v.simple ? 1.f : 50 / 255.f, 1e-3f);
    }
    // After an alignment the product goes back to where it was put down.
    f->InstantiatedObj = table;
    f->Alignment = true;
    // Half a unit away from where the table stands, so that being put back shows as a real change
    // in x.
    f->OldPosition = table->transform()->position() + Vector3(0.5f, 0, 0);
    Gui()->OpenColidedObjectPanel();
    EXPECT_TRUE(Gui()->ColidedObjectPanel->activeSelf());
    const int count = Gui()->ObjectCount;
    Click("InGameUI/ColidedObjectPanel/DeleteColidedObjectButton");
    EXPECT_FALSE(Gui()->ColidedObjectPanel->activeSelf());
    // Alignment must be cleared by the answer, since the second question below relies on it being
    // off to take the other path.
    EXPECT_FALSE(f->Alignment);
    EXPECT_NE(products::FindPlacedProduct("SHP-001"), nullptr);
    EXPECT_NEAR(table->transform()->position().x, f->OldPosition.x, 1e-4f);
    EXPECT_EQ(Gui()->ObjectCount, count);
    // Without one the new product goes.
    f->InstantiatedObj = table;
    Gui()->OpenColidedObjectPanel();
    Click("InGameUI/ColidedObjectPanel/DeleteColidedObjectButton");
    EXPECT_EQ(products::FindPlacedProduct("SHP-001"), nullptr);
    // Compared with the count from before the first answer: putting the table back changed
    // nothing, so only this removal lowers it.
    EXPECT_EQ(Gui()->ObjectCount, count - 1);
    EXPECT_FALSE(f->instantiated);
}

}  // namespace
