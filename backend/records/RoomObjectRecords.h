#pragma once
// A placed catalog product as the backend stores it: product data, the stored
// transform in thousandths, and the parts whose material the user changed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/RecordBase.h"
#include "platform/core/Transform.h"
#include "platform/data/DateTime.h"
#include "platform/data/Decimal.h"

namespace Assets::HOQIntegration::DataModel {

// The material change of one direct child part of a placed product.
struct CustomerRoomProductTexture {
    std::int32_t Id = 0;
    // The product record's turu read as a number; no value while turu is empty.
    std::optional<std::int32_t> ProductId;
    // Name of the child part.
    std::optional<std::string> ElementName;
    // Texture or material put on the part; one containing "WallTexture" is a wall texture.
    std::optional<std::string> MaterialAddress;

    static const platform::json::RecordTable<CustomerRoomProductTexture>& JsonFields();
};

}  // namespace Assets::HOQIntegration::DataModel

namespace ZAV::Data {

enum class RoomProductObjectType : std::int32_t {
    OnFloorObject = 20101,
    OnWallObject = 20102,
};

class BaseRoomObject : public BasePositionDTO {
public:
    // The scene object's name when built from a placed product; the key of equality.
    std::optional<std::string> ProductCode;
    // Scene object name of the placed product.
    std::optional<std::string> ClientObjectId;
    // The model package the product was placed from.
    std::optional<std::string> ProductUrl;
    std::int32_t ObjectType = 0;
    platform::Decimal SalesPrice;
    std::optional<std::string> SalesType;
    std::optional<std::string> ProductTitle;
    // Unit price: the product record's float price kept to 7 significant digits.
    platform::Decimal Price;
    // Backend id; 0 until the backend assigned one.
    std::int32_t Id = 0;
    // Euler angles of the world rotation in thousandths of a degree, each in [0, 360000).
    std::int32_t RotationX = 0;
    std::int32_t RotationY = 0;
    std::int32_t RotationZ = 0;
    // The z component of the local rotation quaternion, in thousandths.
    std::int32_t RotationW = 0;
    // Local scale in thousandths.
    std::int32_t ScaleX = 0;
    std::int32_t ScaleY = 0;
    std::int32_t ScaleZ = 0;
    std::optional<std::vector<Assets::HOQIntegration::DataModel::CustomerRoomProductTexture>>
        CustomerRoomProductTextures;
    bool IsDirty = false;
    std::optional<std::string> ObjectText;

    BaseRoomObject() = default;
    // From a placed product (its ObjectProperties, transform and changed child parts; made
    // in products/PlacedProductRecords.cpp, where the product record is known); an
    // absent object leaves every member at its default.
    explicit BaseRoomObject(const platform::GameObject* obj);

    // Stores the world position, the world Euler angles, the local rotation's z and the
    // local scale.
    virtual void MapTransform(const platform::Transform& transform);
    virtual platform::Vector3 GetLocalScale() const;
    // The rotation of the stored angles (z, then x, then y).
    virtual platform::Quaternion GetLocalRotaion() const;

    // True for any room object record of the same product code (ordinal; two absent
    // codes are equal); false for an absent record or any other kind of record.
    bool Equals(const BaseDTO* other) const;
    std::size_t GetHashCode() const;
    friend bool operator==(const BaseRoomObject& a, const BaseRoomObject& b) { return a.ProductCode == b.ProductCode; }

    static const platform::json::RecordTable<BaseRoomObject>& JsonFields();
};

// One placed product of a design.
class DesignObjectDTO : public BaseRoomObject {
    ZAV_RECORD_WRITER(DesignObjectDTO)
public:
    platform::Decimal Quantity;
    std::optional<std::string> ProductUnit;
    // The texture or material applied to the whole product.
    std::optional<std::string> TextureCode;
    // 1 placed since the design was loaded, 2 already stored, -1 while a save rebuilds the list.
    std::int32_t ObjState = 0;
    std::int32_t RoomDesignId = 0;
    std::int32_t ModifyNr = 0;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;

    DesignObjectDTO() = default;
    explicit DesignObjectDTO(const platform::GameObject* obj) : BaseRoomObject(obj) {}

    // Quantity × Price, exact.
    platform::Decimal ExtendedPrice() const { return Quantity * Price; }

    static const platform::json::RecordTable<DesignObjectDTO>& JsonFields();
};

// A placed product kept with a room rather than a design.
class RoomObjectDTO : public BaseRoomObject {
    ZAV_RECORD_WRITER(RoomObjectDTO)
public:
    std::int32_t CustomerRoomId = 0;
    std::optional<std::string> TextureCode;
    platform::DateTime CreateDate;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;

    RoomObjectDTO() = default;
    explicit RoomObjectDTO(const platform::GameObject* obj) : BaseRoomObject(obj) {}

    static const platform::json::RecordTable<RoomObjectDTO>& JsonFields();
};

// A product-code key that matches room object records.
class CustomKey {
public:
    std::optional<std::string> ProductCode;

    // True exactly for a room object record of this product code.
    bool Equals(const BaseDTO* other) const;
    bool Equals(const BaseRoomObject& other) const { return other.ProductCode == ProductCode; }
    std::size_t GetHashCode() const;
};

}  // namespace ZAV::Data
