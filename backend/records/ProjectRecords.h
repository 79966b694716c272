#pragma once
// A customer's projects: the detail record with rooms, walls and designs, the list and
// selection records, and the room entity that names its projects.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/PeopleRecords.h"
#include "backend/records/RecordBase.h"
#include "backend/records/RoomRecords.h"

namespace ZAV::Data {

// A project as the backend returns it in detail, and the body that creates one.
class Project : public BaseDTO {
    ZAV_RECORD_WRITER(Project)
public:
    std::int32_t Id = 0;
    std::optional<std::string> ProjectCode;
    std::optional<std::string> ProjectName;
    std::int32_t ProjectStatusId = 0;
    std::optional<std::int32_t> StoreId;
    std::optional<std::string> ProjectDescription;
    std::int32_t CustomerAddressId = 0;
    // A text id.
    std::optional<std::string> CustomerId;
    std::optional<std::string> SalesRepId;
    std::optional<std::vector<ProjectImage>> ProjectImages;
    // The rooms, each with its walls and designs.
    std::optional<std::vector<CustomerRoomDTO>> CustomerRooms;
    std::optional<std::vector<RoomDesignDTO>> RoomDesigns;
    std::shared_ptr<Data::Employee> Employee;

    static const platform::json::RecordTable<Project>& JsonFields();
};

// A project as the system lists and selects it.
class ProjectDTO : public BaseDTO {
    ZAV_RECORD_WRITER(ProjectDTO)
public:
    std::int32_t Id = 0;
    std::optional<std::string> ProjectCode;
    std::optional<std::string> ProjectName;
    std::int32_t ProjectStatusId = 0;
    std::int32_t StoreId = 0;
    std::optional<std::string> ProjectDescription;
    std::optional<std::string> StoreName;
    std::optional<std::string> ProjectStatusDescription;
    std::optional<std::string> Date;
    std::optional<std::string> Email;
    std::optional<std::string> ProjectOwner;
    // A number as text.
    std::optional<std::string> ProjectOwnerType;
    std::optional<std::string> CustomerPhone;
    std::optional<std::string> CustomerMail;
    // Compared with the signed-in user's id.
    std::optional<std::string> CreatorId;
    // Date and time as text; lists are ordered by it, newest first.
    std::optional<std::string> CreateDate;
    std::optional<std::string> CustomerName;
    std::int32_t CustomerAddressId = 0;
    std::optional<std::string> CustomerId;
    std::shared_ptr<CustomerAddressDTO> CustomerAddress;
    std::optional<std::vector<CustomerRoomDTO>> CustomerRooms = std::vector<CustomerRoomDTO>();
    std::optional<std::vector<ProjectImage>> ProjectImages;
    std::optional<std::vector<std::int32_t>> SelectedRooms;

    static const platform::json::RecordTable<ProjectDTO>& JsonFields();
};

// The selected project.
class ProjectVM : public ProjectDTO {
    ZAV_RECORD_WRITER(ProjectVM)
public:
    // Takes the place of the base member of this name.
    std::optional<std::string> CustomerName;
    std::optional<std::string> AddressTitle;

    // Every member, absent ones as null, with SelectedRooms emptied first.
    std::string ToJSON() override;

    static const platform::json::RecordTable<ProjectVM>& JsonFields();
};

// The reply envelope typed for a project list.
struct ProjectData {
    std::optional<std::string> Version;
    std::optional<std::string> StatusCode;
    std::optional<std::string> ErrorMessage;
    std::optional<std::vector<ProjectDTO>> Result;

    static const platform::json::RecordTable<ProjectData>& JsonFields();
};

// A room entity; carried only.
struct CustomerRoom {
    std::int32_t Id = 0;
    std::optional<std::string> Description;
    std::int32_t CustomerAddressId = 0;
    std::int32_t RoomTypeId = 0;
    std::int32_t ProjectId = 0;
    std::optional<std::string> Notes;
    std::optional<std::vector<RoomWallDTO>> CustomerRoomWalls;
    std::optional<std::vector<Project>> Projects;
    std::optional<std::vector<ProjectImage>> ProjectImages;
    std::optional<std::vector<RoomDesignDTO>> RoomDesigns;

    static const platform::json::RecordTable<CustomerRoom>& JsonFields();
};

}  // namespace ZAV::Data
