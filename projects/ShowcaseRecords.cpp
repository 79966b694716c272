/*
 * Maps the showcase records to and from JSON and converts their stored integers into vectors and
 * rotations for the scene. Each record has a table pairing JSON keys with members, and a
 * showcase's table reaches the image, product, texture and wall tables through its lists. Product
 * transforms convert both ways, while wall corners are just read. Absent wall coordinates are not
 * replaced by zero, so MissingValue should be asked before WallsToVector, which otherwise throws
 * at the first incomplete corner.
 */
#include "projects/ShowcaseRecords.h"

#include <stdexcept>

#include "backend/records/Thousandths.h"

namespace Assets::HOQIntegration::DataModel {

using platform::json::RecordTable;
using ZAV::Data::AngleToThousandths;
using ZAV::Data::FromThousandths;
using ZAV::Data::ToThousandths;

const RecordTable<SceneList>& SceneList::JsonFields() {
    using R = SceneList;
    // Built once, on the first call, and shared by later ones. The quoted keys are the names used
    // in the JSON; a member can be renamed freely as long as its key stays.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("SceneType", &R::SceneType)
                                  .Add("RoomTypeId", &R::RoomTypeId)
                                  .Add("Title", &R::Title)
                                  .Add("ImageUrl", &R::ImageUrl);
    return table;
}

const RecordTable<SceneImage>& SceneImage::JsonFields() {
    using R = SceneImage;
    // The camera pose members are optional, so an absent value stays distinct from a real 0 and
    // MissingValue can report it. The link back to the owning showcase is kept out, since
    // following it would lead from the picture to the showcase and round to the picture again.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("SceneId", &R::SceneId)
                                  .Add("PositionX", &R::PositionX)
                                  .Add("PositionY", &R::PositionY)
                                  .Add("PositionZ", &R::PositionZ)
                                  .Add("RotateX", &R::RotateX)
                                  .Add("RotateY", &R::RotateY)
                                  .Add("RotateZ", &R::RotateZ)
                                  .Add("ImageUrl", &R::ImageUrl)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .NeverSerialised("Scene");
    return table;
}

// "AB12 oak matt" gives "AB12". Without a blank, find returns npos and substr keeps the whole
// text; a leading blank gives an empty code.
std::string SceneProductTexture::TextureCode() const {
    if (!MaterialAddress) return {};
    return MaterialAddress->substr(0, MaterialAddress->find(' '));
}

const RecordTable<SceneProductTexture>& SceneProductTexture::JsonFields() {
    using R = SceneProductTexture;
    // TextureCode() is worked out on demand and has no key here; the JSON carries the full
    // MaterialAddress, further words included.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("SceneProductId", &R::SceneProductId)
                                  .Add("ElementName", &R::ElementName)
                                  .Add("MaterialAddress", &R::MaterialAddress)
                                  .NeverSerialised("SceneProduct");
    return table;
}

// Each coordinate loses what lies below a thousandth: 1.2345 is stored as 1234 and -1.2345 as
// -1234. Storing and reading back can therefore move a product toward the origin by less than a
// thousandth of a unit per axis.
void SceneProduct::MapPosition(platform::Vector3 position) {
    PositionX = ToThousandths(position.x);
    PositionY = ToThousandths(position.y);
    PositionZ = ToThousandths(position.z);
}

// The reverse of MapPosition: 1234 comes back as 1.234. Members never filled are 0, so an unset
// position reads as the origin and not as an error.
platform::Vector3 SceneProduct::PositionToVector() const {
    return {FromThousandths(PositionX), FromThousandths(PositionY), FromThousandths(PositionZ)};
}

void SceneProduct::MapTransform(const platform::Transform& transform) {
    // Goes through the virtual MapPosition, so a subclass that changes how positions are stored
    // changes this path too.
    MapPosition(transform.position());
    const platform::Vector3 angles = transform.eulerAngles();
    // Angles have a conversion of their own, apart from the one used for lengths, but are read
    // back with the same FromThousandths.
    RotationX = AngleToThousandths(angles.x);
    RotationY = AngleToThousandths(angles.y);
    RotationZ = AngleToThousandths(angles.z);
    RotationW = ToThousandths(transform.localRotation().z);
    // The scale is local while the position and angles above are in world space, so the three
    // describe the object fully on their own just where its parents add no scale.
    const platform::Vector3 scale = transform.localScale();
    ScaleX = ToThousandths(scale.x);
    ScaleY = ToThousandths(scale.y);
    ScaleZ = ToThousandths(scale.z);
}

// A product whose scale was neither mapped nor received has 0 on all axes and would shrink to
// nothing; an unscaled object needs 1000 in each member.
platform::Vector3 SceneProduct::GetLocalScale() const {
    return {FromThousandths(ScaleX), FromThousandths(ScaleY), FromThousandths(ScaleZ)};
}

// The stored angles are world angles, so despite the name the result equals the object's local
// rotation where its parent is not turned. A stored 90000 about y gives a quarter turn.
platform::Quaternion SceneProduct::GetLocalRotaion() const {
    return platform::Quaternion::Euler(FromThousandths(RotationX), FromThousandths(RotationY),
                                       FromThousandths(RotationZ));
}

const RecordTable<SceneProduct>& SceneProduct::JsonFields() {
    using R = SceneProduct;
    // The integer transform members are plain, not optional, so a key absent from the JSON cannot
    // be told apart from a 0. The part textures are nested records, handled by their own table.
    // SceneInstance belongs to the running scene and has no key.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("SceneId", &R::SceneId)
                                  .Add("ProductId", &R::ProductId)
                                  .Add("ProductCode", &R::ProductCode)
                                  .Add("ProductUrl", &R::ProductUrl)
                                  .Add("ProductTitle", &R::ProductTitle)
                                  .Add("ObjectType", &R::ObjectType)
                                  .Add("ClientObjectId", &R::ClientObjectId)
                                  .Add("PositionX", &R::PositionX)
                                  .Add("PositionY", &R::PositionY)
                                  .Add("PositionZ", &R::PositionZ)
                                  .Add("RotationX", &R::RotationX)
                                  .Add("RotationY", &R::RotationY)
                                  .Add("RotationZ", &R::RotationZ)
                                  .Add("RotationW", &R::RotationW)
                                  .Add("ScaleX", &R::ScaleX)
                                  .Add("ScaleY", &R::ScaleY)
                                  .Add("ScaleZ", &R::ScaleZ)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .Add("SceneProductTextures", &R::SceneProductTextures)
                                  .NeverSerialised("Scene");
    return table;
}

platform::Vector3 SceneWall::PositionToVector() const {
    // All three coordinates must be there, and 0 counts as present because the test is on the
    // optional, not its value. The message names the record's Id, whereas MissingValue names its
    // place in the list.
    if (!PositionX || !PositionY || !PositionZ)
        throw std::invalid_argument("showcase wall " + std::to_string(Id) + " has no complete corner");
    return {FromThousandths(*PositionX), FromThousandths(*PositionY), FromThousandths(*PositionZ)};
}

const RecordTable<SceneWall>& SceneWall::JsonFields() {
    using R = SceneWall;
    // The position members are optional here, unlike a product's, which lets a wall without a
    // corner be refused instead of being placed at the origin.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("SceneId", &R::SceneId)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("Width", &R::Width)
                                  .Add("Height", &R::Height)
                                  .Add("Notes", &R::Notes)
                                  .Add("TextureCode", &R::TextureCode)
                                  .Add("PositionX", &R::PositionX)
                                  .Add("PositionY", &R::PositionY)
                                  .Add("PositionZ", &R::PositionZ)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .NeverSerialised("Scene");
    return table;
}

std::vector<platform::Vector3> Scene::WallsToVector() const {
    std::vector<platform::Vector3> corners;
    // An absent list and an empty one give the same result, no corners.
    if (!SceneWalls) return corners;
    corners.reserve(SceneWalls->size());
    // An incomplete wall throws out of this loop, so the caller gets no partial outline. The order
    // is kept because neighbouring entries are the ends of one wall.
    for (const SceneWall& wall : *SceneWalls) corners.push_back(wall.PositionToVector());
    return corners;
}

// Walls are checked before the picture and the search stops at the first gap, so one answer does
// not mean that the rest is complete.
std::optional<std::string> Scene::MissingValue() const {
    if (SceneWalls) {
        for (std::size_t i = 0; i < SceneWalls->size(); ++i) {
            const SceneWall& w = (*SceneWalls)[i];
            // Tested in the order X, Y, Z: a wall lacking both Y and Z is reported for PositionY.
            const char* missing = !w.PositionX   ? "PositionX"
                                  : !w.PositionY ? "PositionY"
                                  : !w.PositionZ ? "PositionZ"
                                                 : nullptr;
            if (missing) return "SceneWalls[" + std::to_string(i) + "]." + missing;
        }
    }
    // Later pictures are not checked, since they are not used. A showcase without pictures passes,
    // as a missing picture is not a missing value.
    if (SceneImages && !SceneImages->empty()) {
        const SceneImage& p = SceneImages->front();
        // Pairs each name with a pointer to its member, so one loop covers the pose without
        // copying values. With complete walls and no RotateY, the answer is
        // "SceneImages[0].RotateY".
        const std::pair<const char*, const std::optional<double>*> pose[] = {
            {"PositionX", &p.PositionX}, {"PositionY", &p.PositionY}, {"PositionZ", &p.PositionZ},
            {"RotateX", &p.RotateX},     {"RotateY", &p.RotateY},     {"RotateZ", &p.RotateZ},
        };
        for (const auto& [name, value] : pose)
            if (!value->has_value()) return std::string("SceneImages[0].") + name;
    }
    return std::nullopt;
}

const RecordTable<Scene>& Scene::JsonFields() {
    using R = Scene;
    // The three lists hold whole records, so reading a showcase reads its pictures, products and
    // walls with it. A new member needs a line here to appear in the JSON; the compiler does not
    // notice one left out.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("SceneType", &R::SceneType)
                                  .Add("RoomTypeId", &R::RoomTypeId)
                                  .Add("Title", &R::Title)
                                  .Add("Notes", &R::Notes)
                                  .Add("FloorTextureCode", &R::FloorTextureCode)
                                  .Add("ImageUrl", &R::ImageUrl)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .Add("SceneImages", &R::SceneImages)
                                  .Add("SceneProducts", &R::SceneProducts)
                                  .Add("SceneWalls", &R::SceneWalls)
                                  .NeverSerialised("RoomType");
    return table;
}

// The object is seen here as a SceneCreate and JsonFields is static, so a subclass with further
// members must override this method to have them written.
std::string SceneCreate::ToJSON() const { return platform::json::ToText(*this); }

const RecordTable<SceneCreate>& SceneCreate::JsonFields() {
    using R = SceneCreate;
    // These two keys are the whole request: the design is named by its number and its contents are
    // not sent along.
    static const auto table = RecordTable<R>().Add("RoomDesignId", &R::RoomDesignId).Add("Title", &R::Title);
    return table;
}

}  // namespace Assets::HOQIntegration::DataModel
