// Tap selection of placed products through the UI driver against the devserver's demo
// content: the tap sequences, the tint and its undoing, the toolbar, the press on empty
// space, dragging with its threshold, first position, height snap and group hand-over,
// the vertical mode and twisting.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "backend/AppConfiguration.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "scenes/SceneBuilding.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "room/TBOrbit.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::Color;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

std::vector<Color> Colours(GameObject* product) {
    std::vector<Color> out;
    for (auto* r : product->GetComponentsInChildren<platform::Renderer>(true))
        for (const auto& m : r->sharedMaterials()) out.push_back(m->color());
    return out;
}

bool AllTinted(GameObject* product) {
    for (const Color& c : Colours(product))
        if (c != ObjectSelectionTint::kTint) return false;
    return true;
}

class TapSelectionTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
        std::ifstream file(o.seedFile);
        nlohmann::json seed = nlohmann::json::parse(file);
        // The sofa's backend data, which its details fetch.
        seed["Products"].push_back({{"Id", 1001},
                                    {"Code", "KLT-001"},
                                    {"Title", "Kadife Koltuk"},
                                    {"Description", "Arkadan gelen açıklama"},
                                    {"Price", 24999.5},
                                    {"CurrencyCode", "TRY"},
                                    {"Dimensions", "220x85x95"}});
        o.seed = seed;
        o.seedFile.clear();
    }
    void SetUp() override {
        FurnishedRoomFixture::SetUp();
        Vector3 c = FloorCentre();
        sofa_ = Place("koltuk_01", "KLT-001", c.x - 3, c.z + 2);
        table_ = Place("sehpa_01", "SHP-001", c.x + 4, c.z - 3);
        ASSERT_NE(sofa_, nullptr);
        ASSERT_NE(table_, nullptr);
        // Placing leaves the new product in the selection field; a tap on empty space
        // starts each test from no selection.
        Touch()->DeselectObject();
        Step(2);
    }
    void Tap(GameObject* g) {
        ASSERT_TRUE(Ui().Press(PointOf(g)).ok);
        Step(1);
    }
    GameObject* Selected() { return Touch()->selectedObject.get(); }
    GameObject* sofa_ = nullptr;
    GameObject* table_ = nullptr;
};

TEST_F(TapSelectionTest, TapOnAnotherProductOnlyEndsTheSelectionAndTheNextTapSelectsIt) {
    const std::vector<Color> sofaLooks = Colours(sofa_);
    TBOrbit* orbit = GameObject::Find("Main Camera")->GetComponent<TBOrbit>();

    Tap(sofa_);
    ASSERT_EQ(Selected(), sofa_);
    EXPECT_TRUE(Touch()->IsObjectSelected);
    EXPECT_NE(sofa_->GetComponent<ObjectSelected>(), nullptr);
    EXPECT_TRUE(AllTinted(sofa_));
    EXPECT_EQ(sofa_->GetComponent<ObjectSelected>()->defaultColor, sofaLooks);
    EXPECT_EQ(orbit->yawSensitivity, 0);
    EXPECT_EQ(orbit->pitchSensitivity, 0);
    EXPECT_FALSE(orbit->allowPanning);
    EXPECT_FALSE(orbit->allowPinchZoom);
    EXPECT_EQ(platform::PreferenceStore::Instance().GetInt("IsObjectSelected"), 1);
    auto* drag = sofa_->GetComponent<TBDragToMove>();
    auto* twist = sofa_->GetComponent<TBTwistToRotate>();
    EXPECT_TRUE(drag->enabled() && drag->selected);
    EXPECT_TRUE(twist->enabled() && twist->Selected);
    EXPECT_FALSE(table_->GetComponent<TBDragToMove>()->enabled());

    Tap(table_);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(Touch()->IsObjectSelected);
    EXPECT_EQ(table_->GetComponent<ObjectSelected>(), nullptr);
    Step(1);
    EXPECT_EQ(sofa_->GetComponent<ObjectSelected>(), nullptr);
    EXPECT_EQ(Colours(sofa_), sofaLooks);
    EXPECT_EQ(orbit->yawSensitivity, 10);
    EXPECT_EQ(orbit->pitchSensitivity, 10);
    EXPECT_TRUE(orbit->allowPanning);
    EXPECT_FALSE(drag->enabled() || drag->selected);
    EXPECT_FALSE(twist->enabled() || twist->Selected);
    EXPECT_EQ(platform::PreferenceStore::Instance().GetInt("IsObjectSelected"), 0);

    Tap(table_);
    EXPECT_EQ(Selected(), table_);
    EXPECT_TRUE(AllTinted(table_));
    EXPECT_FALSE(AllTinted(sofa_));
}

TEST_F(TapSelectionTest, ToolbarFollowsTheSelectionFromTheNextFrame) {
    const char* shownWhileSelected[] = {"InGameUI/ustbar",
                                        "InGameUI/ustbar/deleteButton",
                                        "InGameUI/ustbar/rotateLeftButton",
                                        "InGameUI/ustbar/rotateRightButton",
                                        "InGameUI/ustbar/Y_AxisMovementButton",
                                        "InGameUI/ustbar/CopyButton",
                                        "InGameUI/ustbar/Iicon",
                                        "InGameUI/ustbar/UrunText"};
    Step(1);
    for (const char* p : shownWhileSelected) EXPECT_FALSE(Shows(p)) << p;
    EXPECT_TRUE(Shows("InGameUI/infoButton"));
    TBOrbit* orbit = GameObject::Find("Main Camera")->GetComponent<TBOrbit>();
    EXPECT_TRUE(orbit->allowPinchZoom);

    Tap(sofa_);
    Step(1);
    for (const char* p : shownWhileSelected) EXPECT_TRUE(Shows(p)) << p;
    EXPECT_FALSE(Shows("InGameUI/infoButton"));
    // A product without an animation shows no animation button; a floor product no sizes.
    EXPECT_FALSE(Shows("InGameUI/ustbar/AnimationButton"));
    EXPECT_FALSE(Shows("InGameUI/ustbar/SizeWidthChangeButton"));
    EXPECT_FALSE(orbit->allowPinchZoom);
    EXPECT_FALSE(GameObject::Find("InGameUI/CustomImage")->GetComponent<platform::RawImage>()->enabled());

    Tap(sofa_);
    Step(1);
    for (const char* p : shownWhileSelected) EXPECT_FALSE(Shows(p)) << p;
    EXPECT_TRUE(Shows("InGameUI/infoButton"));
    EXPECT_TRUE(orbit->allowPinchZoom);
}

TEST_F(TapSelectionTest, SelectionCanvasShowsWithItsChildrenHiddenOnlyForTheSelectedProduct) {
    auto canvasOf = [](GameObject* product) {
        GameObject* canvas = GameObject::Create("SelectedCanvas");
        canvas->SetTag("SelectedCanvas");
        canvas->transform()->SetParent(product->transform(), false);
        GameObject::Create("Distance")->transform()->SetParent(canvas->transform(), false);
        return canvas;
    };
    GameObject* sofaCanvas = canvasOf(sofa_);
    GameObject* tableCanvas = canvasOf(table_);
    Tap(sofa_);
    EXPECT_TRUE(sofaCanvas->activeSelf());
    EXPECT_FALSE(sofaCanvas->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(tableCanvas->activeSelf());
    Tap(sofa_);
    EXPECT_FALSE(sofaCanvas->activeSelf());
    Tap(table_);
    EXPECT_TRUE(tableCanvas->activeSelf());
    EXPECT_FALSE(sofaCanvas->activeSelf());
}

TEST_F(TapSelectionTest, PartTapsSelectTheProductAndResizeModeSelectsAtOnce) {
    // With the product's own box off, the tap lands on the seat part, which is no
    // "SceneObject" itself: its tagged parent is selected.
    auto* box = sofa_->GetComponent<platform::BoxCollider>();
    box->SetEnabled(false);
    GameObject* seat = sofa_->transform()->Find("Govde")->gameObject();
    Tap(seat);
    EXPECT_EQ(Selected(), sofa_);
    // A part tap while a product is selected only ends the selection.
    Tap(seat);
    EXPECT_EQ(Selected(), nullptr);
    box->SetEnabled(true);

    // In resize mode the tap on another product selects it at once; the first keeps its
    // tint until its marker is taken elsewhere.
    Tap(sofa_);
    ASSERT_EQ(Selected(), sofa_);
    Gui()->SetSizeChangeMod(true);
    Tap(table_);
    EXPECT_EQ(Selected(), table_);
    EXPECT_TRUE(AllTinted(sofa_));
    EXPECT_TRUE(AllTinted(table_));
    Gui()->SetSizeChangeMod(false);
}

TEST_F(TapSelectionTest, PressOnEmptySpaceDeselectsAndAPressOnTheRoomDoesNot) {
    Tap(sofa_);
    ASSERT_EQ(Selected(), sofa_);
    Vector3 c = FloorCentre();
    ASSERT_TRUE(Ui().Press(FloorPoint(c.x + 6, c.z + 4)).ok);
    Step(1);
    EXPECT_EQ(Selected(), sofa_);
    ASSERT_TRUE(Ui().Press(SkyPoint()).ok);
    Step(1);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(AllTinted(sofa_));
}

// A press on the interface belongs to the interface: neither the press check (whose ray
// through a button over empty space meets nothing) nor the tap (whose ray through a
// button over a product meets the product) may change the selection. A graphic that
// takes no presses lets them through.
TEST_F(TapSelectionTest, PressesOnTheInterfaceNeverReachTheSelection) {
    GameObject* canvas = GameObject::Find("InGameUI");
    struct Case {
        const char* name;
        bool overSofa;     // the element lies over the sofa, else over empty space
        bool takesPresses;
        GameObject* afterPress;
    };
    const Case cases[] = {
        {"button over empty space", false, true, sofa_},
        {"button over the sofa", true, true, sofa_},
        {"picture without presses over empty space", false, false, nullptr},
        {"picture without presses over the sofa", true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tap(sofa_);
        ASSERT_EQ(Selected(), sofa_);
        const Vector2 at = c.overSofa ? PointOf(sofa_) : SkyPoint();
        GameObject* element = scenes::ui::MakeRect(canvas, "PressProbe", {at.x - 60, at.y - 60, 120, 120}, true);
        element->GetComponent<platform::Image>()->raycastTarget = c.takesPresses;
        Step(1);
        ASSERT_TRUE(Ui().Press(at).ok);
        Step(2);
        EXPECT_EQ(Selected(), c.afterPress);
        platform::Object::Destroy(element);
        Step(1);
        if (Selected()) Touch()->DeselectObject();
        Step(1);
    }
}

TEST_F(TapSelectionTest, DragMovesOnlyTheSelectedProductAndItsReleaseRecordsOneMove) {
    auto* history = GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
    auto* drag = sofa_->GetComponent<TBDragToMove>();
    EXPECT_EQ(drag->FirstPosition, Vector3::zero());

    // Unselected, a drag moves nothing.
    Vector3 before = sofa_->transform()->position();
    Vector2 at = PointOf(sofa_);
    ASSERT_TRUE(Ui().Drag(at, at + Vector2{200, 0}, 0.5f).ok);
    EXPECT_EQ(sofa_->transform()->position(), before);

    Tap(sofa_);
    const size_t entries = history->undoStack.size();
    const Vector3 local = sofa_->transform()->localPosition();
    at = PointOf(sofa_);
    ASSERT_TRUE(Ui().Drag(at, at + Vector2{200, 0}, 0.5f).ok);
    Step(2);
    EXPECT_GT(Vector3::Distance(sofa_->transform()->position(), before), 0.5f);
    // Taken at the drag's first physics step: near the start, short of the end.
    EXPECT_NE(drag->FirstPosition, Vector3::zero());
    EXPECT_LT(Vector3::Distance(drag->FirstPosition, local),
              0.25f * Vector3::Distance(sofa_->transform()->localPosition(), local));
    EXPECT_TRUE(drag->DragginEnded);
    ASSERT_EQ(history->undoStack.size(), entries + 1);
    EXPECT_EQ(history->undoStack.back().kind, "Movement");

    // Still selected, a press on the floor moved nothing: no second record.
    Vector3 c = FloorCentre();
    ASSERT_TRUE(Ui().Press(FloorPoint(c.x + 6, c.z + 4)).ok);
    EXPECT_EQ(history->undoStack.size(), entries + 1);
}

TEST_F(TapSelectionTest, RigidBodyDragIgnoresSmallStepsAndSnapsNearFloorHeight) {
    auto* body = sofa_->AddComponent<platform::Rigidbody>();
    body->useGravity = true;
    body->isKinematic = true;
    Tap(sofa_);
    struct Case {
        float pixels, seconds;
        bool moves;
    } cases[] = {
        {100, 1.f, false},  // under 2 pixels a frame: no step
        {600, 0.5f, true},  // 20 pixels a frame
    };
    for (const Case& k : cases) {
        Vector3 before = sofa_->transform()->position();
        Vector2 at = PointOf(sofa_);
        ASSERT_TRUE(Ui().Drag(at, at + Vector2{k.pixels, 0}, k.seconds).ok);
        Step(2);
        const float moved = Vector3::Distance(sofa_->transform()->position(), before);
        if (k.moves) EXPECT_GT(moved, 0.1f) << k.pixels;
        else EXPECT_LT(moved, 1e-4f) << k.pixels;
        // The end puts the body's flags back and stops it.
        EXPECT_TRUE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
        EXPECT_EQ(body->velocity, Vector3::zero());
    }

    // Just off its parent's floor level a drag puts it exactly there.
    GameObject* level = GameObject::Create("FloorLevel");
    level->transform()->SetPosition({0, sofa_->transform()->position().y, 0});
    sofa_->transform()->SetParent(level->transform(), true);
    Vector3 p = sofa_->transform()->localPosition();
    sofa_->transform()->SetLocalPosition({p.x, 0.0005f, p.z});
    Vector2 at = PointOf(sofa_);
    ASSERT_TRUE(Ui().Drag(at, at + Vector2{60, 0}, 1.f).ok);
    EXPECT_EQ(sofa_->transform()->localPosition().y, 0.f);

}

TEST_F(TapSelectionTest, GroupMemberDragMovesTheGroupContainer) {
    GameObject* group = GameObject::Create("GroupedObjects");
    group->transform()->SetPosition(sofa_->transform()->position());
    auto* groupDrag = group->AddComponent<TBDragToMove>();
    groupDrag->SetEnabled(false);
    group->AddComponent<TBTwistToRotate>()->SetEnabled(false);
    sofa_->GetComponent<TBDragToMove>()->grouped = true;
    Tap(sofa_);
    const Vector3 sofaAt = sofa_->transform()->position();
    const Vector3 groupAt = group->transform()->position();
    Vector2 at = PointOf(sofa_);
    ASSERT_TRUE(Ui().Drag(at, at + Vector2{200, 0}, 0.5f).ok);
    EXPECT_TRUE(groupDrag->enabled());
    EXPECT_TRUE(group->GetComponent<TBTwistToRotate>()->enabled());
    EXPECT_GT(Vector3::Distance(group->transform()->position(), groupAt), 0.5f);
    EXPECT_EQ(sofa_->transform()->position(), sofaAt);
}

TEST_F(TapSelectionTest, VerticalModeTogglesAndCarriesOverToTheNextProduct) {
    sofa_->AddComponent<platform::Rigidbody>();
    Tap(sofa_);
    Step(1);
    ASSERT_TRUE(Ui().Click("InGameUI/ustbar/Y_AxisMovementButton").ok);
    auto* drag = sofa_->GetComponent<TBDragToMove>();
    EXPECT_TRUE(drag->Y_Axis_Move);
    EXPECT_TRUE(Touch()->Y_AxisMovement);
    EXPECT_EQ(sofa_->GetComponent<platform::Rigidbody>()->constraints, 122);
    auto* image = GameObject::Find("InGameUI/ustbar/Y_AxisMovementButton")->GetComponent<platform::Image>();
    EXPECT_EQ(image->color, Color(2.107438f, 0.30980393f, 0, 0.30980393f));

    // A press after a toolbar touch ends the selection first, so the tap on the next
    // product selects it, and it takes the mode.
    Tap(table_);
    EXPECT_EQ(Selected(), table_);
    EXPECT_TRUE(table_->GetComponent<TBDragToMove>()->Y_Axis_Move);
    Step(1);
    ASSERT_TRUE(Ui().Click("InGameUI/ustbar/Y_AxisMovementButton").ok);
    EXPECT_FALSE(table_->GetComponent<TBDragToMove>()->Y_Axis_Move);
    EXPECT_FALSE(Touch()->Y_AxisMovement);
    EXPECT_EQ(image->color, Color(0.3882353f, 0.3882353f, 0.3882353f, 0.30980393f));
}

TEST_F(TapSelectionTest, TwistTurnsOnlyTheSelectedProduct) {
    const Vector3 c = FloorCentre();
    const Vector2 centre = FloorPoint(c.x + 6, c.z + 4);
    const float yaw = sofa_->transform()->eulerAngles().y;
    ASSERT_TRUE(Ui().Twist(centre, 300, 40, 0.5f).ok);
    EXPECT_NEAR(sofa_->transform()->eulerAngles().y, yaw, 1e-3);

    Tap(sofa_);
    ASSERT_TRUE(Ui().Twist(centre, 300, 40, 0.5f).ok);
    float turned = std::fmod(sofa_->transform()->eulerAngles().y - yaw + 720.f, 360.f);
    if (turned > 180) turned = 360 - turned;
    // Recognised after the first 3 degrees.
    EXPECT_GT(turned, 30.f);
    EXPECT_LT(turned, 41.f);
    // The end of the twist gives the drag back.
    EXPECT_TRUE(sofa_->GetComponent<TBDragToMove>()->enabled());
}

}  // namespace

// The toolbar's information button and the details button of its panel open the detail
// panel of the placed product itself: signed out with its own values, signed in with
// the backend's after one lookup of its code.
TEST_F(TapSelectionTest, DetailsOfThePlacedProductShowItsOwnRecordOrItsBackendData) {
    struct Case {
        const char* name;
        bool signedIn;
        const char* description;
        size_t lookups;
    };
    const Case cases[] = {
        {"signed out", false, nullptr, 0},
        {"signed in", true, "Arkadan gelen açıklama", 1},
    };
    auto* record = sofa_->GetComponent<ObjectProperties>();
    ASSERT_NE(record, nullptr);
    const app::AppConfiguration saved = app::AppConfiguration::Current();
    app::AppConfiguration config = saved;
    config.backendPresets[static_cast<std::size_t>(ZAV::Integration::ZAV_URL::UrlType::Development)] =
        Server().BaseUrl();
    app::AppConfiguration::Install(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAV::Integration::ZAVConnectionPool::AccessToken = c.signedIn ? LogIn(testsupport::kStaff) : "";
        record->aciklamasi = "Yerel açıklama";
        const size_t before = Server().Requests().size();
        Tap(sofa_);
        ASSERT_EQ(Selected(), sofa_);
        ASSERT_TRUE(Ui().Click("InGameUI/ustbar/Iicon").ok);
        Step(1);
        ASSERT_TRUE(Shows("InGameUI/HowToUsePanel"));
        ASSERT_TRUE(Ui().Click("InGameUI/HowToUsePanel/DetailButton").ok);
        ASSERT_TRUE(Until([] { return Shows("InGameUI/ObjectsDetailPanel"); }));
        Step(2);
        std::string code, description;
        platform::UiDriver::TextOf(platform::UiDriver::Resolve("InGameUI/ObjectsDetailPanel/KoduObjectText"), code);
        platform::UiDriver::TextOf(platform::UiDriver::Resolve("InGameUI/ObjectsDetailPanel/AciklamaObjectText"),
                                   description);
        EXPECT_EQ(code, "KLT-001");
        EXPECT_EQ(description, c.description ? c.description : "Yerel açıklama");
        size_t lookups = 0;
        const auto requests = Server().Requests();
        for (size_t i = before; i < requests.size(); ++i)
            if (requests[i].path.find("ProductWCodeDetailOnly") != std::string::npos) {
                ++lookups;
                EXPECT_EQ(requests[i].Param("Id"), "KLT-001");
            }
        EXPECT_EQ(lookups, c.lookups);
        GameObject::Find("ObjectsDetailPanel")->SetActive(false);
        Gui()->CloseHowToUsePanel();
        if (Selected()) Touch()->DeselectObject();
        Step(1);
    }
    ZAV::Integration::ZAVConnectionPool::AccessToken.clear();
    app::AppConfiguration::Install(saved);
}
