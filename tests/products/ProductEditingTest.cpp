// Editing the selected product in the designer against the devserver's demo content, the
// editing panel driven through the UI driver: typed sizes and the re-tiling, the steps in
// every mode, the height above the floor, mirroring, the group container and the layer
// filters of wall products.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/GUIScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "products/CatalogProduct.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "room/ObjectGestures.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::GameObject;
using platform::Vector3;

namespace {

const std::string kPanel = "InGameUI/OperationPanel/";

class ProductEditingTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        FurnishedRoomFixture::SetUp();
        platform::StoredSettings::Instance().SetString("Dil", "TR");
        centre_ = FloorCentre();
        table_ = Place("sehpa_01", "SHP-001", centre_.x, centre_.z);
        ASSERT_NE(table_, nullptr);
        // A second table is found by the code of the entry; this one keeps its own.
        table_->GetComponent<ObjectProperties>()->kodu = "SHP-T";
        Touch()->selectedObject = table_;
        Step(2);
        ASSERT_TRUE(Ui().Click("InGameUI/EditButton").ok);
        Step(1);
    }
    static ObjectFunctionalities* F() { return GameObject::Find("SCRIPTS")->GetComponent<ObjectFunctionalities>(); }
    // Width, height and depth in whole centimetres as the editor measures them.
    static IntVector Size(GameObject* g) {
        const Vector3 e = ObjecSizeHelper::TurnedExtents(g);
        auto cm = [](float u) { return static_cast<std::int32_t>(std::lround(u / 5 * 100)); };
        return IntVector(cm(e.x), cm(e.y), cm(e.z));
    }
    void Type(const std::string& field, const std::string& text) {
        auto r = Ui().Type(kPanel + field, text);
        ASSERT_TRUE(r.ok) << field << ": " << r.message;
    }
    void Click(const std::string& button) {
        auto r = Ui().Click(kPanel + button);
        ASSERT_TRUE(r.ok) << button << ": " << r.message;
        Step(1);
    }
    static platform::Vector2 Tiling(GameObject* g) {
        return g->GetComponentsInChildren<platform::Renderer>(true).front()->material()->mainTextureScale();
    }
    Vector3 centre_;
    GameObject* table_ = nullptr;
};

TEST_F(ProductEditingTest, TypedSizesSetTheMeasuredExtentAlongEachMeasureAndAtAQuarterTurn) {
    struct Case {
        float yaw;
        const char* field;
        const char* apply;
        int width, height, depth;  // what stays 0 keeps its size
    };
    const Case cases[] = {{0, "WidthInput", "WidthApply", 150, 0, 0},
                          {0, "HeightInput", "HeightApply", 0, 70, 0},
                          {0, "DepthInput", "DepthApply", 0, 0, 90},
                          {90, "WidthInput", "WidthApply", 120, 0, 0},
                          {90, "DepthInput", "DepthApply", 0, 0, 40}};
    for (const Case& c : cases) {
        table_->transform()->SetEulerAngles({0, c.yaw, 0});
        Step(1);
        const IntVector before = Size(table_);
        const int typed = c.width + c.height + c.depth;
        Type(c.field, std::to_string(typed));
        Click(c.apply);
        const IntVector after = Size(table_);
        const std::string what = std::string(c.field) + " at " + std::to_string(c.yaw);
        EXPECT_EQ(after.Width, c.width ? c.width : before.Width) << what;
        EXPECT_EQ(after.Height, c.height ? c.height : before.Height) << what;
        EXPECT_EQ(after.Depth, c.depth ? c.depth : before.Depth) << what;
        ASSERT_TRUE(F()->ObjectLastSize.has_value());
        EXPECT_EQ(F()->ObjectFirstSize->Width, before.Width) << what << ": the basis is this resize's own";
    }
    // A text that is not a number changes nothing.
    const IntVector before = Size(table_);
    Type("WidthInput", "geniş");
    Click("WidthApply");
    EXPECT_EQ(Size(table_).Width, before.Width);
}

// A wall product from its catalog card, snapped onto the wall the camera faces.
void HangFromCard(const char* package, const char* code) {
    Assets::HOQIntegration::DataModel::NodeObject e;
    e.ID = e.Name = code;
    e.ObjectURL = package;
    e.Layer = "0";
    e.Version = 1;
    products::PressProductCard(products::MakeProductCard(e, nullptr));
}

// Along the product's own width (axis 0) or height (axis 1), in centimetres, from its box's
// faces in the room.
float ShownCm(GameObject* g, int axis) {
    auto* box = g->GetComponent<platform::BoxCollider>();
    Vector3 half;
    half[axis] = box->size()[axis] / 2;
    const Vector3 a = g->transform()->TransformPoint(box->center() - half);
    const Vector3 b = g->transform()->TransformPoint(box->center() + half);
    return (a - b).magnitude() / 5 * 100;
}

// Whether a ray through the product's face at that offset (centimetres along its width or
// height from its middle) meets a wall box behind it.
bool WallBehind(GameObject* g, int axis, float offsetCm) {
    platform::Transform* t = g->transform();
    const Vector3 middle = t->TransformPoint(g->GetComponent<platform::BoxCollider>()->center());
    const Vector3 along = (axis == 0 ? t->right() : t->up()) * (offsetCm / 100 * 5);
    platform::RaycastHit hit;
    return platform::Physics::Raycast(platform::Ray(middle + along - t->forward() * 2.f, t->forward()), hit, 4.f, 1 << 10);
}

TEST_F(ProductEditingTest, ATypedWallSizeIsTheSizeShownAndMeasuredWhateverTheModelsScale) {
    struct Case {
        const char* package;
        const char* code;
        const char* button;
        int axis;  // 0 width, 1 height
        float typed;
        bool opening;
    };
    // A door and a window carry scale 5, the curtain 7, the picture 1.
    const Case cases[] = {{"kapi_01", "KPI-001", "WallWidthButton", 0, 150, true},
                          {"kapi_01", "KPI-001", "WallWidthButton", 0, 60, true},
                          {"pencere_01", "PNC-001", "HeightModeButton", 1, 100, true},
                          {"perde_01", "PRD-001", "WallWidthButton", 0, 120, false},
                          {"tablo_01", "TBL-001", "WallWidthButton", 0, 80, false}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.package) + " " + c.button + " " + std::to_string(int(c.typed));
        HangFromCard(c.package, c.code);
        GameObject* p = nullptr;
        ASSERT_TRUE(Until([&] {
            p = products::FindPlacedProduct(c.code);
            return p && p->GetComponent<OnWall>() && !p->IsDestroyRequested();
        })) << what;
        Step(3);
        auto* wall = p->GetComponent<OnWall>();
        Touch()->selectedObject = p;
        Step(2);
        const float before = ShownCm(p, c.axis);
        const int l = wall->l, r = wall->r, d = wall->d;
        const bool sides = wall->leftMeasured && wall->rightMeasured;
        const float bottom = (p->GetComponent<platform::BoxCollider>()->bounds().min().y + 3) / 0.05f;
        Type("SizeInput", std::to_string(int(c.typed)));
        Click(c.button);
        Step(1);
        EXPECT_NEAR(ShownCm(p, c.axis), c.typed, 0.5f) << what;
        const auto* record = p->GetComponent<ObjectProperties>();
        EXPECT_EQ(c.axis == 0 ? record->ölçüz : record->ölçüy, c.typed) << what;
        EXPECT_EQ((c.axis == 0 ? F()->GUIWidth : F()->GUIHeight)->text, std::to_string(int(c.typed)) + " cm") << what;
        if (c.axis == 0 && sides) {
            // The distances to the wall's ends move by half the real change each.
            const float change = c.typed - before;
            EXPECT_NEAR(wall->l, l - change / 2, 1) << what;
            EXPECT_NEAR(wall->r, r - change / 2, 1) << what;
        }
        if (c.axis == 1) {
            // The window keeps its height above the floor.
            EXPECT_NEAR((p->GetComponent<platform::BoxCollider>()->bounds().min().y + 3) / 0.05f, bottom, 1) << what;
            EXPECT_EQ(wall->d, d) << what;
            EXPECT_GT(d, 0) << what;
        }
        if (c.opening) {
            // The opening in the wall is cut at the typed size.
            EXPECT_FALSE(WallBehind(p, c.axis, c.typed / 2 - 3)) << what;
            EXPECT_FALSE(WallBehind(p, c.axis, -(c.typed / 2 - 3))) << what;
            EXPECT_TRUE(WallBehind(p, c.axis, c.typed / 2 + 3)) << what;
            EXPECT_TRUE(WallBehind(p, c.axis, -(c.typed / 2 + 3))) << what;
        }
        // Deleted as its toolbar does, the opening's wall closes for the next one.
        Gui()->DeleteObject();
        Step(2);
        ASSERT_EQ(products::FindPlacedProduct(c.code), nullptr) << what;
    }
}

TEST_F(ProductEditingTest, TheTextsShowTheRecordsSizesAndTheLiveSizeWhileResizing) {
    auto* f = F();
    auto* r = table_->GetComponent<ObjectProperties>();
    // Sizes missing from the record are filled from the box, shown from the next frame.
    r->ölçüx = r->ölçüy = r->ölçüz = 0;
    Step(1);
    const platform::Vector3 box = table_->GetComponent<platform::BoxCollider>()->size();
    EXPECT_EQ(r->ölçüz, std::nearbyint(box.z * 100));
    Step(1);
    EXPECT_EQ(f->GUIWidth->text, std::to_string(static_cast<int>(r->ölçüz)) + " cm");
    // While the resize mode holds the product the texts are its measured metres.
    auto* gestures = GameObject::Find("Main Camera")->GetComponent<ObjectGestures>();
    gestures->Object = table_;
    Step(1);
    const Vector3 e = ObjecSizeHelper::TurnedExtents(table_);
    char want[32];
    std::snprintf(want, sizeof want, "%.2f m", e.x / 5);
    EXPECT_EQ(f->GUIWidth->text, want);
    gestures->Object = nullptr;
    Step(1);
    EXPECT_EQ(f->GUIWidth->text.substr(f->GUIWidth->text.size() - 3), " cm");
}

TEST_F(ProductEditingTest, TheTilingFollowsTheSizeFromEachProductsOwnBasis) {
    GameObject* other = Place("sehpa_01", "SHP-001", centre_.x + 8, centre_.z);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, table_);
    auto* f = F();
    const float start = Tiling(table_).x;
    const int width = Size(table_).Width;
    f->Grouped = {platform::Ref<GameObject>(table_)};
    f->gameObjectTransformProperty(static_cast<float>(width * 2), 0, 0);
    EXPECT_NEAR(Tiling(table_).x, start * 2, 1e-3f);
    // A second product is re-tiled from its own size, not from the first one's.
    const float otherStart = Tiling(other).x;
    const int otherWidth = Size(other).Width;
    f->Grouped = {platform::Ref<GameObject>(other)};
    f->gameObjectTransformProperty(otherWidth * 1.5f, 0, 0);
    EXPECT_NEAR(Tiling(other).x, otherStart * 1.5f, 1e-3f);
    EXPECT_TRUE(std::isfinite(Tiling(other).x));
    // A zero basis leaves the tiling as it is.
    f->ObjectFirstSize = IntVector(0, 0, 0);
    f->ObjectLastSize = IntVector(100, 100, 100);
    const platform::Vector2 kept = Tiling(other);
    f->ChangeObjectTailingProperties(1);
    f->ChangeObjectTailingProperties(0);
    EXPECT_EQ(Tiling(other).x, kept.x);
    EXPECT_EQ(Tiling(other).y, kept.y);
}

TEST_F(ProductEditingTest, StepsChangeSizesHeightsAndPlacesByTheTypedAmountBothWays) {
    auto* f = F();
    Type("StepInput", "20");
    struct Case {
        const char* mode;
        const char* button;
        int sign;
    };
    const Case cases[] = {{"W", "IncrementButton", 1}, {"W", "DecrementButton", -1}, {"H", "IncrementButton", 1},
                          {"H", "DecrementButton", -1}, {"D", "IncrementButton", 1}, {"D", "DecrementButton", -1},
                          {"H1", "IncrementButton", 1}, {"H1", "DecrementButton", -1}, {"D1", "IncrementButton", 1},
                          {"D1", "DecrementButton", -1}};
    for (const Case& c : cases) {
        f->FunctionalityMode = c.mode;
        const IntVector size = Size(table_);
        const Vector3 at = table_->transform()->position();
        Click(c.button);
        const std::string what = std::string(c.mode) + " " + c.button;
        const std::string m = c.mode;
        const IntVector now = Size(table_);
        EXPECT_EQ(now.Width, size.Width + (m == "W" ? 20 * c.sign : 0)) << what;
        EXPECT_EQ(now.Height, size.Height + (m == "H" ? 20 * c.sign : 0)) << what;
        EXPECT_EQ(now.Depth, size.Depth + (m == "D" ? 20 * c.sign : 0)) << what;
        const Vector3 p = table_->transform()->position();
        EXPECT_NEAR(p.y - at.y, m == "H1" ? 20 * 0.05f * c.sign : 0, 1e-3f) << what;
        EXPECT_NEAR(p.z - at.z, m == "D1" ? 20 * 0.05f * c.sign : 0, 1e-3f) << what;
    }
    // A size never goes to zero or below: the step stops at 1 cm.
    f->FunctionalityMode = "H";
    Type("StepInput", "5000");
    Click("DecrementButton");
    EXPECT_EQ(Size(table_).Height, 1);
    EXPECT_GT(table_->transform()->localScale().y, 0);
}

TEST_F(ProductEditingTest, HeightAboveTheFloorAndMovesWorkOnTheLastSelectedProduct) {
    Touch()->DeselectObject();
    Step(2);
    // The working list keeps the product selected last.
    Type("SizeInput", "20");
    Click("GroundHeightButton");
    EXPECT_EQ(F()->FunctionalityMode, "H1");
    EXPECT_NEAR(table_->transform()->position().y, 20 * 0.05f - 3, 1e-4f);
    // An empty field does nothing.
    Type("SizeInput", "");
    Click("GroundHeightButton");
    EXPECT_NEAR(table_->transform()->position().y, -2, 1e-4f);
    struct Move {
        const char* button;
        Vector3 by;
    };
    Type("StepInput", "");
    for (const Move& m : {Move{"ForwardButton", {0, 0, 0.05f}}, Move{"BackButton", {0, 0, -0.05f}},
                          Move{"LeftButton", {-0.05f, 0, 0}}, Move{"RightButton", {0.05f, 0, 0}}}) {
        const Vector3 at = table_->transform()->localPosition();
        Click(m.button);
        const Vector3 d = table_->transform()->localPosition() - at;
        EXPECT_NEAR(d.x, m.by.x, 1e-4f) << m.button;
        EXPECT_NEAR(d.z, m.by.z, 1e-4f) << m.button;
    }
}

TEST_F(ProductEditingTest, MirroringFlipsTheProductAndItsSelectionCanvas) {
    const float x = table_->transform()->localScale().x;
    GameObject* canvas = GameObject::Create("SelectedCanvas");
    canvas->transform()->SetParent(table_->transform(), false);
    Click("MirrorButton");
    EXPECT_EQ(table_->transform()->localScale().x, -x);
    EXPECT_EQ(canvas->transform()->localScale().x, -1);
    F()->MirrorGivenObject(table_);
    EXPECT_EQ(table_->transform()->localScale().x, x);
}

TEST_F(ProductEditingTest, TheGroupContainerStandsAtTheMeanAndDissolvesIntoKinematicBodies) {
    GameObject* other = Place("sehpa_01", "SHP-001", centre_.x + 8, centre_.z);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, table_);
    auto* f = F();
    // Turning grouping off before anything joined finds no container.
    Click("GroupButton");
    Click("GroupButton");
    EXPECT_FALSE(f->GroupingMode);
    EXPECT_EQ(GameObject::Find("GroupedObjects"), nullptr);

    Click("GroupButton");
    ASSERT_TRUE(f->GroupingMode);
    for (GameObject* g : {table_, other}) {
        Touch()->selectedObject = g;
        Step(2);
    }
    GameObject* container = GameObject::Find("GroupedObjects");
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->transform()->childCount(), 3) << "its own child and the two members";
    EXPECT_EQ(container->transform()->GetChild(0)->gameObject()->name(), "GroupPivot");
    for (GameObject* g : {table_, other}) {
        EXPECT_EQ(g->transform()->parent()->gameObject(), container);
        EXPECT_EQ(g->GetComponent<platform::Rigidbody>(), nullptr);
        EXPECT_NE(g->GetComponent<ObjectGrouped>(), nullptr);
        EXPECT_TRUE(g->GetComponent<TBDragToMove>()->grouped);
    }
    const Vector3 mean = (table_->transform()->position() + other->transform()->position()) / 2;
    EXPECT_NEAR(container->transform()->position().x, mean.x, 1e-3f);
    EXPECT_NEAR(container->transform()->position().z, mean.z, 1e-3f);
    // The same product tapped again does not join twice.
    Step(2);
    EXPECT_EQ(f->Grouped.size(), 2u);

    Click("GroupButton");
    Step(1);
    EXPECT_EQ(GameObject::Find("GroupedObjects"), nullptr);
    GameObject* start = GameObject::Find("SceneObjects/StartScene");
    for (GameObject* g : {table_, other}) {
        EXPECT_EQ(g->transform()->parent()->gameObject(), start);
        auto* body = g->GetComponent<platform::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(body->useGravity);
        EXPECT_EQ(body->constraints, 116);
        EXPECT_EQ(g->GetComponent<ObjectGrouped>(), nullptr);
        EXPECT_FALSE(g->GetComponent<TBDragToMove>()->grouped);
    }
}

TEST_F(ProductEditingTest, LayerFiltersHideAndShowWallProductsByTheirCodeAndShowAllResets) {
    Assets::HOQIntegration::DataModel::NodeObject e;
    e.ID = "KPI-001";
    e.Name = "KPI-001";
    e.ObjectURL = "kapi_01";
    e.Layer = "0";
    e.Version = 1;
    products::PressProductCard(products::MakeProductCard(e, nullptr));
    ASSERT_TRUE(Until([] {
        GameObject* p = products::FindPlacedProduct("KPI-001");
        return p && p->GetComponent<OnWall>();
    }));
    Step(3);
    GameObject* door = products::FindPlacedProduct("KPI-001");
    ASSERT_EQ(door->GetComponent<OnWall>()->GetLayer(), "0");
    ASSERT_TRUE(Ui().Click("InGameUI/LayerFilterButton").ok);
    Step(1);
    const std::string list = "InGameUI/ShowAndHidePanel/ContentPanel/ContentPanelScrollRect/";
    auto red = [&](const char* b) {
        return std::lround(platform::UiDriver::Resolve(list + b)->GetComponent<platform::Image>()->color.r * 255);
    };
    // Doors and windows hide; a filter without products of its code keeps its colour.
    ASSERT_TRUE(Ui().Click(list + "ShowDoorAndWindow").ok);
    Step(1);
    EXPECT_FALSE(door->activeSelf());
    EXPECT_EQ(red("ShowDoorAndWindow"), 100);
    ASSERT_TRUE(Ui().Click(list + "ShowUst").ok);
    Step(1);
    EXPECT_EQ(red("ShowUst"), 255);
    // The floor table has no wall component and is never hidden.
    EXPECT_TRUE(table_->activeSelf());
    // Pressed again, the filter shows them.
    ASSERT_TRUE(Ui().Click(list + "ShowDoorAndWindow").ok);
    Step(1);
    EXPECT_TRUE(door->activeSelf());
    EXPECT_EQ(red("ShowDoorAndWindow"), 255);
    // ShowAll shows everything and whitens every filter.
    ASSERT_TRUE(Ui().Click(list + "ShowDoorAndWindow").ok);
    Step(1);
    ASSERT_FALSE(door->activeSelf());
    ASSERT_TRUE(Ui().Click("InGameUI/ShowAndHidePanel/ShowAll").ok);
    Step(1);
    EXPECT_TRUE(door->activeSelf());
    EXPECT_EQ(red("ShowDoorAndWindow"), 255);
}

}  // namespace
