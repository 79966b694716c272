/*
 * Maps rooms, walls, designs, images and room types to JSON and turns a room's walls into corner
 * points. The field tables are built on the first JsonFields call and shared afterwards.
 * CustomerRoomDTO is the full room record, and WallsToVector reads its wall list. ProjectRoomVM
 * and AddRoomViewModel write a room without its walls: their ToJSON empties the list in the record
 * itself and then hands over to a base class writer. ObjectText_RoomWall stays outside the BaseDTO
 * path and writes itself in FixedOrder mode.
 */
#include "backend/records/RoomRecords.h"

namespace Assets::HOQIntegration::DataModel {

const platform::json::RecordTable<AddDesignImageViewModel>& AddDesignImageViewModel::JsonFields() {
    using R = AddDesignImageViewModel;
    // Based on BaseDTO, not BasePositionDTO, so the position names have to be bound here. The
    // angle names are RotateX to RotateZ, whereas BaseRoomObject uses RotationX to RotationZ; the
    // two sets are not interchangeable as JSON names.
    static const auto table = platform::json::RecordTable<R>::DerivedFrom<ZAV::Data::BaseDTO>()
                                  .Add("RoomDesignId", &R::RoomDesignId)
                                  .Add("Title", &R::Title)
                                  .Add("Notes", &R::Notes)
                                  .Add("PositionX", &R::PositionX)
                                  .Add("PositionY", &R::PositionY)
                                  .Add("PositionZ", &R::PositionZ)
                                  .Add("RotateX", &R::RotateX)
                                  .Add("RotateY", &R::RotateY)
                                  .Add("RotateZ", &R::RotateZ)
                                  .Add("ImageUrl", &R::ImageUrl);
    return table;
}

}  // namespace Assets::HOQIntegration::DataModel

namespace ZAV::Data {

using platform::json::RecordTable;

const RecordTable<ProjectImage>& ProjectImage::JsonFields() {
    using R = ProjectImage;
    // Starts from an empty table, so an image of this type has no RespondJson, even when it is
    // nested in a record that has one.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("CustomerRoomId", &R::CustomerRoomId)
                                  .Add("Title", &R::Title)
                                  .Add("ImageUrl", &R::ImageUrl)
                                  .Add("Notes", &R::Notes)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp);
    return table;
}

const RecordTable<ProjectImageDTO>& ProjectImageDTO::JsonFields() {
    using R = ProjectImageDTO;
    // Has six of ProjectImage's nine names on top of BaseDTO. CreateDate, CreatorId and CreatorIp
    // are missing, so an image copied into this form cannot be turned back into a complete
    // ProjectImage.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("CustomerRoomId", &R::CustomerRoomId)
                                  .Add("Title", &R::Title)
                                  .Add("ImageUrl", &R::ImageUrl)
                                  .Add("Notes", &R::Notes);
    return table;
}

const RecordTable<RoomTypeDTO>& RoomTypeDTO::JsonFields() {
    using R = RoomTypeDTO;
    // DisplayOrder is carried as data; the code here does not sort by it.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("IconUrl", &R::IconUrl);
    return table;
}

// Being const, it leaves the record as it was, unlike the ToJSON methods of ProjectRoomVM and
// AddRoomViewModel. It calls ToText directly, with no RespondJson to set and no virtual WriteJson
// between, so a class derived from this one would still be written with this table.
std::string ObjectText_RoomWall::ToJSON() const {
    return platform::json::ToText(*this, platform::json::WriteMode::FixedOrder);
}

const RecordTable<ObjectText_RoomWall>& ObjectText_RoomWall::JsonFields() {
    using R = ObjectText_RoomWall;
    // The short names are the JSON keys themselves. After a renaming, text written under the old
    // keys would no longer match the table.
    static const auto table = RecordTable<R>()
                                  .Add("WClrR", &R::WClrR)
                                  .Add("WClrG", &R::WClrG)
                                  .Add("WClrB", &R::WClrB)
                                  .Add("WImgFileServerId", &R::WImgFileServerId)
                                  .Add("WImgBgMode", &R::WImgBgMode);
    return table;
}

const RecordTable<RoomWallDTO>& RoomWallDTO::JsonFields() {
    using R = RoomWallDTO;
    // ProductId and the position come from BasePositionDTO's table, so the wall's corner is in
    // thousandths. NeverSerialised takes a bare string where Add takes a member pointer as well,
    // so the compiler does not notice if the member is renamed and the string is not.
    static const auto table = RecordTable<R>::DerivedFrom<BasePositionDTO>()
                                  .Add("WallId", &R::WallId)
                                  .Add("CustomerRoomId", &R::CustomerRoomId)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("Width", &R::Width)
                                  .Add("Height", &R::Height)
                                  .Add("Notes", &R::Notes)
                                  .Add("TextureCode", &R::TextureCode)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ObjectText", &R::ObjectText)
                                  .NeverSerialised("_ObjectTextRoomWall");
    return table;
}

const RecordTable<RoomDesignDTO>& RoomDesignDTO::JsonFields() {
    using R = RoomDesignDTO;
    // CeilingTextureCode and FloorTextureCode exist here and in CustomerRoomDTO as separate
    // members. Setting them on a design leaves the room's values alone, and the reverse.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("CustomerRoomId", &R::CustomerRoomId)
                                  .Add("DesignTypeId", &R::DesignTypeId)
                                  .Add("ImageUrl", &R::ImageUrl)
                                  .Add("IsAgreed", &R::IsAgreed)
                                  .Add("RoomDesignImages", &R::RoomDesignImages)
                                  .Add("CeilingTextureCode", &R::CeilingTextureCode)
                                  .Add("FloorTextureCode", &R::FloorTextureCode)
                                  .Add("Description", &R::Description)
                                  .Add("Notes", &R::Notes)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("CustomerRoomProducts", &R::CustomerRoomProducts);
    return table;
}

// Gives one corner for each wall, in list order. DisplayOrder is not consulted, so the list must
// already be in the order the caller wants the outline. An absent list and an empty one both give
// an empty vector. With BasePositionDTO's conversion, walls with PositionX 0 and 2500 give corners
// at x 0 and 2.5.
std::vector<platform::Vector3> CustomerRoomDTO::WallsToVector() const {
    std::vector<platform::Vector3> corners;
    // Has to come before the size call and the loop, since dereferencing an absent optional is
    // undefined.
    if (!CustomerRoomWalls) return corners;
    corners.reserve(CustomerRoomWalls->size());
    for (const RoomWallDTO& wall : *CustomerRoomWalls) corners.push_back(wall.PositionToVector());
    return corners;
}

const RecordTable<CustomerRoomDTO>& CustomerRoomDTO::JsonFields() {
    using R = CustomerRoomDTO;
    // ProjectRoomVM extends this table, so a name added here belongs to its JSON too.
    // AddRoomViewModel keeps a list of its own and needs the name added there separately.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("Description", &R::Description)
                                  .Add("CustomerAddressId", &R::CustomerAddressId)
                                  .Add("RoomTypeId", &R::RoomTypeId)
                                  .Add("Notes", &R::Notes)
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .Add("CeilingTextureCode", &R::CeilingTextureCode)
                                  .Add("FloorTextureCode", &R::FloorTextureCode)
                                  .Add("ProjectImages", &R::ProjectImages)
                                  .Add("RoomType", &R::RoomType)
                                  .Add("CustomerRoomWalls", &R::CustomerRoomWalls)
                                  .Add("RoomDesigns", &R::RoomDesigns);
    return table;
}

// The walls are lost from the record, not just from the JSON: a room with four walls has none
// afterwards, and WallsToVector then returns no corners. Read or copy the walls before calling.
std::string ProjectRoomVM::ToJSON() {
    // Works on an absent list as well, so the list is present and empty in either case.
    CustomerRoomWalls.emplace();
    // Qualified so that the base version runs; a plain ToJSON() would dispatch back to this
    // override and recurse without end.
    return CustomerRoomDTO::ToJSON();
}

const RecordTable<ProjectRoomVM>& ProjectRoomVM::JsonFields() {
    // CustomerRoomDTO's table already has a ProjectId entry, and this one binds the same name
    // again through ProjectRoomVM. If the JSON name changes, both entries have to change together.
    static const auto table =
        RecordTable<ProjectRoomVM>::DerivedFrom<CustomerRoomDTO>().Add("ProjectId", &ProjectRoomVM::ProjectId);
    return table;
}

// Empties the walls as ProjectRoomVM does, then runs BaseDTO's writer, which sets RespondJson to
// true and writes in Compact mode. Both changes stay in the record after the call.
std::string AddRoomViewModel::ToJSON() {
    CustomerRoomWalls.emplace();
    return BaseDTO::ToJSON();
}

const RecordTable<AddRoomViewModel>& AddRoomViewModel::JsonFields() {
    using R = AddRoomViewModel;
    // Shorter than CustomerRoomDTO's list: it has no texture codes, no RoomType and no creation or
    // modification members. ToJSON clears the walls but does not touch RoomDesigns or
    // ProjectImages, so a caller that wants those left out must leave them absent.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("Id", &R::Id)
                                  .Add("Description", &R::Description)
                                  .Add("CustomerAddressId", &R::CustomerAddressId)
                                  .Add("RoomTypeId", &R::RoomTypeId)
                                  .Add("Notes", &R::Notes)
                                  .Add("CustomerRoomWalls", &R::CustomerRoomWalls)
                                  .Add("RoomDesigns", &R::RoomDesigns)
                                  .Add("ProjectImages", &R::ProjectImages);
    return table;
}

}  // namespace ZAV::Data
