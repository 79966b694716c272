/*
 * Maps the project records to their JSON names. The JsonFields methods build a field table on the
 * first call and return a reference to that one static table afterwards, so the mapping is fixed
 * for the life of the program. Project and ProjectDTO are written by BaseDTO::ToJSON, which
 * reaches their tables through the virtual WriteJson that ZAV_RECORD_WRITER gives them. ProjectVM
 * builds on ProjectDTO and replaces ToJSON with a full write. ProjectData and CustomerRoom have no
 * base class and no writer of their own.
 */
#include "backend/records/ProjectRecords.h"

namespace ZAV::Data {

using platform::json::RecordTable;

// CustomerRooms holds CustomerRoomDTO values, not CustomerRoom, although CustomerRoom below can
// hold Projects. StoreId is optional here, so an absent store and store 0 stay distinct, while
// ProjectDTO has a plain number that starts at 0.
const RecordTable<Project>& Project::JsonFields() {
    using R = Project;
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("ProjectCode", &R::ProjectCode)
                                  .Add("ProjectName", &R::ProjectName)
                                  .Add("ProjectStatusId", &R::ProjectStatusId)
                                  .Add("StoreId", &R::StoreId)
                                  .Add("ProjectDescription", &R::ProjectDescription)
                                  .Add("CustomerAddressId", &R::CustomerAddressId)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("SalesRepId", &R::SalesRepId)
                                  .Add("ProjectImages", &R::ProjectImages)
                                  .Add("CustomerRooms", &R::CustomerRooms)
                                  .Add("RoomDesigns", &R::RoomDesigns)
                                  .Add("Employee", &R::Employee);
    return table;
}

const RecordTable<ProjectDTO>& ProjectDTO::JsonFields() {
    using R = ProjectDTO;
    // RespondJson is not listed because it belongs to BaseDTO's table. In a new record
    // CustomerRooms is a present, empty list, whereas ProjectImages and SelectedRooms start
    // absent.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("ProjectCode", &R::ProjectCode)
                                  .Add("ProjectName", &R::ProjectName)
                                  .Add("ProjectStatusId", &R::ProjectStatusId)
                                  .Add("StoreId", &R::StoreId)
                                  .Add("ProjectDescription", &R::ProjectDescription)
                                  .Add("StoreName", &R::StoreName)
                                  .Add("ProjectStatusDescription", &R::ProjectStatusDescription)
                                  .Add("Date", &R::Date)
                                  .Add("Email", &R::Email)
                                  .Add("ProjectOwner", &R::ProjectOwner)
                                  .Add("ProjectOwnerType", &R::ProjectOwnerType)
                                  .Add("CustomerPhone", &R::CustomerPhone)
                                  .Add("CustomerMail", &R::CustomerMail)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CustomerName", &R::CustomerName)
                                  .Add("CustomerAddressId", &R::CustomerAddressId)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("CustomerAddress", &R::CustomerAddress)
                                  .Add("CustomerRooms", &R::CustomerRooms)
                                  .Add("ProjectImages", &R::ProjectImages)
                                  .Add("SelectedRooms", &R::SelectedRooms);
    return table;
}

// Changes the record: a selection of rooms 4 and 7 is gone from SelectedRooms after the call, so a
// caller that still needs it must copy it first. RespondJson goes out as it stands, since
// BaseDTO::ToJSON, which sets it, is not run.
std::string ProjectVM::ToJSON() {
    // emplace leaves a present, empty vector; reset would leave the member absent, which this mode
    // writes as null.
    SelectedRooms.emplace();
    return WriteJson(platform::json::WriteMode::AllMembers);
}

const RecordTable<ProjectVM>& ProjectVM::JsonFields() {
    // ProjectDTO's table already binds CustomerName to the base member; this entry binds the name
    // to ProjectVM's own. The two are separate storage, so setting the name through a ProjectDTO
    // reference leaves the one here unchanged.
    static const auto table = RecordTable<ProjectVM>::DerivedFrom<ProjectDTO>()
                                  .Add("CustomerName", &ProjectVM::CustomerName)
                                  .Add("AddressTitle", &ProjectVM::AddressTitle);
    return table;
}

const RecordTable<ProjectData>& ProjectData::JsonFields() {
    using R = ProjectData;
    // No DerivedFrom: the envelope is not a BaseDTO and has no RespondJson. The ProjectDTO items
    // inside Result do have one.
    static const auto table = RecordTable<R>()
                                  .Add("Version", &R::Version)
                                  .Add("StatusCode", &R::StatusCode)
                                  .Add("ErrorMessage", &R::ErrorMessage)
                                  .Add("Result", &R::Result);
    return table;
}

const RecordTable<CustomerRoom>& CustomerRoom::JsonFields() {
    using R = CustomerRoom;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Description", &R::Description)
                                  .Add("CustomerAddressId", &R::CustomerAddressId)
                                  .Add("RoomTypeId", &R::RoomTypeId)
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("Notes", &R::Notes)
                                  .Add("CustomerRoomWalls", &R::CustomerRoomWalls)
                                  .Add("Projects", &R::Projects)
                                  .Add("ProjectImages", &R::ProjectImages)
                                  .Add("RoomDesigns", &R::RoomDesigns);
    return table;
}

}  // namespace ZAV::Data
