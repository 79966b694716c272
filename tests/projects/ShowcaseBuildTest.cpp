// Placing one showcase product in the designer: wall products, products without a
// product record, and the transform from the record.
#include <gtest/gtest.h>

#include "products/ObjectProperties.h"
#include "projects/Showcases.h"
#include "tests/support/DesignSceneFixture.h"

using platform::GameObject;

namespace {

// Places products by calling the builder's single-product step directly with hand-made source
// objects. The design scene is loaded first because placed products hang under its StartScene. The
// three records differ only in their Id, so whether an object is placed, and where its id goes,
// follows from the components on the source object.
class ShowcaseBuildTest : public testsupport::DesignSceneFixture {
protected:
    void SetUp() override {
        DesignSceneFixture::SetUp();
        LoadDesignScene();
        builder_ = GameObject::Create("Builder")->AddComponent<ShowCaseBuilder>();
    }
    // Positions, angles and scales are in thousandths: 1500 becomes 1.5 and 90000 becomes 90
    // degrees. RotationW holds a value that fits no rotation, so the angle check would fail if it
    // were used.
    static showcase::SceneProduct Record(std::int32_t id) {
        showcase::SceneProduct p;
        p.Id = id;
        p.PositionX = 1500;
        p.PositionY = -3000;
        p.PositionZ = 2250;
        p.RotationY = 90000;
        p.RotationW = 123456;
        p.ScaleX = p.ScaleY = p.ScaleZ = 5000;
        return p;
    }
    ShowCaseBuilder* builder_ = nullptr;
};

TEST_F(ShowcaseBuildTest, EachKindOfProductIsPlacedOrSkippedByItsRecord) {
    std::shared_ptr<GameObject> sofa(GameObject::CreateDetached("Koltuk(Clone)"));
    sofa->AddComponent<ObjectProperties>()->turu = "Kanepe";
    std::shared_ptr<GameObject> door(GameObject::CreateDetached("Kapi"));
    door->AddComponent<OnWall>();
    std::shared_ptr<GameObject> bare(GameObject::CreateDetached("Bos"));

    showcase::SceneProduct sofaRecord = Record(101), doorRecord = Record(102), bareRecord = Record(103);
    GameObject* placedSofa = builder_->InstantiateShowCaseRoomObj(sofaRecord, *sofa);
    GameObject* placedDoor = builder_->InstantiateShowCaseRoomObj(doorRecord, *door);
    GameObject* placedBare = builder_->InstantiateShowCaseRoomObj(bareRecord, *bare);

    ASSERT_TRUE(placedSofa);
    // The "(Clone)" ending of the source's name is dropped.
    EXPECT_EQ(placedSofa->name(), "Koltuk");
    // The id replaces the type text "Kanepe" that the source carried.
    EXPECT_EQ(placedSofa->GetComponent<ObjectProperties>()->turu, "101");
    EXPECT_EQ(placedSofa->transform()->parent()->gameObject()->name(), "StartScene");
    const platform::Vector3 at = placedSofa->transform()->position();
    EXPECT_NEAR(at.x, 1.5f, 1e-4);
    EXPECT_NEAR(at.y, -3.f, 1e-4);
    EXPECT_NEAR(at.z, 2.25f, 1e-4);
    EXPECT_NEAR(placedSofa->transform()->eulerAngles().y, 90.f, 1e-3);
    EXPECT_NEAR(placedSofa->transform()->localScale().z, 5.f, 1e-4);
    // The record passed in is changed: it now points at the placed object.
    EXPECT_TRUE(sofaRecord.SceneInstance.get() == placedSofa);

    // A wall product carries the id in its own id field and repeats along the wall; its type
    // text is left alone.
    ASSERT_TRUE(placedDoor);
    auto* wall = placedDoor->GetComponent<OnWall>();
    EXPECT_EQ(wall->ElementId, 102);
    EXPECT_TRUE(wall->ObjectRepeatingMode);
    EXPECT_FALSE(wall->turu.has_value());

    // Without a product record the object goes.
    EXPECT_EQ(placedBare, nullptr);
    EXPECT_FALSE(bareRecord.SceneInstance);
    // The skipped object is not counted.
    EXPECT_EQ(builder_->placedProducts, 2);
}

}  // namespace
