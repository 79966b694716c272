// Placed products and wall corners in their stored form: whole thousandths, rounded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "backend/records/RoomObjectRecords.h"
#include "backend/records/RoomRecords.h"
#include "backend/records/Thousandths.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"

namespace {

using namespace ZAV::Data;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

// The value is multiplied by 1000 and rounded, and the result is kept inside 32 bits: 3.0e6 would
// be 3,000,000,000, so it is held at the largest number. NaN has no nearest number and is stored
// as 0.
TEST(StoredTransformTest, ThousandthsAreRoundedToTheNearestHalvesAwayFromZero) {
    struct Case {
        float value;
        std::int32_t stored;
    } cases[] = {
        {1.2345f, 1235},    // 1234.5: rounded, not truncated
        {-1.2345f, -1235},  // away from zero, not up
        {2.0625f, 2063},    // an exact half
        {-2.0625f, -2063},
        {1.16f, 1160},      // read back as 1.15999997f; truncation stored 1159
        {-0.0004f, 0},
        {0.0019f, 2},
        {89.9999f, 90000},
        {0.001f, 1},
        {0.01f, 10},
        {2.0f, 2000},
        {3.0e6f, std::numeric_limits<std::int32_t>::max()},  // beyond 32 bits: held at the end
        {-3.0e6f, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToThousandths(c.value), c.stored) << c.value;

    // Angles stay below a full turn.
    EXPECT_EQ(AngleToThousandths(359.9996f), 0);
    // 359999.4 rounds down and stays just below the full turn. The angle above rounds to 360000,
    // which is the same direction as 0 and is stored as 0.
    EXPECT_EQ(AngleToThousandths(359.9994f), 359999);
    EXPECT_EQ(AngleToThousandths(0.0004f), 0);

    // The argument is in whole units, not thousandths: 2147483.647 times 1000 is exactly the
    // largest 32-bit number, and one thousandth more no longer fits. Infinity does not fit either.
    EXPECT_TRUE(FitsThousandths(2147483.647));
    EXPECT_FALSE(FitsThousandths(2147483.648));
    EXPECT_FALSE(FitsThousandths(-1.0e8));
    EXPECT_FALSE(FitsThousandths(std::numeric_limits<double>::infinity()));

    RoomWallDTO wall;
    // MapPosition rounds each axis by the same rule as ToThousandths, negative values included.
    wall.MapPosition({1.2345f, -1.2345f, -0.0004f});
    EXPECT_EQ(wall.PositionX, 1235);
    EXPECT_EQ(wall.PositionY, -1235);
    EXPECT_EQ(wall.PositionZ, 0);
    // The comparison is exact, so 1234 has to read back as the very float that 1.234f names, not
    // merely one close to it.
    wall.PositionX = 1234;
    EXPECT_EQ(wall.PositionToVector().x, 1.234f);
}

TEST(StoredTransformTest, StoredValuesReadBackAndStoreAgainUnchanged) {
    // Every stored thousandth, read as a float and stored again, is the same number: a
    // design saved and reopened many times does not drift.
    for (std::int32_t stored = -200000; stored <= 200000; stored += 7) {
        // The step of 7 shares no factor with 1000, so the run still meets every ending from 000
        // to 999 on both sides of zero. The assertion stops at the first value that drifts instead
        // of reporting thousands.
        ASSERT_EQ(ToThousandths(FromThousandths(stored)), stored);
    }
    // Larger values leave a float less room. Near 1234.567 neighbouring floats are about 0.00012
    // apart, still well under half a thousandth, so rounding finds the stored number again. 1159
    // and 1160 must also stay apart.
    for (std::int32_t stored : {1160, 1159, 999999, -999999, 1234567})
        EXPECT_EQ(ToThousandths(FromThousandths(stored)), stored) << stored;
}

// A room without a wall collection gives no corners. With one, the corners come in the
// collection's own order: the first wall has DisplayOrder 1 and the second 0, yet they are not
// swapped. Coordinates that were not set read as 0.
TEST(StoredTransformTest, RoomCornersFollowTheWallCollection) {
    CustomerRoomDTO room;
    EXPECT_TRUE(room.WallsToVector().empty());

    room.CustomerRoomWalls.emplace(2);
    (*room.CustomerRoomWalls)[0].PositionX = 1000;
    (*room.CustomerRoomWalls)[0].PositionZ = 2500;
    (*room.CustomerRoomWalls)[0].DisplayOrder = 1;
    (*room.CustomerRoomWalls)[1].PositionX = -500;
    (*room.CustomerRoomWalls)[1].DisplayOrder = 0;
    const auto corners = room.WallsToVector();
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_EQ(corners[0], Vector3(1, 0, 2.5f));
    EXPECT_EQ(corners[1], Vector3(-0.5f, 0, 0));
}

// The test framework builds a new fixture for each test, so the engine exists before the first
// object is created and no test sees the objects of another test's fixture.
class PlacedProductTest : public ::testing::Test {
protected:
    platform::Engine engine;

    // A product under the root of the placed scene.
    GameObject* MakeProduct(const std::string& name) {
        GameObject* scene = GameObject::Create("StartScene");
        scene->SetTag("Scene");
        GameObject* product = GameObject::Create(name);
        product->SetTag("SceneObject");
        // The scene root is not moved, turned or scaled here, so the poses given to products made
        // this way are not altered by their parent.
        product->transform()->SetParent(scene->transform(), false);
        return product;
    }

    // An absent changed adds no marker at all, which is a different case from a marker that says
    // false; the material is used only when there is a marker. The part is returned so that
    // further parts can be hung under it.
    static GameObject* AddPart(GameObject* product, const std::string& name, bool renderer,
                               std::optional<bool> changed, const char* material = "") {
        GameObject* part = GameObject::Create(name);
        part->transform()->SetParent(product->transform(), false);
        if (renderer) part->AddComponent<platform::MeshRenderer>();
        if (changed) {
            auto* marker = part->AddComponent<MaterialChanged>();
            marker->Changed = *changed;
            marker->materialURL = material;
        }
        return part;
    }
};

// The whole text is compared, so the order of the members counts too. ProductCode comes from the
// object's name, while the title, address and price come from its ObjectProperties. The unrotated
// product writes no rotation members, and a product without changed parts writes an empty list,
// not an absent one.
TEST_F(PlacedProductTest, UnrotatedProductStoresItsPositionAndNaturalSize) {
    GameObject* product = MakeProduct("Koltuk01");
    product->transform()->SetPosition({2, -3, 1.5f});
    auto* record = product->AddComponent<ObjectProperties>();
    record->ProductId = 42;
    record->birimFiyat = 19.989999771f;
    record->objeninIsmi = "Koltuk";
    record->urunSayfaURL = "koltuk01";

    DesignObjectDTO stored(product);
    EXPECT_EQ(stored.ToJSON(),
              R"({"RespondJson":true,"ProductId":42,"PositionX":2000,"PositionY":-3000,"PositionZ":1500,)"
              R"("ProductCode":"Koltuk01","ProductUrl":"koltuk01","ProductTitle":"Koltuk","Price":19.99,)"
              R"("ScaleX":1000,"ScaleY":1000,"ScaleZ":1000,"CustomerRoomProductTextures":[]})");
}

// The record mixes two spaces: position and angles are the world's, scale is the local one.
// GetLocalRotaion therefore gives back the world rotation, whatever its name says, and code that
// restores a design has to apply it as such.
TEST_F(PlacedProductTest, ProductUnderAMovedScaledTurnedParentKeepsWorldPoseAndLocalScale) {
    GameObject* group = GameObject::Create("GroupedObjects");
    group->transform()->SetPosition({10, 0, 5});
    group->transform()->SetLocalScale({2, 2, 2});
    group->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* product = GameObject::Create("Sehpa");
    product->transform()->SetParent(group->transform(), false);
    product->transform()->SetLocalPosition({1, 0.5f, 0});
    product->transform()->SetLocalRotation(Quaternion::Euler(20, 30, 40));
    product->transform()->SetLocalScale({0.5f, 1, 1.5f});

    DesignObjectDTO stored;
    // The position in steps: doubling gives (2, 1, 0), the quarter turn takes that to (0, 1, -2),
    // and adding the group's (10, 0, 5) gives (10, 1, 3).
    stored.MapTransform(*product->transform());

    // (1, 0.5, 0) scaled by 2 and turned a quarter about y lands at (10, 1, 3).
    EXPECT_NEAR(stored.PositionX, 10000, 1);
    EXPECT_NEAR(stored.PositionY, 1000, 1);
    EXPECT_NEAR(stored.PositionZ, 3000, 1);
    // World angles: the parent's quarter turn is added to the local 30 degrees about y.
    EXPECT_NEAR(stored.RotationX, 20000, 2);
    // Angles pass through quaternions and back, so two thousandths of slack are allowed. The scale
    // below has no such detour and is compared exactly.
    EXPECT_NEAR(stored.RotationY, 120000, 2);
    EXPECT_NEAR(stored.RotationZ, 40000, 2);
    // The local scale, not the world one (1, 2, 3).
    EXPECT_EQ(stored.ScaleX, 500);
    EXPECT_EQ(stored.ScaleY, 1000);
    EXPECT_EQ(stored.ScaleZ, 1500);

    // Read back as the design loader restores it.
    EXPECT_NEAR(Quaternion::Angle(stored.GetLocalRotaion(), product->transform()->rotation()), 0, 0.01);
    EXPECT_EQ(stored.GetLocalScale(), Vector3(0.5f, 1, 1.5f));
}

// RotationW does not hold the w of a quaternion but the z of the local one, in thousandths. It
// cannot be used with the three stored angles as a fourth component.
TEST_F(PlacedProductTest, RotationWIsTheLocalQuaternionsZ) {
    GameObject* group = GameObject::Create("GroupedObjects");
    group->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* product = GameObject::Create("Lamba");
    product->transform()->SetParent(group->transform(), false);
    product->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));

    DesignObjectDTO stored;
    stored.MapTransform(*product->transform());
    // sin 45° of the local quarter turn about z; the world rotation's z would give 500.
    EXPECT_EQ(stored.RotationW, 707);

    product->transform()->SetLocalRotation(Quaternion::Euler(0, 135, 0));
    // The same record is mapped again, so the 707 from before has to be overwritten with 0 and not
    // left standing.
    stored.MapTransform(*product->transform());
    EXPECT_EQ(stored.RotationW, 0);  // a turn about the vertical only
}

TEST_F(PlacedProductTest, AnglesAreRoundedToTheNearestThousandthOfADegree) {
    struct Case {
        float degrees;
        std::int32_t stored;
    } cases[] = {
        {89.9999f, 90000},  // truncation stored 89999
        {45.0004f, 45000},
        {45.0006f, 45001},
    };
    for (const auto& c : cases) {
        GameObject* product = MakeProduct("Dolap");
        product->transform()->SetRotation(Quaternion::Euler(0, c.degrees, 0));
        DesignObjectDTO stored;
        stored.MapTransform(*product->transform());
        EXPECT_EQ(stored.RotationY, c.stored) << c.degrees;
    }
}

// The float's own noise must not reach the stored price: seven digits turn 19.989999771 into
// 19.99, with no trailing zeros. The limit counts all digits, not decimals, so 123456.78125 keeps
// just one decimal.
TEST_F(PlacedProductTest, UnitPriceKeepsSevenSignificantDigits) {
    struct Case {
        float price;
        const char* stored;
    } cases[] = {
        {19.989999771f, "19.99"},
        {123456.78125f, "123456.8"},
        {149.9f, "149.9"},
        {0.125f, "0.125"},
        {0.0f, "0"},
    };
    for (const auto& c : cases) {
        GameObject* product = MakeProduct("Urun");
        product->AddComponent<ObjectProperties>()->birimFiyat = c.price;
        EXPECT_EQ(DesignObjectDTO(product).Price.ToString(), c.stored) << c.price;
    }
}

// A part is stored only if it is a direct child, has a renderer and carries a marker that says
// changed; Minder alone meets all three. Its ProductId comes from the product's turu: absent or
// empty leaves the member out, while text that is no number, or one too large for 32 bits, gives
// 0.
TEST_F(PlacedProductTest, PartTexturesComeFromChangedRenderedDirectChildren) {
    struct Case {
        std::optional<std::string> turu;
        const char* partJson;
    } cases[] = {
        {std::nullopt, R"([{"ElementName":"Minder","MaterialAddress":"Kadife03"}])"},
        {"", R"([{"ElementName":"Minder","MaterialAddress":"Kadife03"}])"},
        {"12", R"([{"ProductId":12,"ElementName":"Minder","MaterialAddress":"Kadife03"}])"},
        {"x1", R"([{"ProductId":0,"ElementName":"Minder","MaterialAddress":"Kadife03"}])"},
        {"99999999999", R"([{"ProductId":0,"ElementName":"Minder","MaterialAddress":"Kadife03"}])"},
    };
    for (const auto& c : cases) {
        GameObject* product = MakeProduct("Kanepe");
        product->AddComponent<ObjectProperties>()->turu = c.turu;
        AddPart(product, "Govde", false, true, "Deri01");  // changed, but draws nothing
        AddPart(product, "Minder", true, true, "Kadife03");
        // Ayak is drawn and has a marker, but the marker says unchanged, so its material is not
        // stored. Its changed child is not reached either.
        GameObject* legs = AddPart(product, "Ayak", true, false, "Metal");
        AddPart(legs, "Teker", true, true, "Plastik");  // grandchildren are not visited

        DesignObjectDTO stored(product);
        // Must hold before the list is dereferenced below, since reading an absent optional is
        // undefined.
        ASSERT_TRUE(stored.CustomerRoomProductTextures.has_value());
        EXPECT_EQ(platform::json::ToText(*stored.CustomerRoomProductTextures), c.partJson)
            << (c.turu ? *c.turu : "(absent)");
    }
}

TEST_F(PlacedProductTest, WallProductsAndProductsWithoutARecordAreStoredToo) {
    GameObject* picture = MakeProduct("Tablo");
    // OnWall takes the place of ObjectProperties on this product, and its ProductId has to reach
    // the record in the same way.
    auto* wall = picture->AddComponent<OnWall>();
    wall->ProductId = 7;
    wall->objeninIsmi = "Tablo";
    EXPECT_EQ(DesignObjectDTO(picture).ProductId, 7);

    // A product that lost its record keeps its name, pose and parts.
    GameObject* bare = MakeProduct("Bilinmeyen");
    bare->transform()->SetPosition({1, 0, 0});
    AddPart(bare, "Kapak", true, true, "Ceviz");
    RoomObjectDTO stored(bare);
    EXPECT_EQ(stored.ProductCode, "Bilinmeyen");
    EXPECT_EQ(stored.PositionX, 1000);
    ASSERT_EQ(stored.CustomerRoomProductTextures->size(), 1u);
    // The number would come from turu on the missing record, so the part keeps its name and
    // material but has no ProductId.
    EXPECT_FALSE((*stored.CustomerRoomProductTextures)[0].ProductId.has_value());

    // No object at all: defaults only, no part list.
    DesignObjectDTO none(nullptr);
    // An absent list tells "no object" from "object without changed parts", which has an empty
    // list. RespondJson is written even here, because its default is true and not absent.
    EXPECT_FALSE(none.CustomerRoomProductTextures.has_value());
    EXPECT_EQ(none.ToJSON(), R"({"RespondJson":true})");
}

}  // namespace
