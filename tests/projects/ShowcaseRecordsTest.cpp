// Showcase records: replies as the backend sends them, the thousandths of the stored
// transforms, the outline, and the publish request.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/DateTime.h"
#include "platform/json/RecordJson.h"
#include "projects/ShowcaseRecords.h"

namespace {

namespace HOQ = Assets::HOQIntegration::DataModel;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;
using platform::json::FromText;
using platform::json::ListFromText;

// Reads and writes the showcase records as JSON text and checks the arithmetic between them and
// the scene. Text goes in through FromText or ListFromText and comes out through ToJSON or ToText,
// while MapPosition and MapTransform fill a product record that PositionToVector, GetLocalScale
// and GetLocalRotaion turn back into scene values. Absent values stay distinct from zero where a
// field is optional, and MissingValue names a gap that would make the room or its camera unusable.
TEST(ShowcaseRecordsTest, PublishRequestLeavesOutDefaults) {
    auto body = [](std::int32_t id, std::optional<std::string> title) {
        HOQ::SceneCreate c;
        c.RoomDesignId = id;
        c.Title = std::move(title);
        return c.ToJSON();
    };
    EXPECT_EQ(body(157, "Vitrin"), R"({"RoomDesignId":157,"Title":"Vitrin"})");
    EXPECT_EQ(body(0, "Vitrin"), R"({"Title":"Vitrin"})");
    EXPECT_EQ(body(12, std::nullopt), R"({"RoomDesignId":12})");
    EXPECT_EQ(body(0, ""), R"({"Title":""})");
    EXPECT_EQ(HOQ::SceneCreate().ToJSON(), "{}");
}

TEST(ShowcaseRecordsTest, ListEntriesRead) {
    // The second entry shows what the reader puts up with: keys in lower case, a number sent as
    // text ("58" becomes 58), a null and an unknown nested object.
    const auto list = ListFromText<HOQ::SceneList>(R"([
        {"Id": 57, "SceneType": 2, "RoomTypeId": 3, "Title": "Çocuk odası", "ImageUrl": "/File/download/88"},
        {"id": "58", "title": "Salon", "ImageUrl": null, "Extra": {"x": 1}}
    ])");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Id, 57);
    EXPECT_EQ(list[0].SceneType, 2);
    EXPECT_EQ(list[0].RoomTypeId, 3);
    EXPECT_EQ(list[0].ImageUrl, "/File/download/88");
    EXPECT_EQ(list[1].Id, 58);
    // A plain number that is not in the reply reads as 0, whereas the optional ImageUrl below
    // stays absent.
    EXPECT_EQ(list[1].RoomTypeId, 0);
    EXPECT_FALSE(list[1].ImageUrl.has_value());
}

// The "Result" of "/api/scene/get/57": walls listed against their DisplayOrder, a back
// reference and a room type the reader must not take, a product with two part textures.
constexpr const char* kShowcase = R"({
  "Id": 57, "SceneType": 1, "RoomTypeId": 1, "Title": "Salon vitrini", "Notes": null,
  "FloorTextureCode": "Parke07", "ImageUrl": "/File/download/90",
  "CreateDate": "2026-10-01T12:30:00.123", "CreatorId": "u-1", "CreatorIp": "10.0.0.5", "ModifyNr": 2,
  "ModifyDate": "2026-10-02T08:00:00", "ModifierId": null, "ModifierIp": null,
  "RoomType": {"Id": 1, "Title": "Salon"},
  "SceneImages": [
    {"Id": 5, "SceneId": 57, "PositionX": 1.25, "PositionY": 8, "PositionZ": -12.5, "RotateX": 30.5,
     "RotateY": 180, "RotateZ": 0, "ImageUrl": "/File/download/91", "Scene": null}
  ],
  "SceneProducts": [
    {"Id": 301, "SceneId": 57, "ProductId": 133, "ProductCode": "BRJ-01", "ProductUrl": "berjer01",
     "ProductTitle": "Berjer", "ObjectType": 20101, "ClientObjectId": "Berjer01",
     "PositionX": 2500, "PositionY": -3000, "PositionZ": -1250, "RotationX": 0, "RotationY": 89999,
     "RotationZ": 0, "RotationW": 707, "ScaleX": 1000, "ScaleY": 1500, "ScaleZ": 500,
     "SceneProductTextures": [
       {"Id": 1, "SceneProductId": 301, "ElementName": "Minder", "MaterialAddress": "Kadife03 mavi desen",
        "SceneProduct": {"Id": 999}},
       {"Id": 2, "SceneProductId": null, "ElementName": "Govde", "MaterialAddress": "Ceviz"}
     ],
     "Scene": {"Id": 1}}
  ],
  "SceneWalls": [
    {"Id": 11, "SceneId": 57, "DisplayOrder": 3, "Width": null, "Height": 2800, "TextureCode": "Boya12",
     "PositionX": 0, "PositionY": 0, "PositionZ": 0, "Scene": "not read"},
    {"Id": 12, "DisplayOrder": 2, "TextureCode": null, "PositionX": 2500, "PositionY": 0, "PositionZ": -1250},
    {"Id": 13, "DisplayOrder": 1, "TextureCode": "Yatak04", "PositionX": -1999, "PositionY": 0, "PositionZ": 4000}
  ]
})";

TEST(ShowcaseRecordsTest, WholeShowcaseReadsWithItsNestedLists) {
    const auto scene = FromText<HOQ::Scene>(kShowcase);
    EXPECT_EQ(scene.Id, 57);
    EXPECT_EQ(scene.Title, "Salon vitrini");
    EXPECT_FALSE(scene.Notes.has_value());
    EXPECT_EQ(scene.FloorTextureCode, "Parke07");
    EXPECT_EQ(scene.CreateDate, platform::DateTime(2026, 10, 1, 12, 30, 0, 123));
    // The reply does carry a RoomType object; the reader passes over it and leaves the pointer
    // null. The same holds for the Scene inside a product and the SceneProduct inside a part
    // texture.
    EXPECT_EQ(scene.RoomType, nullptr);

    ASSERT_TRUE(scene.SceneImages.has_value());
    const HOQ::SceneImage& picture = scene.SceneImages->at(0);
    // Camera values are taken as they are, with fractions, unlike product positions, which are
    // whole thousandths: there 2500 means 2.5.
    EXPECT_EQ(picture.PositionX, 1.25);
    EXPECT_EQ(picture.PositionY, 8.0);
    EXPECT_EQ(picture.RotateX, 30.5);
    EXPECT_EQ(picture.ImageUrl, "/File/download/91");
    EXPECT_EQ(picture.Scene, nullptr);

    ASSERT_TRUE(scene.SceneProducts.has_value());
    const HOQ::SceneProduct& product = scene.SceneProducts->at(0);
    EXPECT_EQ(product.Id, 301);
    EXPECT_EQ(product.ProductUrl, "berjer01");
    EXPECT_EQ(product.PositionToVector(), Vector3(2.5f, -3, -1.25f));
    EXPECT_EQ(product.GetLocalScale(), Vector3(1, 1.5f, 0.5f));
    EXPECT_EQ(product.RotationW, 707);
    EXPECT_EQ(product.Scene, nullptr);
    EXPECT_FALSE(product.SceneInstance);
    ASSERT_TRUE(product.SceneProductTextures.has_value());
    ASSERT_EQ(product.SceneProductTextures->size(), 2u);
    EXPECT_EQ((*product.SceneProductTextures)[0].SceneProductId, 301);
    EXPECT_EQ((*product.SceneProductTextures)[0].SceneProduct, nullptr);
    // A null id stays absent instead of turning into 0.
    EXPECT_FALSE((*product.SceneProductTextures)[1].SceneProductId.has_value());

    // The outline is the list order, whatever DisplayOrder says.
    const std::vector<Vector3> corners = scene.WallsToVector();
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[0], Vector3(0, 0, 0));
    EXPECT_EQ(corners[1], Vector3(2.5f, 0, -1.25f));
    EXPECT_EQ(corners[2], Vector3(-1.999f, 0, 4));
    EXPECT_EQ(scene.SceneWalls->at(0).Height, 2800);
    EXPECT_FALSE(scene.SceneWalls->at(0).Width.has_value());
    EXPECT_FALSE(scene.SceneWalls->at(1).TextureCode.has_value());
    // The null Width and TextureCode seen above do not count as missing; only values the outline
    // or the camera needs do.
    EXPECT_FALSE(scene.MissingValue().has_value());
}

TEST(ShowcaseRecordsTest, MissingListsAreAbsentAndGiveAnEmptyOutline) {
    // A list sent as null and a list not sent at all must end up alike.
    const auto scene = FromText<HOQ::Scene>(R"({"Id": 9, "SceneImages": null})");
    EXPECT_FALSE(scene.SceneWalls.has_value());
    EXPECT_FALSE(scene.SceneImages.has_value());
    EXPECT_FALSE(scene.SceneProducts.has_value());
    EXPECT_TRUE(scene.WallsToVector().empty());
    // Having no walls is not the same as having a wall with a gap, so a showcase without lists
    // passes this check.
    EXPECT_FALSE(scene.MissingValue().has_value());

    const auto product = FromText<HOQ::SceneProduct>(R"({"Id": 1})");
    EXPECT_FALSE(product.SceneProductTextures.has_value());
}

TEST(ShowcaseRecordsTest, ShowcaseWithoutACornerOrCameraValueIsFoundOut) {
    // The expected name is the list, the index counted from zero and the field, or nothing when
    // the showcase is usable.
    struct Case {
        const char* json;
        std::optional<const char*> missing;
    } cases[] = {
        {R"({"SceneWalls":[{"PositionX":0,"PositionY":0,"PositionZ":0},)"
         R"({"PositionX":1000,"PositionY":null,"PositionZ":0}]})",
         "SceneWalls[1].PositionY"},
        {R"({"SceneWalls":[{"PositionX":0,"PositionY":0}]})", "SceneWalls[0].PositionZ"},
        {R"({"SceneImages":[{"PositionX":1,"PositionY":2,"PositionZ":3,"RotateX":0,"RotateY":0}]})",
         "SceneImages[0].RotateZ"},
        {R"({"SceneImages":[{"PositionX":1,"PositionY":2,"PositionZ":3,"RotateX":0,"RotateY":0,"RotateZ":0},{}]})",
         std::nullopt},  // only the first picture is used
        {R"({"SceneImages":[]})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto scene = FromText<HOQ::Scene>(c.json);
        if (c.missing)
            EXPECT_EQ(scene.MissingValue(), *c.missing) << c.json;
        else
            EXPECT_FALSE(scene.MissingValue().has_value()) << c.json;
    }

    // The outline of such a showcase is never made up.
    const auto scene = FromText<HOQ::Scene>(cases[0].json);
    // Relies on the first case being one with a broken wall. A null coordinate raises an exception
    // instead of being taken as 0, which would quietly bend the room.
    EXPECT_THROW(scene.WallsToVector(), std::invalid_argument);
}

// 2.0625 is exact in binary, so it gives a true half: 2062.5 becomes 2063 and -2062.5 becomes
// -2063, where rounding halves to even would give 2062. Cutting off instead of rounding would fail
// on 0.0019, which is 1.9 thousandths and must be stored as 2.
TEST(ShowcaseRecordsTest, PositionsAreStoredInThousandthsRoundedHalvesAwayFromZero) {
    struct Case {
        Vector3 position;
        std::int32_t x, y, z;
    } cases[] = {
        {{0.0019f, -0.0019f, 1.5f}, 2, -2, 1500},
        {{1.2345f, -1.2349f, 0.0009f}, 1235, -1235, 1},
        {{-0.0009f, 250.0f, -3.0f}, -1, 250000, -3000},
        {{2.0625f, -2.0625f, 1.16f}, 2063, -2063, 1160},
    };
    for (const auto& c : cases) {
        HOQ::SceneProduct p;
        p.MapPosition(c.position);
        EXPECT_EQ(p.PositionX, c.x) << c.position.x;
        EXPECT_EQ(p.PositionY, c.y) << c.position.y;
        EXPECT_EQ(p.PositionZ, c.z) << c.position.z;
    }
    HOQ::SceneProduct p;
    p.PositionX = 1234;
    // Compared exactly, so the way back must give the float nearest to 1.234 and not merely one
    // close to it.
    EXPECT_EQ(p.PositionToVector().x, 1.234f);
}

TEST(ShowcaseRecordsTest, TransformKeepsWorldPoseLocalScaleAndTheLocalRotationsZ) {
    platform::Engine engine;
    GameObject* group = GameObject::Create("GroupedObjects");
    // The parent is moved and turned so that the lamp's world pose differs from its local one;
    // under an unmoved parent the test could not tell which of the two was stored.
    group->transform()->SetPosition({10, 0, 5});
    group->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* lamp = GameObject::Create("Lamba");
    lamp->transform()->SetParent(group->transform(), false);
    lamp->transform()->SetLocalPosition({1, 0.5f, 0});
    lamp->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    lamp->transform()->SetLocalScale({0.5f, 1, 1.25f});

    HOQ::SceneProduct p;
    p.SceneInstance = lamp;
    p.MapTransform(*lamp->transform());
    // (1, 0.5, 0) turned a quarter about y lands at (10, 0.5, 4).
    EXPECT_NEAR(p.PositionX, 10000, 1);
    EXPECT_NEAR(p.PositionY, 500, 1);
    EXPECT_NEAR(p.PositionZ, 4000, 1);
    // The stored angles are those of the world rotation: the quarter about y comes from the group
    // and the quarter about z from the lamp itself.
    EXPECT_NEAR(p.RotationY, 90000, 2);
    EXPECT_NEAR(p.RotationZ, 90000, 2);
    // sin 45° of the local quarter turn about z, rounded; the world rotation's z would give 500.
    EXPECT_EQ(p.RotationW, 707);
    EXPECT_EQ(p.GetLocalScale(), Vector3(0.5f, 1, 1.25f));
    // Rebuilding the rotation from the stored angles must land on the world rotation, within a
    // hundredth of a degree.
    EXPECT_NEAR(Quaternion::Angle(p.GetLocalRotaion(), lamp->transform()->rotation()), 0, 0.01);

    // In JSON the placed object stays out and the thousandths are plain numbers.
    HOQ::SceneProduct exact;
    exact.SceneInstance = lamp;
    exact.MapPosition({1.2345f, 0, -0.5f});
    exact.RotationY = 89999;
    exact.RotationW = 707;
    exact.ScaleX = exact.ScaleY = exact.ScaleZ = 1000;
    // Fields that are 0 are left out, which is why PositionY, RotationX and RotationZ do not
    // appear.
    EXPECT_EQ(platform::json::ToText(exact),
              R"({"PositionX":1235,"PositionZ":-500,"RotationY":89999,"RotationW":707,)"
              R"("ScaleX":1000,"ScaleY":1000,"ScaleZ":1000})");
}

TEST(ShowcaseRecordsTest, RotationComesFromTheAnglesAloneAndTexturesFromTheFirstWord) {
    HOQ::SceneProduct p;
    p.RotationX = 20000;
    p.RotationY = 30000;
    p.RotationZ = 40000;
    const Quaternion expected = Quaternion::Euler(20, 30, 40);
    // The angles stay fixed while RotationW changes; a rotation that took it into account would
    // drift from the expected one.
    for (std::int32_t w : {0, 707, -1000, 123456}) {
        p.RotationW = w;
        EXPECT_NEAR(Quaternion::Angle(p.GetLocalRotaion(), expected), 0, 1e-3) << w;
    }

    // The code is everything before the first space. Nothing is trimmed beforehand, so a leading
    // space leaves no code at all, while a trailing one does no harm.
    struct Case {
        std::optional<std::string> address;
        const char* code;
    } cases[] = {
        {"Kadife03 mavi desen", "Kadife03"},
        {"Kadife03", "Kadife03"},
        {"Kadife03 ", "Kadife03"},
        {" Kadife03", ""},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        HOQ::SceneProductTexture t;
        t.MaterialAddress = c.address;
        // The quotes in the message make a leading or trailing space visible.
        EXPECT_EQ(t.TextureCode(), c.code) << (c.address ? '"' + *c.address + '"' : "(absent)");
    }
}

}  // namespace
