/*
 * Maps backend records to JSON by pairing key texts with member pointers. Each JsonFields builds
 * its record's table once and hands out a reference to it, which code working on the record type
 * can use without knowing its fields. Some tables extend a base record's table and add only their
 * own fields; the others start empty and name every key themselves. A member missing from the
 * table is not covered by the mapping, so a new field needs an Add here as well as its
 * declaration.
 */
#include "backend/records/IntegrationRecords.h"

namespace Assets::HOQIntegration::DataModel {

using platform::json::RecordTable;
using ZAV::Data::BaseDTO;

// Adds four keys to whatever BaseDTO's table supplies. There is no ImageUrl among them, in
// contrast to ProjectImage, which otherwise repeats these four.
const RecordTable<AddProjectImageViewModel>& AddProjectImageViewModel::JsonFields() {
    using R = AddProjectImageViewModel;
    // A function-local static is built on the first call, and the language makes that happen once
    // even when threads arrive together. The auto takes the chain's result by value, so the table
    // is an object of its own and does not refer to the temporaries that built it.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("CustomerRoomId", &R::CustomerRoomId)
                                  .Add("Title", &R::Title)
                                  .Add("Notes", &R::Notes);
    // The reference stays valid after the call because the table is static; callers share that one
    // table and cannot change it through the const.
    return table;
}

const RecordTable<AddQuickProject>& AddQuickProject::JsonFields() {
    using R = AddQuickProject;
    // The compiler checks each member pointer but not the text beside it. Renaming a member forces
    // an edit here, while a mistyped key still compiles and changes the JSON name.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("CustomerName", &R::CustomerName)
                                  .Add("CustomerPhone", &R::CustomerPhone)
                                  .Add("CustomerMail", &R::CustomerMail)
                                  .Add("ProjectName", &R::ProjectName)
                                  .Add("Address", &R::Address);
    return table;
}

const RecordTable<CopyRoomViewModel>& CopyRoomViewModel::JsonFields() {
    using R = CopyRoomViewModel;
    // "description" starts in lower case, unlike "ProjectId" and "RoomId". JSON names are distinct
    // by case, so tidying it to "Description" would make it a different key.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("RoomId", &R::RoomId)
                                  .Add("description", &R::description);
    return table;
}

const RecordTable<ForgotPasswordDTO>& ForgotPasswordDTO::JsonFields() {
    // Without BaseDTO's part, the mapping would consist of "Email" alone.
    static const auto table =
        RecordTable<ForgotPasswordDTO>::DerivedFrom<BaseDTO>().Add("Email", &ForgotPasswordDTO::Email);
    return table;
}

// Works on the const record and returns new text, so the record is unchanged and later edits to it
// do not reach text already produced.
std::string CustomerQel::ToJSON() const { return platform::json::ToText(*this); }

const RecordTable<CustomerQel>& CustomerQel::JsonFields() {
    using R = CustomerQel;
    // Starts from an empty table, not from BaseDTO's, so even "Id" has to be listed. The tables
    // derived from a base in this file leave "Id" out of their own additions.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("FirstName", &R::FirstName)
                                  .Add("LastName", &R::LastName)
                                  .Add("ERPCode", &R::ERPCode)
                                  .Add("Email", &R::Email)
                                  .Add("Phone", &R::Phone)
                                  .Add("PhoneMobile", &R::PhoneMobile)
                                  .Add("Notes", &R::Notes)
                                  .Add("Lang", &R::Lang)
                                  .Add("LoyaltyCardId", &R::LoyaltyCardId);
    return table;
}

const RecordTable<CustomerShort>& CustomerShort::JsonFields() {
    using R = CustomerShort;
    // Shares seven keys with CustomerQel. It lacks "ERPCode", "Notes" and "Lang", and has
    // "Corporate" and "FullName" instead, so JSON made for one record fills the other only in
    // part.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("FirstName", &R::FirstName)
                                  .Add("LastName", &R::LastName)
                                  .Add("Corporate", &R::Corporate)
                                  .Add("Email", &R::Email)
                                  .Add("Phone", &R::Phone)
                                  .Add("PhoneMobile", &R::PhoneMobile)
                                  .Add("LoyaltyCardId", &R::LoyaltyCardId)
                                  .Add("FullName", &R::FullName);
    return table;
}

const RecordTable<Store>& Store::JsonFields() {
    // "Title", "Name" and "FullName" are three independent keys; the table does not derive one
    // from another.
    static const auto table = RecordTable<Store>()
                                  .Add("Id", &Store::Id)
                                  .Add("Title", &Store::Title)
                                  .Add("Name", &Store::Name)
                                  .Add("FullName", &Store::FullName);
    return table;
}

const RecordTable<ProjectSummary>& ProjectSummary::JsonFields() {
    using R = ProjectSummary;
    // Lists all twenty keys directly, with no base table behind it. Eleven of them, from
    // "CreateDate" to "CustomerMail" but without "CustomerId" and "SalesRepId", are the ones
    // ProjectSummaryDTO adds too, so a change to one of those names belongs in both tables.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("ProjectCode", &R::ProjectCode)
                                  .Add("ProjectName", &R::ProjectName)
                                  .Add("ProjectStatusId", &R::ProjectStatusId)
                                  .Add("StoreId", &R::StoreId)
                                  .Add("ProjectDescription", &R::ProjectDescription)
                                  .Add("CustomerAddressId", &R::CustomerAddressId)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("SalesRepId", &R::SalesRepId)
                                  .Add("ObjState", &R::ObjState)
                                  .Add("ProjectOwner", &R::ProjectOwner)
                                  .Add("ProjectOwnerType", &R::ProjectOwnerType)
                                  .Add("CustomerName", &R::CustomerName)
                                  .Add("CustomerPhone", &R::CustomerPhone)
                                  .Add("CustomerMail", &R::CustomerMail);
    return table;
}

const RecordTable<ProjectSummaryDTO>& ProjectSummaryDTO::JsonFields() {
    using R = ProjectSummaryDTO;
    // The base here is ProjectDTO, not BaseDTO as in the request records above. Only the eleven
    // additions are listed; a key such as "ProjectName" is mapped for this record only if
    // ProjectDTO's table has it, so edits to that table also change this one.
    static const auto table = RecordTable<R>::DerivedFrom<ZAV::Data::ProjectDTO>()
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ObjState", &R::ObjState)
                                  .Add("ProjectOwner", &R::ProjectOwner)
                                  .Add("ProjectOwnerType", &R::ProjectOwnerType)
                                  .Add("CustomerName", &R::CustomerName)
                                  .Add("CustomerPhone", &R::CustomerPhone)
                                  .Add("CustomerMail", &R::CustomerMail);
    return table;
}

const RecordTable<ProjectImage>& ProjectImage::JsonFields() {
    using R = ProjectImage;
    // "ImageUrl" maps the member that ImageUrlExtension looks for by name. Renaming the member
    // would stop the record from meeting IImageUrl, even if the JSON key were kept.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("ProjectId", &R::ProjectId)
                                  .Add("CustomerRoomId", &R::CustomerRoomId)
                                  .Add("Title", &R::Title)
                                  .Add("ImageUrl", &R::ImageUrl)
                                  .Add("Notes", &R::Notes)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp);
    return table;
}

const RecordTable<RoomDesignImage>& RoomDesignImage::JsonFields() {
    using R = RoomDesignImage;
    // The keys are spelled "PozitionX", "PozitionY" and "PozitionZ", with a "z"; correcting the
    // text alone would alter the JSON names. Position and rotation are six flat keys rather than
    // two nested objects. The last seven keys, "CreateDate" to "ModifierIp", match the end of
    // ProjectImage's table, but the owner is given by "RoomDesignId" instead of "ProjectId" and
    // "CustomerRoomId".
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("RoomDesignId", &R::RoomDesignId)
                                  .Add("Title", &R::Title)
                                  .Add("Notes", &R::Notes)
                                  .Add("PozitionX", &R::PozitionX)
                                  .Add("PozitionY", &R::PozitionY)
                                  .Add("PozitionZ", &R::PozitionZ)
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
                                  .Add("ModifierIp", &R::ModifierIp);
    return table;
}

}  // namespace Assets::HOQIntegration::DataModel
