#pragma once
// Showcases: ready-made room designs kept on the backend. A list entry, the whole
// showcase with its picture, products (with part textures) and walls, and the request
// that publishes a saved design as a showcase. Transforms are stored as whole
// thousandths, truncated toward zero.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/RecordBase.h"
#include "backend/records/RoomRecords.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/DateTime.h"
#include "platform/json/RecordJson.h"
#include "platform/math/Math.h"

namespace Assets::HOQIntegration::DataModel {

class Scene;
class SceneProduct;

// One entry of the showcase list.
struct SceneList {
    std::int32_t Id = 0;
    std::int32_t SceneType = 0;
    // 1 "Salon", 2 "Oturma Odasi", 3 "Cocuk Odasi", 4 "Yatak Odasi".
    std::int32_t RoomTypeId = 0;
    std::optional<std::string> Title;
    // Preview picture path below the backend base address; empty or absent: no preview.
    std::optional<std::string> ImageUrl;

    static const platform::json::RecordTable<SceneList>& JsonFields();
};

// The background picture of a showcase and the pose of the main camera it was taken from.
struct SceneImage {
    std::int32_t Id = 0;
    std::int32_t SceneId = 0;
    // Local camera position in scene units and Euler angles in degrees, not scaled.
    std::optional<double> PositionX;
    std::optional<double> PositionY;
    std::optional<double> PositionZ;
    std::optional<double> RotateX;
    std::optional<double> RotateY;
    std::optional<double> RotateZ;
    // Below the backend base address.
    std::optional<std::string> ImageUrl;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    // The owning showcase; never in JSON and never set.
    const DataModel::Scene* Scene = nullptr;

    static const platform::json::RecordTable<SceneImage>& JsonFields();
};

// A texture on one part of a showcase product.
class SceneProductTexture {
public:
    std::int32_t Id = 0;
    std::optional<std::int32_t> SceneProductId;
    // The product's part (a child of its root) that takes the texture.
    std::optional<std::string> ElementName;
    // A catalog texture code, possibly followed by a blank and further words.
    std::optional<std::string> MaterialAddress;
    // The owning product; never in JSON and never set.
    const DataModel::SceneProduct* SceneProduct = nullptr;

    // The texture code: MaterialAddress up to its first blank; "" for no texture.
    std::string TextureCode() const;

    static const platform::json::RecordTable<SceneProductTexture>& JsonFields();
};

// One placed product of a showcase.
class SceneProduct {
public:
    std::int32_t Id = 0;
    std::int32_t SceneId = 0;
    std::int32_t ProductId = 0;
    std::optional<std::string> ProductCode;
    // A full address when it contains "http", else a package name below the product
    // package location.
    std::optional<std::string> ProductUrl;
    std::optional<std::string> ProductTitle;
    std::int32_t ObjectType = 0;
    std::optional<std::string> ClientObjectId;
    // World position in scene units, thousandths.
    std::int32_t PositionX = 0;
    std::int32_t PositionY = 0;
    std::int32_t PositionZ = 0;
    // World Euler angles in degrees, thousandths.
    std::int32_t RotationX = 0;
    std::int32_t RotationY = 0;
    std::int32_t RotationZ = 0;
    // The z (not w) component of the local rotation quaternion, thousandths; written by
    // MapTransform, read by nothing.
    std::int32_t RotationW = 0;
    // Local scale, thousandths.
    std::int32_t ScaleX = 0;
    std::int32_t ScaleY = 0;
    std::int32_t ScaleZ = 0;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    // The scene object placed for this product; never in JSON.
    platform::Ref<platform::GameObject> SceneInstance;
    std::optional<std::vector<SceneProductTexture>> SceneProductTextures;
    // The owning showcase; never in JSON and never set.
    const DataModel::Scene* Scene = nullptr;

    SceneProduct() = default;
    SceneProduct(const SceneProduct&) = default;
    SceneProduct& operator=(const SceneProduct&) = default;
    virtual ~SceneProduct() = default;

    virtual void MapPosition(platform::Vector3 position);
    virtual platform::Vector3 PositionToVector() const;
    // World position, world Euler angles, the local rotation's z and the local scale.
    virtual void MapTransform(const platform::Transform& transform);
    virtual platform::Vector3 GetLocalScale() const;
    // From the stored Euler angles alone; RotationW takes no part.
    virtual platform::Quaternion GetLocalRotaion() const;

    static const platform::json::RecordTable<SceneProduct>& JsonFields();

protected:
    // Factor of every integer transform member.
    static constexpr float precision = ZAV::Data::precision;
};

// One wall of a showcase room, given by its start corner.
class SceneWall {
public:
    std::int32_t Id = 0;
    std::int32_t SceneId = 0;
    // Not read: the corner order is the list order.
    std::optional<std::int32_t> DisplayOrder;
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
    std::optional<std::string> Notes;
    // Catalog code of the wall's texture; empty, absent or "Yatak04": none.
    std::optional<std::string> TextureCode;
    // The start corner in metres, thousandths.
    std::optional<std::int32_t> PositionX;
    std::optional<std::int32_t> PositionY;
    std::optional<std::int32_t> PositionZ;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    // The owning showcase; never in JSON and never set.
    const DataModel::Scene* Scene = nullptr;

    SceneWall() = default;
    SceneWall(const SceneWall&) = default;
    SceneWall& operator=(const SceneWall&) = default;
    virtual ~SceneWall() = default;

    // The corner in metres. Throws std::invalid_argument when a coordinate is absent
    // (Scene::MissingValue finds such a wall before a showcase is used).
    virtual platform::Vector3 PositionToVector() const;

    static const platform::json::RecordTable<SceneWall>& JsonFields();

protected:
    static constexpr float precision = ZAV::Data::precision;
};

// A whole showcase.
class Scene {
public:
    // Its decimal text ends the open request path and is the text of the showcase's QR code.
    std::int32_t Id = 0;
    std::int32_t SceneType = 0;
    std::int32_t RoomTypeId = 0;
    std::optional<std::string> Title;
    std::optional<std::string> Notes;
    // Empty, absent or "Yatak04": no floor texture.
    std::optional<std::string> FloorTextureCode;
    std::optional<std::string> ImageUrl;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    // Only the first picture is used.
    std::optional<std::vector<SceneImage>> SceneImages;
    std::optional<std::vector<DataModel::SceneProduct>> SceneProducts;
    // The room outline, one corner per wall, in list order.
    std::optional<std::vector<SceneWall>> SceneWalls;
    // Never in JSON and never filled.
    std::shared_ptr<ZAV::Data::RoomTypeDTO> RoomType;

    // The outline's corners in metres, in list order; empty without a wall list.
    std::vector<platform::Vector3> WallsToVector() const;

    // The first value the conversions need that the reply left absent: a wall corner's
    // coordinate or the first picture's camera pose, as a member path
    // ("SceneWalls[2].PositionY"); none when nothing is missing. Such a showcase is
    // refused whole rather than built with a made-up corner or camera.
    std::optional<std::string> MissingValue() const;

    static const platform::json::RecordTable<Scene>& JsonFields();
};

// The request that publishes a saved room design as a showcase.
class SceneCreate {
public:
    std::int32_t RoomDesignId = 0;
    std::optional<std::string> Title;

    SceneCreate() = default;
    SceneCreate(const SceneCreate&) = default;
    SceneCreate& operator=(const SceneCreate&) = default;
    virtual ~SceneCreate() = default;

    // Compact JSON: absent and default members left out, reference loops skipped.
    virtual std::string ToJSON() const;

    static const platform::json::RecordTable<SceneCreate>& JsonFields();
};

}  // namespace Assets::HOQIntegration::DataModel
