#pragma once
// Requests for project images, quick projects, room copies and password reset; the
// customer and store summaries; the project summary records; two stored image records.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/records/ProjectRecords.h"
#include "backend/records/RecordBase.h"
#include "platform/data/DateTime.h"

namespace Assets::HOQIntegration::DataModel {

// A photo attached to a project room.
class AddProjectImageViewModel : public ZAV::Data::BaseDTO {
    ZAV_RECORD_WRITER(AddProjectImageViewModel)
public:
    std::int32_t ProjectId = 0;
    std::int32_t CustomerRoomId = 0;
    std::optional<std::string> Title;
    std::optional<std::string> Notes;

    static const platform::json::RecordTable<AddProjectImageViewModel>& JsonFields();
};

// A project created in one step together with its customer.
class AddQuickProject : public ZAV::Data::BaseDTO {
    ZAV_RECORD_WRITER(AddQuickProject)
public:
    std::optional<std::string> CustomerName;
    std::optional<std::string> CustomerPhone;
    std::optional<std::string> CustomerMail;
    // "Quarlin_" and the project name.
    std::optional<std::string> ProjectName;
    std::optional<std::string> Address;

    static const platform::json::RecordTable<AddQuickProject>& JsonFields();
};

// Copies a room inside a project.
class CopyRoomViewModel : public ZAV::Data::BaseDTO {
    ZAV_RECORD_WRITER(CopyRoomViewModel)
public:
    std::int32_t ProjectId = 0;
    std::int32_t RoomId = 0;
    // Sent under the lower-case key "description".
    std::optional<std::string> description;

    static const platform::json::RecordTable<CopyRoomViewModel>& JsonFields();
};

class ForgotPasswordDTO : public ZAV::Data::BaseDTO {
    ZAV_RECORD_WRITER(ForgotPasswordDTO)
public:
    std::optional<std::string> Email;

    static const platform::json::RecordTable<ForgotPasswordDTO>& JsonFields();
};

// A customer of the offer screen; written like a request record but without "RespondJson".
struct CustomerQel {
    std::optional<std::string> Id;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    std::optional<std::string> ERPCode;
    std::optional<std::string> Email;
    std::optional<std::string> Phone;
    std::optional<std::string> PhoneMobile;
    std::optional<std::string> Notes;
    std::optional<std::string> Lang;
    std::optional<std::string> LoyaltyCardId;

    std::string ToJSON() const;

    static const platform::json::RecordTable<CustomerQel>& JsonFields();
};

// The customer summary inside proposal replies.
struct CustomerShort {
    std::optional<std::string> Id;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    bool Corporate = false;
    std::optional<std::string> Email;
    std::optional<std::string> Phone;
    std::optional<std::string> PhoneMobile;
    std::optional<std::string> LoyaltyCardId;
    std::optional<std::string> FullName;

    static const platform::json::RecordTable<CustomerShort>& JsonFields();
};

// The store summary inside proposal list replies.
struct Store {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::string> Name;
    std::optional<std::string> FullName;

    static const platform::json::RecordTable<Store>& JsonFields();
};

// One entry of the project summary list.
struct ProjectSummary {
    // A number as text.
    std::optional<std::string> Id;
    std::optional<std::string> ProjectCode;
    std::optional<std::string> ProjectName;
    std::int32_t ProjectStatusId = 0;
    std::optional<std::int32_t> StoreId;
    std::optional<std::string> ProjectDescription;
    std::optional<std::int32_t> CustomerAddressId;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> CustomerId;
    std::optional<std::string> SalesRepId;
    std::int32_t ObjState = 0;
    std::optional<std::string> ProjectOwner;
    // 0 the staff ("Yetkili"), any other value a customer ("Müşteri").
    std::int32_t ProjectOwnerType = 0;
    std::optional<std::string> CustomerName;
    std::optional<std::string> CustomerPhone;
    std::optional<std::string> CustomerMail;

    static const platform::json::RecordTable<ProjectSummary>& JsonFields();
};

// One card of the all-projects panel. Its own members of the base's names (some of
// other types) are the ones JSON and its users see; the inherited ones stay empty.
class ProjectSummaryDTO : public ZAV::Data::ProjectDTO {
    ZAV_RECORD_WRITER(ProjectSummaryDTO)
public:
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::int32_t ObjState = 0;
    std::optional<std::string> ProjectOwner;
    std::int32_t ProjectOwnerType = 0;
    std::optional<std::string> CustomerName;
    std::optional<std::string> CustomerPhone;
    std::optional<std::string> CustomerMail;

    static const platform::json::RecordTable<ProjectSummaryDTO>& JsonFields();
};

// A stored project image; not the ZAV::Data record of the same name.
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
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;

    static const platform::json::RecordTable<ProjectImage>& JsonFields();
};

// A stored design image (its position keys are spelled "Pozition").
struct RoomDesignImage {
    std::int32_t Id = 0;
    std::int32_t RoomDesignId = 0;
    std::optional<std::string> Title;
    std::optional<std::string> Notes;
    std::optional<double> PozitionX;
    std::optional<double> PozitionY;
    std::optional<double> PozitionZ;
    std::optional<double> RotateX;
    std::optional<double> RotateY;
    std::optional<double> RotateZ;
    std::optional<std::string> ImageUrl;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;

    static const platform::json::RecordTable<RoomDesignImage>& JsonFields();
};

}  // namespace Assets::HOQIntegration::DataModel
