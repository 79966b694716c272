// Copying, repeating and placing beside a reference product in the designer against the
// devserver's demo content, the panels driven through the UI driver: the direction table
// at several turns, group steps, the wall check, the undo records on OK only, the wall
// budgets, the reference codes, the heights and the repeat counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/ApplicationHistoryStack.h"
#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/CatalogProduct.h"
#include "products/ProductLookup.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::GameObject;
using platform::Object;
using platform::Vector3;

namespace {

constexpr float kRad = 0.017453292f;
const std::string kPanel = "InGameUI/CopyPanel/";
const std::string kWallPanel = "InGameUI/CopyPanelOnWall/";

class CopyAndRepeatTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        FurnishedRoomFixture::SetUp();
        platform::StoredSettings::Instance().SetString("Dil", "EN");
        centre_ = FloorCentre();
        table_ = Place("sehpa_01", "SHP-001", centre_.x, centre_.z);
        ASSERT_NE(table_, nullptr);
        Touch()->DeselectObject();
        Step(2);
    }
    static ObjectFunctionalities* F() {
        return GameObject::Find("SCRIPTS")->GetComponent<ObjectFunctionalities>();
    }
    static ApplicationHistoryStack* History() {
        return GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
    }
    size_t Added() const {
        size_t n = 0;
        for (const auto& e : History()->undoStack) n += e.kind == "AddObject";
        return n;
    }
    // Every placed product with that code, the source included.
    static std::vector<GameObject*> All(const std::string& code) {
        std::vector<GameObject*> out;
        for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
            if (auto* r = g->GetComponent<ObjectProperties>(); r && r->kodu == code && !g->IsDestroyRequested())
                out.push_back(g);
        return out;
    }
    void Select(GameObject* g) {
        ASSERT_TRUE(Ui().Press(PointOf(g)).ok);
        Step(1);
        ASSERT_EQ(Touch()->selectedObject.get(), g);
        Step(1);
    }
    // Selects the product and opens the copy panel through the toolbar.
    void OpenCopyPanel(GameObject* g) {
        Select(g);
        if (!Shows("InGameUI/CopySubButtons/CopyButtton")) {
            auto r1 = Ui().Click("InGameUI/ustbar/CopyButton");
            ASSERT_TRUE(r1.ok) << r1.message;
            Step(1);
        }
        auto r2 = Ui().Click("InGameUI/CopySubButtons/CopyButtton");
        ASSERT_TRUE(r2.ok) << r2.message;
        Step(1);
    }
    void TypeCopy(const std::string& gap, const std::string& count) {
        ASSERT_TRUE(Ui().Type(kPanel + "CopyText", gap).ok);
        ASSERT_TRUE(Ui().Type(kPanel + "CopyCount", count).ok);
    }
    void Press(const std::string& path) {
        ASSERT_TRUE(Ui().Click(path).ok) << path;
        Step(1);
    }
    Vector3 centre_;
    GameObject* table_ = nullptr;
};

Vector3 Expected(Vector3 p, float th, float g, Vector3 b, int code) {
    switch (code) {
        case 1: return {p.x - (g + b.x) * std::cos(th), p.y, p.z + (g + b.z) * std::sin(th)};
        case 2: return {p.x + (g + b.x) * std::cos(th), p.y, p.z - (g + b.z) * std::sin(th)};
        case 3: return {p.x - (g + b.x) * std::sin(th), p.y, p.z - (g + b.z) * std::cos(th)};
        case 4: return {p.x + (g + b.x) * std::sin(th), p.y, p.z + (g + b.z) * std::cos(th)};
    }
    return p;
}

// The product's width along its own x axis in the room, in centimetres.
float ShownWidthCm(GameObject* g) {
    auto* box = g->GetComponent<platform::BoxCollider>();
    const Vector3 half(box->size().x / 2, 0, 0);
    return (g->transform()->TransformPoint(box->center() + half) - g->transform()->TransformPoint(box->center() - half))
               .magnitude() / 5 * 100;
}

void Near(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(CopyAndRepeatTest, EachDirectionMovesAlongTheProductsOwnSidesAtItsTurnAndOnlyOkRecords) {
    struct Case {
        float yaw;
        int code;
        const char* button;
    };
    const Case cases[] = {{0, 1, "CopyLeft"},   {0, 2, "CopyRight"}, {0, 3, "CopyBack"},  {0, 4, "CopyFront"},
                          {90, 1, "CopyLeft"},  {90, 4, "CopyFront"}, {30, 2, "CopyRight"}, {30, 3, "CopyBack"}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.button) + " at " + std::to_string(c.yaw);
        table_->transform()->SetEulerAngles({0, c.yaw, 0});
        table_->transform()->SetPosition({centre_.x, table_->transform()->position().y, centre_.z});
        Step(2);
        const size_t before = Added();
        OpenCopyPanel(table_);
        ASSERT_TRUE(Ui().ExpectVisible(kPanel + "CopyOk").ok);
        TypeCopy("10", "1");
        Press(kPanel + c.button);
        RunFor(0.3);
        auto* f = F();
        ASSERT_EQ(f->copiedObjects.size(), 1u) << what;
        GameObject* copy = f->copiedObjects[0].get();
        const Vector3 b = copy->GetComponent<platform::BoxCollider>()->bounds().size();
        Near(copy->transform()->position(), Expected(table_->transform()->position(), c.yaw * kRad, 0.5f, b, c.code),
             what);
        EXPECT_EQ(copy->GetComponent<ObjectSelected>(), nullptr) << what;
        EXPECT_EQ(Added(), before) << what << ": no record before OK";
        Press(kPanel + "CopyOk");
        EXPECT_EQ(Added(), before + 1) << what;
        EXPECT_EQ(History()->undoStack.back().target.get(), copy) << what;
        EXPECT_FALSE(Shows("InGameUI/CopyPanel"));
        Object::Destroy(copy);
        Step(1);
    }
}

TEST_F(CopyAndRepeatTest, APressReplacesTheLastPressAndCancelLeavesNeitherCopiesNorRecords) {
    const size_t before = Added();
    OpenCopyPanel(table_);
    TypeCopy("", "2");
    Press(kPanel + "CopyFront");
    RunFor(0.3);
    ASSERT_EQ(F()->copiedObjects.size(), 2u);
    // The second copy continues the row from the first.
    const float step = F()->copiedObjects[1]->transform()->position().z - F()->copiedObjects[0]->transform()->position().z;
    EXPECT_NEAR(step, table_->GetComponent<platform::BoxCollider>()->bounds().size().z, 1e-3f);
    Press(kPanel + "CopyBack");
    RunFor(0.3);
    EXPECT_EQ(All("SHP-001").size(), 3u) << "the first press's copies are gone";
    // A count below one makes nothing but still clears the previous press.
    TypeCopy("", "0");
    Press(kPanel + "CopyLeft");
    RunFor(0.3);
    EXPECT_EQ(All("SHP-001").size(), 1u);
    TypeCopy("", "1");
    Press(kPanel + "CopyLeft");
    RunFor(0.3);
    EXPECT_EQ(All("SHP-001").size(), 2u);
    Press(kPanel + "CopyCancel");
    Step(1);
    EXPECT_EQ(All("SHP-001").size(), 1u);
    EXPECT_EQ(Added(), before);
    EXPECT_EQ(Touch()->selectedObject.get(), nullptr);

    // Confirmed while the copy's check still waits: it is recorded when the check passes.
    auto* f = F();
    f->copyObject = table_;
    f->CopyButtons(4);
    f->CloseCopyPanelWithOkey();
    EXPECT_EQ(Added(), before);
    RunFor(0.3);
    EXPECT_EQ(Added(), before + 1);
    EXPECT_TRUE(f->copiedObjects.empty());
}

TEST_F(CopyAndRepeatTest, ACopyIntoAWallIsDestroyedWithTheMessageAndTheBlockerWaitsForTheLastCheck) {
    OpenCopyPanel(table_);
    // Far enough to reach through the nearest wall on the right.
    TypeCopy("", "8");
    Press(kPanel + "CopyRight");
    auto* f = F();
    EXPECT_EQ(f->RunningChecks(), 8);
    EXPECT_TRUE(Shows("InGameUI/DisableInput"));
    RunFor(0.3);
    EXPECT_EQ(f->RunningChecks(), 0);
    EXPECT_FALSE(Shows("InGameUI/DisableInput"));
    EXPECT_LT(f->copiedObjects.size(), 8u) << "copies in or past the wall fail their check";
    EXPECT_GT(f->copiedObjects.size(), 0u);
    EXPECT_EQ(f->CopyError->text, "Copied object is placed inside a wall. Please try again.");
    EXPECT_EQ(All("SHP-001").size(), 1 + f->copiedObjects.size());
}

TEST_F(CopyAndRepeatTest, OverlappingChecksKeepTheBlockerUntilTheLastEnds) {
    GameObject* other = Place("berjer_01", "BRJ-001", centre_.x - 6, centre_.z - 4);
    ASSERT_NE(other, nullptr);
    auto* f = F();
    f->copyObject = table_;
    f->CopyCount->text = "1";
    f->CopyButtons(4);
    EXPECT_TRUE(Shows("InGameUI/DisableInput"));
    RunFor(0.05);
    // A second check starts half-way through the first.
    f->copyObject = other;
    f->CopyButtons(3);
    EXPECT_EQ(f->RunningChecks(), 2);
    RunFor(0.07);
    EXPECT_EQ(f->RunningChecks(), 1);
    EXPECT_TRUE(Shows("InGameUI/DisableInput")) << "the first check ended, the second still runs";
    RunFor(0.1);
    EXPECT_EQ(f->RunningChecks(), 0);
    EXPECT_FALSE(Shows("InGameUI/DisableInput"));
}

TEST_F(CopyAndRepeatTest, AGroupCopyStandsBesideTheGroupWithTheGapOnTheSideAskedFor) {
    GameObject* chair = Place("berjer_01", "BRJ-001", centre_.x - 6, centre_.z - 4);
    ASSERT_NE(chair, nullptr);
    table_->transform()->SetEulerAngles({0, 90, 0});
    auto* f = F();
    f->GroupingMode = true;
    f->Grouped = {platform::Ref<GameObject>(table_), platform::Ref<GameObject>(chair)};
    f->CopyText->text = "20";
    f->CopyCount->text = "1";
    const float gap = 1;  // 20 cm
    // The sides of an unturned product, along the world axes whatever the members' turns.
    struct Case {
        int code;
        int axis;  // 0 x, 2 z
        float sign;
    };
    for (Case c : {Case{1, 0, -1}, Case{2, 0, 1}, Case{3, 2, -1}, Case{4, 2, 1}}) {
        std::vector<GameObject*> group;
        for (auto& m : f->Grouped) group.push_back(m.get());
        auto span = [](const std::vector<GameObject*>& list) {
            Vector3 lo = list[0]->GetComponent<platform::BoxCollider>()->bounds().min(), hi = lo;
            for (GameObject* g : list) {
                const auto b = g->GetComponent<platform::BoxCollider>()->bounds();
                lo = Vector3::Min(lo, b.min());
                hi = Vector3::Max(hi, b.max());
            }
            return std::pair{lo, hi};
        };
        const auto [lo, hi] = span(group);
        std::vector<GameObject*> before = All("BRJ-001"), tables = All("SHP-001");
        before.insert(before.end(), tables.begin(), tables.end());
        f->CopyButtons(c.code);
        Step(1);
        std::vector<GameObject*> copies;
        for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
            if (g->GetComponent<ObjectProperties>() && !g->IsDestroyRequested() &&
                std::find(before.begin(), before.end(), g) == before.end())
                copies.push_back(g);
        ASSERT_EQ(copies.size(), 2u) << c.code;
        EXPECT_TRUE(f->copiedObjects.empty()) << "group copies get no check";
        // The copies keep the group's shape and stand the gap away from its edge.
        const auto [clo, chi] = span(copies);
        EXPECT_NEAR(chi.x - clo.x, hi.x - lo.x, 1e-3f) << c.code;
        EXPECT_NEAR(chi.z - clo.z, hi.z - lo.z, 1e-3f) << c.code;
        if (c.sign > 0) EXPECT_NEAR(clo[c.axis], hi[c.axis] + gap, 1e-3f) << c.code;
        else EXPECT_NEAR(chi[c.axis], lo[c.axis] - gap, 1e-3f) << c.code;
        const int other = c.axis == 0 ? 2 : 0;
        EXPECT_NEAR(clo[other], lo[other], 1e-3f) << c.code;
        for (GameObject* g : copies) Object::Destroy(g);
        Step(1);
    }
    EXPECT_EQ(GameObject::Find("GroupedObjects") != nullptr, table_->transform()->parent() &&
                                                                 table_->transform()->parent()->gameObject()->name() ==
                                                                     "GroupedObjects");
}

// The chair is placed beside the table by the reference codes; offsets are from the
// table's centre, e = (m × own.x + ref.x) / 2 and f = (m × own.z + ref.z) / 2.
TEST_F(CopyAndRepeatTest, ReferenceCodesReplaceOnlyTheirOwnSideAndAlignByTheSizeFactor) {
    GameObject* chair = Place("berjer_01", "BRJ-001", centre_.x - 6, centre_.z - 4);
    ASSERT_NE(chair, nullptr);
    auto* f = F();
    f->ColidedObject = table_;
    f->InstantiatedObj = chair;
    const Vector3 r = table_->transform()->position();
    chair->transform()->SetPosition({r.x, chair->transform()->position().y, r.z});
    const Vector3 own = chair->GetComponent<platform::BoxCollider>()->bounds().size();
    const Vector3 ref = table_->GetComponent<platform::BoxCollider>()->bounds().size();
    auto e = [&](float m) { return (m * own.x + ref.x) / 2; };
    auto fz = [&](float m) { return (m * own.z + ref.z) / 2; };
    struct Case {
        int code;
        float dx, dz;
        int vertical, horizontal;
    };
    const Case cases[] = {
        {2, e(1), 0, 2, -1},            // right
        {4, e(1), fz(1), 2, 4},         // and front, the right kept
        {1, -e(1), fz(1), 1, 4},        // left replaces right, front kept
        {13, -e(1), 0, 1, -1},          // front dropped, left kept
        {7, -e(1), -fz(0), 1, 7},       // back, centre on the edge
        {14, 0, -fz(0), -1, 7},         // left/right dropped
        {5, -e(0), -fz(0), 5, 7},       // centre on the left edge
        {10, e(-1), -fz(0), 10, 7},     // inside, flush with the right edge
    };
    for (const Case& c : cases) {
        f->InstantiatedObject(c.code);
        const Vector3 p = chair->transform()->position();
        EXPECT_NEAR(p.x - r.x, c.dx, 1e-3f) << c.code;
        EXPECT_NEAR(p.z - r.z, c.dz, 1e-3f) << c.code;
        EXPECT_EQ(f->VerticalIndex, c.vertical) << c.code;
        EXPECT_EQ(f->HorizontalIndex, c.horizontal) << c.code;
        EXPECT_TRUE(f->instantiated);
    }
    RunFor(0.3);
    // Heights: ref.y + term, own and reference heights of their boxes.
    const float ownH = own.y, refH = ref.y;
    struct Height {
        int code;
        float dy;
    };
    for (Height h : {Height{1, refH - ownH}, Height{2, -ownH}, Height{3, (refH - ownH) / 2}, Height{4, refH - 0.5f * ownH},
                     Height{5, -0.5f * ownH}, Height{6, (refH - 0.5f * ownH) / 2}, Height{7, refH}, Height{8, 0},
                     Height{9, refH / 2}}) {
        const Vector3 before = chair->transform()->position();
        f->InstantiateObjectYAxis(h.code);
        const Vector3 p = chair->transform()->position();
        EXPECT_NEAR(p.y - r.y, h.dy, 1e-3f) << h.code;
        EXPECT_NEAR(p.x, before.x, 1e-4f);
        EXPECT_EQ(f->VerticalIndex, 10) << "heights leave the side indexes";
    }
    // Simple placing starts from the reference whatever the offsets, at its height.
    struct Simple {
        int code;
        float dx, dz;
    };
    for (Simple c : {Simple{1, -e(1), 0}, Simple{2, e(1), 0}, Simple{3, 0, -fz(1)}, Simple{4, 0, fz(1)}}) {
        f->SimplePositioning(c.code);
        const Vector3 p = chair->transform()->position();
        EXPECT_NEAR(p.x - r.x, c.dx, 1e-3f) << c.code;
        EXPECT_NEAR(p.z - r.z, c.dz, 1e-3f) << c.code;
        EXPECT_NEAR(p.y, r.y, 1e-4f);
    }
    RunFor(0.3);
    f->FinishInstantiate();
    EXPECT_EQ(f->VerticalIndex, -1);
    EXPECT_EQ(f->HorizontalIndex, -1);
    EXPECT_FALSE(f->instantiated);
    EXPECT_FALSE(f->Alignment);
    EXPECT_EQ(f->CollisionError ? f->CollisionError->text : std::string(), "");
}

TEST_F(CopyAndRepeatTest, AReferenceRowPlacesEachNewProductBesideThePreviousOne) {
    GameObject* chair = Place("berjer_01", "BRJ-001", centre_.x - 6, centre_.z - 4);
    ASSERT_NE(chair, nullptr);
    auto* f = F();
    GameObject* countHolder = GameObject::Create("Count");
    auto* count = countHolder->AddComponent<platform::Text>();
    count->text = "3";
    f->InstantiateCountText = count;
    f->ColidedObject = table_;
    f->InstantiatedObj = chair;
    const Vector3 r = table_->transform()->position();
    chair->transform()->SetPosition({r.x, chair->transform()->position().y, r.z});
    const size_t before = Added();
    f->InstantiateObject(4);
    ASSERT_EQ(All("BRJ-001").size(), 3u);
    // The reference moved on to the newest product, each one in front of the one before.
    EXPECT_NE(f->ColidedObject.get(), table_);
    std::vector<float> zs;
    for (GameObject* g : All("BRJ-001")) zs.push_back(g->transform()->position().z);
    std::sort(zs.begin(), zs.end());
    const float depth = chair->GetComponent<platform::BoxCollider>()->bounds().size().z;
    EXPECT_NEAR(zs[1] - zs[0], depth, 1e-3f);
    EXPECT_NEAR(zs[2] - zs[1], depth, 1e-3f);
    RunFor(0.3);
    // One that met a wall stays a trigger to be moved again; the others are recorded.
    size_t passed = 0;
    for (GameObject* g : All("BRJ-001")) passed += !g->GetComponent<platform::BoxCollider>()->isTrigger;
    EXPECT_GE(passed, 2u);
    EXPECT_EQ(Added(), before + passed) << "each passing reference placement is recorded";
    f->InstantiateCountText = nullptr;
}

// A curtain hung on a wall: l and r are its free distances in centimetres.
class WallCopyTest : public CopyAndRepeatTest {
protected:
    void SetUp() override {
        CopyAndRepeatTest::SetUp();
        curtain_ = Hang(centre_.x, centre_.z + 6);
        ASSERT_NE(curtain_, nullptr);
        wall_ = curtain_->GetComponent<OnWall>();
        ASSERT_NE(wall_, nullptr);
        Touch()->DeselectObject();
        Step(2);
    }
    // A wall product comes into the room at once, without a tap; it is put where wanted.
    GameObject* Hang(float x, float z) {
        Assets::HOQIntegration::DataModel::NodeObject e;
        e.ID = e.Name = "PRD-001";
        e.ObjectURL = "perde_01";
        e.Version = 1;
        const auto before = All("PRD-001");
        products::PressProductCard(products::MakeProductCard(e, nullptr));
        GameObject* made = nullptr;
        EXPECT_TRUE(Until([&] {
            for (GameObject* g : All("PRD-001"))
                if (std::find(before.begin(), before.end(), g) == before.end() && g->GetComponent<OnWall>()->positioned)
                    made = g;
            return made != nullptr;
        }));
        if (made) made->transform()->SetPosition({x, -3, z});
        Touch()->DeselectObject();
        Step(2);
        return made;
    }
    GameObject* curtain_ = nullptr;
    OnWall* wall_ = nullptr;
};

// A wall product from its card, snapped where the camera faces, as the catalog hangs it.
void HangFromCard(const char* package, const char* code) {
    Assets::HOQIntegration::DataModel::NodeObject e;
    e.ID = e.Name = code;
    e.ObjectURL = package;
    e.Layer = "0";
    e.Version = 1;
    products::PressProductCard(products::MakeProductCard(e, nullptr));
}

// Whether a wall box stands right behind the product's middle.
bool OnAWall(GameObject* g) {
    platform::Transform* t = g->transform();
    platform::RaycastHit hit;
    return platform::Physics::Raycast(platform::Ray(t->position() - t->forward() * 2.f, t->forward()), hit, 4.f, 1 << 10);
}

TEST_F(WallCopyTest, WallCopiesSpendTheMeasuredRoomOnTheirSideAndStopAtTheFirstThatDoesNotFit) {
    // The demo's window, 120 cm wide, measures its free distances as it snaps; the
    // fixture's curtain goes out of the way.
    Object::Destroy(curtain_);
    Touch()->DeselectObject();
    HangFromCard("pencere_01", "PNC-001");
    GameObject* window = nullptr;
    ASSERT_TRUE(Until([&] {
        window = products::FindPlacedProduct("PNC-001");
        return window && !window->IsDestroyRequested();
    }));
    Step(3);
    auto* w = window->GetComponent<OnWall>();
    ASSERT_TRUE(w->leftMeasured && w->rightMeasured);
    const int l0 = w->l, r0 = w->r;
    // The side with more room, and the other.
    const bool wider = r0 >= l0;
    const char* more = wider ? "CopyWallRight" : "CopyWallLeft";
    const char* less = wider ? "CopyWallLeft" : "CopyWallRight";
    const int room = std::max(l0, r0);
    ASSERT_GT(room, 130);
    // The free room is the wall less the window and its two 5 cm margins.
    EXPECT_TRUE(l0 + r0 == 500 - 130 || l0 + r0 == 400 - 130) << l0 << " + " << r0;
    // Selected, its toolbar shows them, and its labels in metres.
    Select(window);
    EXPECT_TRUE(Shows("InGameUI/ustbar/DistanceIcons"));
    EXPECT_EQ(F()->DistanceToLeft->text, std::to_string(l0) + " cm");
    EXPECT_EQ(F()->DistanceToRight->text, std::to_string(r0) + " cm");
    EXPECT_EQ(w->distanceToDown->text, platform::Culture::Current().Format(w->d / 100.0) + "m");
    Touch()->DeselectObject();
    Step(2);
    struct Case {
        const char* button;
        int gap;
        int count;
    };
    const Case cases[] = {
        {more, 10, 9},
        {less, 10, 2},
        {more, room - 120, 1},  // the room needed equals the room there: refused
        {more, room - 121, 1},
    };
    for (const Case& c : cases) {
        const bool right = std::string(c.button) == "CopyWallRight";
        // What fits: each copy needs the gap and its own 120 cm.
        int l = l0, r = r0;
        size_t fits = 0;
        const int need = c.gap + 120;
        while (static_cast<int>(fits) < c.count && need < (right ? r : l)) {
            l += right ? need : -need;
            r += right ? -need : need;
            ++fits;
        }
        const std::string what = std::string(c.button) + " gap " + std::to_string(c.gap) + " x" + std::to_string(c.count);
        const size_t before = Added();
        Select(window);
        Press("InGameUI/ustbar/CopyButton");
        Press("InGameUI/CopySubButtons/CopyButtton");
        ASSERT_TRUE(Ui().ExpectVisible(kWallPanel + "CopyWallClose").ok);
        ASSERT_TRUE(Ui().Type(kWallPanel + "CopyTextOnWall", std::to_string(c.gap)).ok);
        ASSERT_TRUE(Ui().Type(kWallPanel + "CopyCountOnWall", std::to_string(c.count)).ok);
        Press(kWallPanel + c.button);
        auto* f = F();
        ASSERT_EQ(f->copiedObjects.size(), fits) << what;
        EXPECT_EQ(f->ErrorTextOnWall->text, static_cast<int>(fits) < c.count ? "Product couldn't be placed." : "") << what;
        const Vector3 side = window->transform()->right() * (right ? 1.f : -1.f);
        GameObject* prev = window;
        int el = l0, er = r0;
        for (auto& copy : f->copiedObjects) {
            // Beside the one before, the typed gap between them, on the same wall.
            Near(copy->transform()->position(), prev->transform()->position() + side * ((c.gap + 120) / 20.f), what);
            EXPECT_TRUE(OnAWall(copy.get())) << what;
            el += right ? need : -need;
            er += right ? -need : need;
            EXPECT_EQ(copy->GetComponent<OnWall>()->l, el) << what;
            EXPECT_EQ(copy->GetComponent<OnWall>()->r, er) << what;
            EXPECT_GE(std::min(el, er), 0) << what;
            prev = copy.get();
        }
        std::vector<platform::Ref<GameObject>> made = f->copiedObjects;
        EXPECT_EQ(Added(), before);
        Press(kWallPanel + "CopyWallClose");
        EXPECT_EQ(Added(), before + fits) << "the wall panel's close keeps and records its copies";
        for (auto& m : made) Object::Destroy(m.get());
        Touch()->DeselectObject();
        Step(2);
    }
}

TEST_F(WallCopyTest, AProductWithoutDistanceLabelsMeasuresItsRoomBeforeItIsCopied) {
    // The demo's picture carries no labels: its distances are unknown, not 0.
    Object::Destroy(curtain_);
    Touch()->DeselectObject();
    HangFromCard("tablo_01", "TBL-001");
    GameObject* picture = nullptr;
    ASSERT_TRUE(Until([&] {
        picture = products::FindPlacedProduct("TBL-001");
        return picture && !picture->IsDestroyRequested();
    }));
    Step(3);
    auto* w = picture->GetComponent<OnWall>();
    EXPECT_FALSE(w->rightMeasured);
    Select(picture);
    // Its toolbar shows no distance rather than 0 cm.
    EXPECT_EQ(F()->DistanceToRight->text, "");
    Press("InGameUI/ustbar/CopyButton");
    Press("InGameUI/CopySubButtons/CopyButtton");
    ASSERT_TRUE(Ui().Type(kWallPanel + "CopyTextOnWall", "10").ok);
    ASSERT_TRUE(Ui().Type(kWallPanel + "CopyCountOnWall", "1").ok);
    Press(kWallPanel + "CopyWallRight");
    auto* f = F();
    ASSERT_EQ(f->copiedObjects.size(), 1u) << f->ErrorTextOnWall->text;
    EXPECT_EQ(f->ErrorTextOnWall->text, "");
    EXPECT_TRUE(w->leftMeasured && w->rightMeasured);
    GameObject* copy = f->copiedObjects[0].get();
    EXPECT_TRUE(OnAWall(copy));
    const int need = static_cast<int>(std::lround(10 + ShownWidthCm(picture)));
    EXPECT_NEAR(copy->GetComponent<OnWall>()->r, w->r - need, 1);
    Press(kWallPanel + "CopyWallClose");
}

TEST_F(WallCopyTest, RepeatCountsStepsAndFinalWidthAndARefusedOverlap) {
    wall_->size.x = 0.6f;
    struct Case {
        const char* total;
        const char* overlap;
        size_t products;
        float stepFactor;
        float width;  // cm, 0 when nothing is resized
        const char* error;
    };
    const Case cases[] = {
        {"300", "0", 5, 1.f, 60, ""},
        {"300", "10", 6, 5.f / 6, 60, ""},
        {"300", "60", 1, 0, 0, "The overlap must be smaller than the product's width."},
        {"300", "75", 1, 0, 0, "The overlap must be smaller than the product's width."},
        {"", "0", 1, 0, 0, ""},
        {"300", "", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // A fresh curtain each time: the repeat parents its copies to it. Near the wall's left
        // end, so that a row of 300 cm stays inside the wall.
        GameObject* p = Hang(centre_.x - 8, centre_.z - 6);
        ASSERT_NE(p, nullptr);
        auto* w = p->GetComponent<OnWall>();
        w->size = {0.6f, 2.5f, 0.04f};
        const float extent = p->GetComponent<platform::BoxCollider>()->bounds().size().x;
        const Vector3 first = p->transform()->position();
        Select(p);
        Press("InGameUI/ustbar/CopyButton");
        Press("InGameUI/CopySubButtons/CopyButtton");
        ASSERT_TRUE(Ui().Type(kWallPanel + "TekrarMiktari", c.total).ok);
        ASSERT_TRUE(Ui().Type(kWallPanel + "RepeatBackAmount", c.overlap).ok);
        auto* f = F();
        f->ErrorTextOnWall->text = "";
        Press(kWallPanel + "RepeatButton");
        // The copies stay children of the first product.
        std::vector<GameObject*> copies;
        for (int i = 0; i < p->transform()->childCount(); ++i)
            if (GameObject* g = p->transform()->GetChild(i)->gameObject(); g->GetComponent<OnWall>()) copies.push_back(g);
        ASSERT_EQ(copies.size() + 1, c.products) << c.total << "/" << c.overlap;
        EXPECT_EQ(f->ErrorTextOnWall->text, c.error);
        if (c.products > 1) {
            // The row was laid out before the resize, which scales the spacing with the width.
            const float scaleFactor = c.width / 100 * 5 / extent;
            EXPECT_NEAR((copies[0]->transform()->position() - first).magnitude(), extent * c.stepFactor * scaleFactor,
                        1e-2f);
            EXPECT_NEAR(w->size.x * 100, c.width, 1e-3f);
            for (GameObject* g : copies)
                EXPECT_NEAR(g->GetComponent<platform::BoxCollider>()->bounds().size().x, c.width / 100 * 5, 1e-3f);
            EXPECT_NEAR(p->GetComponent<platform::BoxCollider>()->bounds().size().x, c.width / 100 * 5, 1e-3f);
        } else {
            EXPECT_NEAR(p->GetComponent<platform::BoxCollider>()->bounds().size().x, extent, 1e-4f);
        }
        Press(kWallPanel + "CopyWallClose");
        Object::Destroy(p);
        Touch()->DeselectObject();
        Step(2);
    }
}

}  // namespace

namespace {

TEST_F(WallCopyTest, ATurnedProductIsRepeatedAndResizedAlongItsOwnWidth) {
    // A curtain on a side wall stands a quarter turn round: its width is the world z extent.
    struct Case {
        float yaw;
        bool turned;
        float x, z;  // where it hangs from the floor's centre: the row of 300 cm fits its wall
    } cases[] = {{0, false, -8, -8}, {90, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        GameObject* p = Hang(centre_.x + c.x, centre_.z + c.z);
        ASSERT_NE(p, nullptr);
        // Selected before it turns: turned round its edge it may stand where a tap meets a
        // wall first.
        Select(p);
        p->transform()->SetEulerAngles({0, c.yaw, 0});
        Step(2);
        p->GetComponent<OnWall>()->size = {0.6f, 2.5f, 0.04f};
        auto own = [&](GameObject* g) {
            const Vector3 s = g->GetComponent<platform::BoxCollider>()->bounds().size();
            return c.turned ? Vector3(s.z, s.y, s.x) : s;
        };
        const Vector3 before = own(p);
        const Vector3 first = p->transform()->position();
        Press("InGameUI/ustbar/CopyButton");
        Press("InGameUI/CopySubButtons/CopyButtton");
        ASSERT_TRUE(Ui().Type(kWallPanel + "TekrarMiktari", "300").ok);
        ASSERT_TRUE(Ui().Type(kWallPanel + "RepeatBackAmount", "0").ok);
        Press(kWallPanel + "RepeatButton");
        Step(2);
        std::vector<GameObject*> copies;
        for (int i = 0; i < p->transform()->childCount(); ++i)
            if (GameObject* g = p->transform()->GetChild(i)->gameObject(); g->GetComponent<OnWall>()) copies.push_back(g);
        ASSERT_EQ(copies.size(), 4u);
        // 60 cm wide each (5 scene units a metre), as deep and high as before, side by side.
        for (GameObject* g : copies) {
            EXPECT_NEAR(own(g).x, 3, 1e-3f);
            EXPECT_NEAR(own(g).z, before.z, 1e-3f);
            EXPECT_NEAR(own(g).y, before.y, 1e-3f);
        }
        EXPECT_NEAR(own(p).x, 3, 1e-3f);
        EXPECT_NEAR((copies[0]->transform()->position() - first).magnitude(), 3, 1e-2f);
        Press(kWallPanel + "CopyWallClose");
        Object::Destroy(p);
        Touch()->DeselectObject();
        Step(2);
    }
}

}  // namespace

namespace {

// The demo curtain is a 1.6 m model at scale 7: it shows 2.24 m, whatever its package's size
// figure says. Repeated from near the left end of the 5 m wall, each curtain at its final width
// hangs inside the wall's ends, and the re-snap a rebuilt room (or a reopened design) runs on
// each one on its own leaves every one where it was put.
TEST_F(WallCopyTest, ARepeatedCurtainHangsInsideItsWallAndStaysThereWhenTheWallsAreRebuilt) {
    struct Case {
        float along;  // where on the wall it is hung, in the wall's own x (-0.5 .. 0.5)
        size_t hung;  // curtains on the wall after the repeat
    } cases[] = {{0.3f, 1}, {-0.3f, 2}};
    Object::Destroy(curtain_);
    Touch()->DeselectObject();
    Step(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.along);
        // Hung from its card onto the wall the camera faces.
        HangFromCard("perde_01", "PRD-001");
        GameObject* p = nullptr;
        ASSERT_TRUE(Until([&] {
            for (GameObject* g : All("PRD-001"))
                if (g->GetComponent<OnWall>()->positioned) p = g;
            return p != nullptr;
        }));
        Touch()->DeselectObject();
        Step(3);
        platform::RaycastHit hit;
        ASSERT_TRUE(platform::Physics::Raycast(
            platform::Ray(p->transform()->position() - p->transform()->forward() * 8.f, p->transform()->forward()), hit,
            16.f, 1 << 10));
        platform::Transform* wt = hit.collider->transform();
        ASSERT_NEAR(wt->localScale().x, 5, 1e-3f);
        auto* w = p->GetComponent<OnWall>();
        EXPECT_NEAR(w->size.x, 2.24f, 1e-3f);
        EXPECT_NEAR(w->size.x * 100, ShownWidthCm(p), 0.1f);
        const Vector3 origin(centre_.x, wt->position().y, centre_.z);
        Vector3 to = wt->TransformPoint({c.along, 0, 0}) - origin;
        to.y = 0;
        w->Move(platform::Ray(origin, to.normalized()));
        Step(2);
        Select(p);
        Press("InGameUI/ustbar/CopyButton");
        Press("InGameUI/CopySubButtons/CopyButtton");
        ASSERT_TRUE(Ui().Type(kWallPanel + "TekrarMiktari", "480").ok);
        ASSERT_TRUE(Ui().Type(kWallPanel + "RepeatBackAmount", "20").ok);
        Press(kWallPanel + "RepeatButton");
        Press(kWallPanel + "CopyWallClose");
        Step(2);
        // 480 cm over curtains 224 cm wide: two of 240 cm, as many as hang inside the wall.
        std::vector<GameObject*> row{p};
        for (int i = 0; i < p->transform()->childCount(); ++i)
            if (GameObject* g = p->transform()->GetChild(i)->gameObject(); g->GetComponent<OnWall>()) row.push_back(g);
        ASSERT_EQ(row.size(), c.hung);
        // Each one on its own under the room, as a reopened design has them.
        platform::Transform* room = p->transform()->parent();
        std::vector<Vector3> at;
        for (GameObject* g : row) {
            g->transform()->SetParent(room, true);
            auto* o = g->GetComponent<OnWall>();
            EXPECT_NEAR(ShownWidthCm(g), 240, 0.1f);
            EXPECT_NEAR(o->size.x * 100, 240, 0.1f);
            ASSERT_TRUE(o->MeasureDistances());
            EXPECT_GE(o->l, 0);
            EXPECT_GE(o->r, 0);
            at.push_back(g->transform()->position());
        }
        for (GameObject* g : row) g->GetComponent<OnWall>()->wallChanged();
        Step(2);
        for (size_t i = 0; i < row.size(); ++i) {
            ASSERT_FALSE(row[i]->IsDestroyRequested()) << i;
            Near(row[i]->transform()->position(), at[i], "curtain " + std::to_string(i));
        }
        for (GameObject* g : row) Object::Destroy(g);
        Touch()->DeselectObject();
        Step(2);
    }
}

}  // namespace
