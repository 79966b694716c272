/*
 * Stores a placed product's transform as whole thousandths, rebuilds scale and rotation from them,
 * compares records by product code and maps them to JSON. MapTransform fills the integers;
 * GetLocalScale and GetLocalRotaion read them back, already reduced to thousandths. BaseRoomObject
 * defines no WriteJson and so stays abstract; DesignObjectDTO and RoomObjectDTO supply it and
 * extend its field table. CustomKey is not a record itself, but it hashes and compares on the same
 * product code, so a key and a matching record give the same hash.
 */
#include "backend/records/RoomObjectRecords.h"

#include <functional>

#include "backend/records/Thousandths.h"
#include "platform/core/GameObject.h"

namespace Assets::HOQIntegration::DataModel {

// A plain struct without BaseDTO, so it has no ToJSON and goes out inside BaseRoomObject's
// CustomerRoomProductTextures list. ProductId is optional, which keeps a missing number apart from
// 0.
const platform::json::RecordTable<CustomerRoomProductTexture>& CustomerRoomProductTexture::JsonFields() {
    using T = CustomerRoomProductTexture;
    static const auto table = platform::json::RecordTable<T>()
                                  .Add("Id", &T::Id)
                                  .Add("ProductId", &T::ProductId)
                                  .Add("ElementName", &T::ElementName)
                                  .Add("MaterialAddress", &T::MaterialAddress);
    return table;
}

}  // namespace Assets::HOQIntegration::DataModel

namespace ZAV::Data {

using Assets::HOQIntegration::DataModel::CustomerRoomProductTexture;
using platform::json::RecordTable;

namespace {

// An absent code hashes to 0, so two absent codes, which compare equal, also hash alike. std::hash
// values are only dependable within one run of the program, so they must not be stored.
std::size_t HashOf(const std::optional<std::string>& code) {
    return code ? std::hash<std::string>{}(*code) : 0;
}

}  // namespace

void BaseRoomObject::MapTransform(const platform::Transform& transform) {
    // A virtual call, so a derived record that overrides MapPosition has its version used here
    // too.
    MapPosition(transform.position());
    const platform::Vector3 angles = transform.eulerAngles();
    // Plain ToThousandths would keep 360000 and break the range of the stored angles: 359.9998
    // must become 0, while 90.0004 becomes 90000.
    RotationX = AngleToThousandths(angles.x);
    RotationY = AngleToThousandths(angles.y);
    RotationZ = AngleToThousandths(angles.z);
    RotationW = ToThousandths(transform.localRotation().z);
    const platform::Vector3 scale = transform.localScale();
    // A scale smaller than 0.0005 in size is lost: 0.0004 gives 0.4, which rounds to 0 and comes
    // back as 0.
    ScaleX = ToThousandths(scale.x);
    ScaleY = ToThousandths(scale.y);
    ScaleZ = ToThousandths(scale.z);
}

platform::Vector3 BaseRoomObject::GetLocalScale() const {
    return {FromThousandths(ScaleX), FromThousandths(ScaleY), FromThousandths(ScaleZ)};
}

// Reads just the three stored angles; RotationW takes no part. A RotationY of 90000 with the
// others at 0 gives a turn of 90 degrees about y.
platform::Quaternion BaseRoomObject::GetLocalRotaion() const {
    return platform::Quaternion::Euler(FromThousandths(RotationX), FromThousandths(RotationY),
                                       FromThousandths(RotationZ));
}

// The cast yields null for an absent record as well as for another kind, and the check turns both
// into false. Just the code is compared: a DesignObjectDTO and a RoomObjectDTO with the same code
// are equal even if their ids and positions differ.
bool BaseRoomObject::Equals(const BaseDTO* other) const {
    const auto* room = dynamic_cast<const BaseRoomObject*>(other);
    return room && room->ProductCode == ProductCode;
}

// Must follow Equals: equal codes give equal hashes. ProductCode must not change while the record
// sits in a hash container, or lookups go to the wrong bucket.
std::size_t BaseRoomObject::GetHashCode() const { return HashOf(ProductCode); }

const RecordTable<BaseRoomObject>& BaseRoomObject::JsonFields() {
    using R = BaseRoomObject;
    static const auto table = RecordTable<R>::DerivedFrom<BasePositionDTO>()
                                  .Add("ProductCode", &R::ProductCode)
                                  .Add("ClientObjectId", &R::ClientObjectId)
                                  .Add("ProductUrl", &R::ProductUrl)
                                  .Add("ObjectType", &R::ObjectType)
                                  .Add("SalesPrice", &R::SalesPrice)
                                  .Add("SalesType", &R::SalesType)
                                  .Add("ProductTitle", &R::ProductTitle)
                                  .Add("Price", &R::Price)
                                  .Add("Id", &R::Id)
                                  .Add("RotationX", &R::RotationX)
                                  .Add("RotationY", &R::RotationY)
                                  .Add("RotationZ", &R::RotationZ)
                                  .Add("RotationW", &R::RotationW)
                                  .Add("ScaleX", &R::ScaleX)
                                  .Add("ScaleY", &R::ScaleY)
                                  .Add("ScaleZ", &R::ScaleZ)
                                  .Add("CustomerRoomProductTextures", &R::CustomerRoomProductTextures)
                                  .Add("IsDirty", &R::IsDirty)
                                  .Add("ObjectText", &R::ObjectText);
    return table;
}

const RecordTable<DesignObjectDTO>& DesignObjectDTO::JsonFields() {
    using R = DesignObjectDTO;
    // ExtendedPrice is bound to a member function, not a field. The total is computed from its
    // factors, so a quantity of 3 at a price of 19.99 gives 59.97 and cannot go stale when either
    // changes.
    static const auto table = RecordTable<R>::DerivedFrom<BaseRoomObject>()
                                  .Add("Quantity", &R::Quantity)
                                  .Add("ExtendedPrice", &R::ExtendedPrice)
                                  .Add("ProductUnit", &R::ProductUnit)
                                  .Add("TextureCode", &R::TextureCode)
                                  .Add("ObjState", &R::ObjState)
                                  .Add("RoomDesignId", &R::RoomDesignId)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp);
    return table;
}

const RecordTable<RoomObjectDTO>& RoomObjectDTO::JsonFields() {
    using R = RoomObjectDTO;
    // TextureCode, CreateDate, ModifyNr and ModifyDate are bound here and again in
    // DesignObjectDTO, because BaseRoomObject has none of them. A change meant for both records
    // has to be made twice.
    static const auto table = RecordTable<R>::DerivedFrom<BaseRoomObject>()
                                  .Add("CustomerRoomId", &R::CustomerRoomId)
                                  .Add("TextureCode", &R::TextureCode)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate);
    return table;
}

bool CustomKey::Equals(const BaseDTO* other) const {
    const auto* room = dynamic_cast<const BaseRoomObject*>(other);
    // Picks the BaseRoomObject overload declared in the class, so this does not call itself; the
    // test before it has already ruled out null.
    return room && Equals(*room);
}

std::size_t CustomKey::GetHashCode() const { return HashOf(ProductCode); }

}  // namespace ZAV::Data
