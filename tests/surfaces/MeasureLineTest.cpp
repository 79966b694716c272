// The distance lines of a product in a small walled box: the six axes with their bars and
// labels, the reverse ray that finds the product's own surface, rays that meet nothing,
// the units and decimal places, target lines, disabling, the pairing operations and the
// labels in a picture.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "surfaces/MeasureLine_WorldCanvas.h"

using platform::GameObject;
using platform::Vector3;
using A = MeasureLine_WorldCanvas::Axis;

namespace {

class MeasureLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeasureLine_WorldCanvas::StaticMetricOrImperial = MetricOrImperial::Meter;
        MeasureLine_WorldCanvas::surfaceLinks.clear();
        MeasureLine_WorldCanvas::staticTarget = nullptr;
        // Camera high above, looking down, as the top view does.
        GameObject* cam = GameObject::Create("Main Camera");
        camera = cam->AddComponent<platform::Camera>();
        cam->transform()->SetPosition({0, 40, 0});
        cam->transform()->SetEulerAngles({90, 0, 0});
        // Walls: right at x = 10, left at x = -6, front at z = 8, back at z = -4, floor y = -1.
        Box("WallR", {10.5f, 0, 0}, {1, 20, 40});
        Box("WallL", {-6.5f, 0, 0}, {1, 20, 40});
        Box("WallF", {0, 0, 8.5f}, {40, 20, 1});
        Box("WallB", {0, 0, -4.5f}, {40, 20, 1});
        Box("Floor", {0, -1.5f, 0}, {40, 1, 40});
        // The product: a 2 x 1 x 2 box standing on the floor at the origin.
        product = GameObject::Create("Product");
        product->transform()->SetPosition({0, -1, 0});
        auto* box = product->AddComponent<platform::BoxCollider>();
        box->SetSize({2, 1, 2});
        box->SetCenter({0, 0.5f, 0});
        engine.Step(1.f / 60);
    }
    GameObject* Box(const char* name, Vector3 at, Vector3 size) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        g->AddComponent<platform::BoxCollider>()->SetSize(size);
        return g;
    }
    MeasureLine_WorldCanvas* Lines() {
        auto* m = product->AddComponent<MeasureLine_WorldCanvas>();
        engine.Step(1.f / 60);
        return m;
    }
    platform::Engine engine;
    platform::Camera* camera = nullptr;
    GameObject* product = nullptr;
};

TEST_F(MeasureLineTest, EachAxisMeasuresFromItsFaceToTheFirstSurfaceWithABarAtTheMiddleAndALabel) {
    auto* m = Lines();
    struct Case {
        A axis;
        float length;
        Vector3 middle;
        const char* label;
    };
    // Face anchors sit 0.2 above the product's origin; the up anchor on its top, the down
    // one at its origin on the floor.
    const Case cases[] = {
        {A::Right, 9, {5.5f, -0.8f, 0}, "1.80m"}, {A::Left, 5, {-3.5f, -0.8f, 0}, "1.00m"},
        {A::Forward, 7, {0, -0.8f, 4.5f}, "1.40m"}, {A::Back, 3, {0, -0.8f, -2.5f}, "0.60m"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(m->Shown(c.axis)) << c.label;
        EXPECT_NEAR(m->Length(c.axis), c.length, 1e-4f) << c.label;
        GameObject* bar = m->Bar(c.axis);
        EXPECT_NEAR((bar->transform()->position() - c.middle).magnitude(), 0, 1e-4f) << c.label;
        EXPECT_NEAR(bar->transform()->localScale().z, c.length, 1e-4f);
        EXPECT_NEAR(bar->transform()->localScale().x, 0.08f, 1e-6f);
        EXPECT_TRUE(bar->GetComponent<platform::Renderer>()->enabled());
        EXPECT_EQ(m->Label(c.axis)->text, c.label);
        // The label canvas sits at the bar's middle, turned like the camera.
        GameObject* canvas = m->Label(c.axis)->gameObject()->transform()->parent()->gameObject();
        EXPECT_NEAR((canvas->transform()->position() - c.middle).magnitude(), 0, 1e-4f);
        EXPECT_NEAR(canvas->transform()->localScale().x, 0.04f, 1e-6f);
    }
    // Nothing above within 100 units: no bar, no label; the other axes are unaffected.
    EXPECT_FALSE(m->Shown(A::Up));
    EXPECT_FALSE(m->Bar(A::Up)->GetComponent<platform::Renderer>()->enabled());
    EXPECT_EQ(m->Label(A::Up)->text, "");
    EXPECT_EQ(GameObject::Find("lineCollection"), m->Bar(A::Right)->transform()->parent()->gameObject());

    // Moved and turned a quarter: the rays turn with the product in the same frame.
    product->transform()->SetPosition({1, -1, 0});
    product->transform()->SetEulerAngles({0, 90, 0});
    engine.Step(1.f / 60);
    EXPECT_NEAR(m->Length(A::Right), 3, 1e-4f) << "its right now points to world -z";
    EXPECT_NEAR(m->Length(A::Forward), 8, 1e-4f) << "its forward to world +x";
    EXPECT_EQ(m->Label(A::Forward)->text, "1.60m");
}

TEST_F(MeasureLineTest, TheNearEndIsTheProductsOwnSurfaceSeenFromTheFarPointUnlessAnotherObjectIsMetFirst) {
    // A cushion around the right anchor (x 0.8 to 1.5): the ray from inside it does not
    // meet it, the reverse ray from the wall does.
    struct Case {
        bool partOfProduct;
        float length;
    };
    for (Case c : {Case{true, 8.5f}, Case{false, 9.f}}) {
        GameObject* cushion = Box("Cushion", {1.15f, -0.8f, 0}, {0.7f, 0.2f, 0.2f});
        if (c.partOfProduct) cushion->transform()->SetParent(product->transform(), true);
        auto* m = product->GetComponent<MeasureLine_WorldCanvas>();
        if (!m) m = Lines();
        engine.Step(1.f / 60);
        EXPECT_NEAR(m->Length(A::Right), c.length, 1e-3f) << c.partOfProduct;
        EXPECT_EQ(MeasureLine_WorldCanvas::FindParentUpwards(cushion->transform(), product->transform()),
                  c.partOfProduct);
        platform::Object::DestroyImmediate(cushion);
    }
}

TEST_F(MeasureLineTest, LabelsFollowTheSharedUnitAndClampedDecimalPlaces) {
    auto* m = Lines();
    struct Case {
        MetricOrImperial unit;
        int places;
        const char* label;  // of the 9-unit bar: 1.8 m
        int placesAfter;
    };
    const Case cases[] = {
        {MetricOrImperial::Meter, 2, "1.80m", 2},     {MetricOrImperial::Foot, 2, "5.91ft", 2},
        {MetricOrImperial::Inches, 1, "70.9in", 1},   {MetricOrImperial::Meter, 0, "2m", 0},
        {MetricOrImperial::Meter, -1, "2m", 0},       {MetricOrImperial::Meter, 9, "1.80000007m", 8},
    };
    for (const Case& c : cases) {
        m->metricOrImperial = c.unit;
        m->decimalPlaces = c.places;
        engine.Step(1.f / 60);
        EXPECT_EQ(m->Label(A::Right)->text, c.label);
        EXPECT_EQ(m->decimalPlaces, c.placesAfter);
    }
    // The last change on any component sets the unit of all of them.
    GameObject* second = Box("Second", {0, -0.5f, 6}, {1, 1, 1});
    auto* other = second->AddComponent<MeasureLine_WorldCanvas>();
    engine.Step(1.f / 60);
    other->metricOrImperial = MetricOrImperial::Foot;
    engine.Step(1.f / 60);
    EXPECT_EQ(MeasureLine_WorldCanvas::StaticMetricOrImperial, MetricOrImperial::Foot);
    EXPECT_NE(m->Label(A::Right)->text.find("ft"), std::string::npos);
}

TEST_F(MeasureLineTest, DisablingHidesEverythingAndTheNextEnableShowsFreshValues) {
    auto* m = Lines();
    m->SetEnabled(false);
    engine.Step(1.f / 60);
    for (int a = 0; a < MeasureLine_WorldCanvas::kAxes; ++a) {
        EXPECT_FALSE(m->Bar(static_cast<A>(a))->GetComponent<platform::Renderer>()->enabled());
        EXPECT_EQ(m->Label(static_cast<A>(a))->text, "");
    }
    product->transform()->SetPosition({-2, -1, 0});
    m->SetEnabled(true);
    engine.Step(1.f / 60);
    EXPECT_NEAR(m->Length(A::Right), 11, 1e-4f);
    EXPECT_EQ(m->Label(A::Right)->text, "2.20m");
    // Destroyed with its product: its bars and labels go, the collection stays.
    GameObject* bar = m->Bar(A::Right);
    platform::Ref<GameObject> barRef(bar);
    platform::Object::Destroy(product);
    engine.Step(1.f / 60);
    EXPECT_FALSE(barRef);
    EXPECT_NE(GameObject::Find("lineCollection"), nullptr);
}

TEST_F(MeasureLineTest, TargetLinesAreBuiltFromTheTargetListAndLabelledEachFrame) {
    auto* m = Lines();
    GameObject* target = Box("Lamp", {0, -0.8f, 6}, {1, 1, 1});
    m->canBeBlock = false;
    MeasureLine_WorldCanvas::AddTarget(m, target);
    engine.Step(1.f / 60);
    ASSERT_EQ(m->TargetBars().size(), 1u);
    EXPECT_EQ(m->TargetBars()[0]->name(), "Product_To_Lamp_line");
    EXPECT_NEAR(m->TargetLengths()[0], (Vector3{0, -0.8f, 6} - Vector3{0, -1, 0}).magnitude(), 1e-4f);
    ASSERT_EQ(m->LinkLabels().size(), 1u);
    EXPECT_EQ(m->LinkLabels()[0]->text, "1.20m");
    // Blocked lines stop at the target's surface.
    m->canBeBlock = true;
    engine.Step(1.f / 60);
    EXPECT_LT(m->TargetLengths()[0], 6.1f);
    // A destroyed target drops out; its bar goes on the next rebuild.
    platform::Ref<GameObject> bar(m->TargetBars()[0].get());
    platform::Object::Destroy(target);
    engine.Step(1.f / 60);
    engine.Step(1.f / 60);
    EXPECT_TRUE(m->TargetBars().empty());
    EXPECT_FALSE(bar);
}

TEST_F(MeasureLineTest, PairingLinksObjectsOnceAndSurfaceLinksGoByTheirOwnersIds) {
    GameObject* a = Box("A", {2, 0, 2}, {1, 1, 1});
    GameObject* b = Box("B", {-2, 0, 2}, {1, 1, 1});
    MeasureLine_WorldCanvas::DrawLine(a, false, true, false);
    ASSERT_EQ(MeasureLine_WorldCanvas::staticTarget.get(), a);
    auto* owner = a->GetComponent<MeasureLine_WorldCanvas>();
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->AxisX_P || owner->AxisX_N || owner->AxisY_P || owner->AxisY_N || owner->AxisZ_P || owner->AxisZ_N);
    MeasureLine_WorldCanvas::DrawLine(a, false, true, false);  // itself: nothing
    EXPECT_TRUE(owner->targetObjects.empty());
    MeasureLine_WorldCanvas::DrawLine(b, false, true, false);
    MeasureLine_WorldCanvas::DrawLine(b, false, true, false);  // already linked: once
    ASSERT_EQ(owner->targetObjects.size(), 1u);
    EXPECT_EQ(owner->targetObjects[0].get(), b);
    EXPECT_EQ(b->GetComponent<MeasureLine_WorldCanvas>(), nullptr);
    MeasureLine_WorldCanvas::EndDrawLine();
    EXPECT_FALSE(MeasureLine_WorldCanvas::staticTarget);
    MeasureLine_WorldCanvas::DeleteLine(b, a, false);
    EXPECT_TRUE(owner->targetObjects.empty());

    // Surface markers: children of what they mark; a list per pair in either order.
    auto marker = [](GameObject* on) {
        GameObject* g = GameObject::Create("Marker");
        g->transform()->SetParent(on->transform(), false);
        return g;
    };
    GameObject* m0 = marker(a);
    GameObject* m1 = marker(b);
    GameObject* m2 = marker(b);
    GameObject* m3 = marker(a);
    MeasureLine_WorldCanvas::AddSurfaceLinks(m0, m1);
    MeasureLine_WorldCanvas::AddSurfaceLinks(m2, m3);  // reversed pair: same list
    ASSERT_EQ(MeasureLine_WorldCanvas::surfaceLinks.size(), 1u);
    EXPECT_EQ(MeasureLine_WorldCanvas::surfaceLinks.begin()->second.size(), 2u);
    // With onSurface a second marker on the same object is destroyed, nothing linked.
    MeasureLine_WorldCanvas::DrawLine(m0, false, true, true);
    GameObject* same = marker(a);
    platform::Ref<GameObject> sameRef(same);
    MeasureLine_WorldCanvas::DrawLine(same, false, true, true);
    engine.Step(1.f / 60);
    EXPECT_FALSE(sameRef);
    MeasureLine_WorldCanvas::EndDrawLine();
    platform::Ref<GameObject> r0(m0), r3(m3);
    MeasureLine_WorldCanvas::DeleteLine(b, a, true);
    engine.Step(1.f / 60);
    EXPECT_TRUE(MeasureLine_WorldCanvas::surfaceLinks.empty());
    EXPECT_FALSE(r0);
    EXPECT_FALSE(r3);
}

TEST_F(MeasureLineTest, NearCamPositionPicksTheOddRowPointNearestTheCamera) {
    GameObject* bar = GameObject::Create("Bar");
    bar->transform()->SetPosition({0, 0, 0});
    bar->transform()->SetLocalScale({0.08f, 0.08f, 10});
    GameObject* cam = GameObject::Create("Eye");
    struct Case {
        float d;
        Vector3 eye;
        Vector3 want;
    };
    const Case cases[] = {
        {1, {0, 1, 20}, {0, 0, 4}},     // 10 / 1 → 10, even → 9 points from +4 to −4
        {1, {0, 1, -20}, {0, 0, -4}},
        {0, {0, 1, 20}, {0, 0, 0}},     // no tracking
        {5, {0, 1, 20}, {0, 0, 0}},     // two points or fewer: the middle
        {3, {0, 1, 20}, {0, 0, 3}},     // 10 / 3 → 3 points, 3 apart
    };
    for (const Case& c : cases) {
        cam->transform()->SetPosition(c.eye);
        Vector3 p = MeasureLine_WorldCanvas::NearCamPosition(bar->transform(), cam->transform(), c.d);
        EXPECT_NEAR((p - c.want).magnitude(), 0, 1e-4f) << c.d;
    }
}

TEST_F(MeasureLineTest, LabelsAreDrawnInThePicture) {
    auto* m = Lines();
    auto render = [&] {
        auto rt = platform::RenderTexture::Create(256, 256);
        camera->targetTexture = rt;
        camera->Render();
        camera->targetTexture = nullptr;
        return rt->pixels32();
    };
    m->textSize = 40;
    engine.Step(1.f / 60);
    const auto with = render();
    m->SetEnabled(false);
    engine.Step(1.f / 60);
    const auto without = render();
    int differing = 0;
    for (size_t i = 0; i < with.size(); ++i) differing += with[i] != without[i];
    EXPECT_GT(differing, 50) << "bars and label letters";
}

}  // namespace
