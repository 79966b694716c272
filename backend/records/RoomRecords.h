#pragma once
// Rooms of a project with their outline (one wall record per corner), their designs
// with the placed products, and the images and room types attached to them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/RecordBase.h"
#include "backend/records/RoomObjectRecords.h"
#include "platform/data/DateTime.h"

namespace Assets::HOQIntegration::DataModel {

// An image attached to a room design; the design's 3D background photo carries the
// camera pose it was taken from.
class AddDesignImageViewModel : public ZAV::Data::BaseDTO {
    ZAV_RECORD_WRITER(AddDesignImageViewModel)
public:
    std::int32_t RoomDesignId = 0;
    // The capture time as text for a background photo; "Vitrin", "WallImageTexture" or "Texture" otherwise.
    std::optional<std::string> Title;
    // "R3D" marks the design's 3D background photo.
    std::optional<std::string> Notes;
    // Local camera position (scene units) and Euler angles (degrees) at the capture.
    float PositionX = 0;
    float PositionY = 0;
    float PositionZ = 0;
    float RotateX = 0;
    float RotateY = 0;
    float RotateZ = 0;
    // Filled by the backend: the picture's address relative to the base address.
    std::optional<std::string> ImageUrl;

    static const platform::json::RecordTable<AddDesignImageViewModel>& JsonFields();
};

}  // namespace Assets::HOQIntegration::DataModel

namespace ZAV::Data {

// An image stored with a project or room; carried only.
struct ProjectImage {
    std::int32_t Id = 0;
    std::int32_t ProjectId = 0;
    std::int32_t CustomerRoomId = 0;
    std::optional<std::string> Title;
    std::optional<std::string> ImageUrl;
    std::optional<std::string> Notes;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;

    static const platform::json::RecordTable<ProjectImage>& JsonFields();
};

// The body of an image record request.
class ProjectImageDTO : public BaseDTO {
    ZAV_RECORD_WRITER(ProjectImageDTO)
public:
    std::int32_t Id = 0;
    std::int32_t ProjectId = 0;
    std::int32_t CustomerRoomId = 0;
    std::optional<std::string> Title;
    std::optional<std::string> ImageUrl;
    std::optional<std::string> Notes;

    static const platform::json::RecordTable<ProjectImageDTO>& JsonFields();
};

class RoomTypeDTO : public BaseDTO {
    ZAV_RECORD_WRITER(RoomTypeDTO)
public:
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::int32_t DisplayOrder = 0;
    std::optional<std::string> IconUrl;

    static const platform::json::RecordTable<RoomTypeDTO>& JsonFields();
};

// The look of one wall, kept as JSON text in RoomWallDTO::ObjectText and always written
// whole, in this order.
struct ObjectText_RoomWall {
    // The wall's colour, each channel a decimal 0..255 as text; "" without a colour.
    std::optional<std::string> WClrR = std::string();
    std::optional<std::string> WClrG = std::string();
    std::optional<std::string> WClrB = std::string();
    // "/File/download/" and the uploaded picture's id; "" without a picture.
    std::optional<std::string> WImgFileServerId = std::string();
    bool WImgBgMode = false;

    // Every member, "" and false included, in the order above.
    std::string ToJSON() const;

    static const platform::json::RecordTable<ObjectText_RoomWall>& JsonFields();
};

// One corner of the room outline, and the wall from it to the next corner.
class RoomWallDTO : public BasePositionDTO {
    ZAV_RECORD_WRITER(RoomWallDTO)
public:
    std::int32_t WallId = 0;
    std::int32_t CustomerRoomId = 0;
    // The corner's index in the outline, from 0.
    std::int32_t DisplayOrder = 0;
    std::int32_t Width = 0;
    // Wall height in millimetres.
    std::int32_t Height = 0;
    std::optional<std::string> Notes;
    // A texture package address, or "WallTexture" for a wall that shows a picture.
    std::optional<std::string> TextureCode;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    // The wall-look text (ObjectText_RoomWall as JSON).
    std::optional<std::string> ObjectText;
    // Never in JSON (its key there is "_ObjectTextRoomWall").
    std::shared_ptr<ObjectText_RoomWall> ObjectTextRoomWall;

    static const platform::json::RecordTable<RoomWallDTO>& JsonFields();
};

class RoomDesignDTO : public BaseDTO {
    ZAV_RECORD_WRITER(RoomDesignDTO)
public:
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::int32_t ProjectId = 0;
    std::int32_t CustomerRoomId = 0;
    std::optional<std::int32_t> DesignTypeId;
    // Backend path of the design's picture.
    std::optional<std::string> ImageUrl;
    bool IsAgreed = false;
    std::optional<std::vector<Assets::HOQIntegration::DataModel::AddDesignImageViewModel>> RoomDesignImages;
    std::optional<std::string> CeilingTextureCode;
    // "Yatak04" and "FloorGrid" stand for the default floor.
    std::optional<std::string> FloorTextureCode;
    std::optional<std::string> Description;
    std::optional<std::string> Notes;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    platform::DateTime ModifyDate;
    std::optional<std::vector<DesignObjectDTO>> CustomerRoomProducts;

    static const platform::json::RecordTable<RoomDesignDTO>& JsonFields();
};

// One room of a project.
class CustomerRoomDTO : public BaseDTO {
    ZAV_RECORD_WRITER(CustomerRoomDTO)
public:
    std::int32_t Id = 0;
    // The room's name.
    std::optional<std::string> Description;
    std::int32_t CustomerAddressId = 0;
    // 1 hall, 2 living room, 3 children's room, 4 bedroom, 5 kitchen.
    std::int32_t RoomTypeId = 0;
    std::optional<std::string> Notes;
    std::int32_t ProjectId = 0;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    std::optional<std::string> CeilingTextureCode;
    std::optional<std::string> FloorTextureCode;
    std::optional<std::vector<ProjectImage>> ProjectImages;
    std::shared_ptr<RoomTypeDTO> RoomType;
    // The room outline, one wall record per floor corner, in corner order.
    std::optional<std::vector<RoomWallDTO>> CustomerRoomWalls;
    std::optional<std::vector<RoomDesignDTO>> RoomDesigns;

    // The floor corners in metres, in the order of the wall collection.
    std::vector<platform::Vector3> WallsToVector() const;

    static const platform::json::RecordTable<CustomerRoomDTO>& JsonFields();
};

class ProjectRoomVM : public CustomerRoomDTO {
    ZAV_RECORD_WRITER(ProjectRoomVM)
public:
    // Takes the place of the base member of this name.
    std::int32_t ProjectId = 0;

    // Writes the room with an empty wall list.
    std::string ToJSON() override;

    static const platform::json::RecordTable<ProjectRoomVM>& JsonFields();
};

// The body that adds a room to a project.
class AddRoomViewModel : public BaseDTO {
    ZAV_RECORD_WRITER(AddRoomViewModel)
public:
    std::int32_t ProjectId = 0;
    std::int32_t Id = 0;
    // The room's name.
    std::optional<std::string> Description;
    std::int32_t CustomerAddressId = 0;
    std::int32_t RoomTypeId = 0;
    std::optional<std::string> Notes;
    // Sent as an empty list, whatever it holds.
    std::optional<std::vector<RoomWallDTO>> CustomerRoomWalls;
    std::optional<std::vector<RoomDesignDTO>> RoomDesigns;
    std::optional<std::vector<ProjectImage>> ProjectImages;

    std::string ToJSON() override;

    static const platform::json::RecordTable<AddRoomViewModel>& JsonFields();
};

}  // namespace ZAV::Data
