/*
 * Binds JSON key names to the members of the customer, address, employee and store records, and
 * answers questions about a staff member from role and store. Each JsonFields() builds its table
 * on the first call and returns a reference to that same table afterwards, so no table depends on
 * the order in which source files are initialised. Records that extend another start from its
 * table and add their own entries. The role tests read only EmployeeType, the logo needs only
 * Store, and the price answer may need both, so a record has to be filled before it is asked.
 */
#include "backend/records/PeopleRecords.h"

#include "backend/records/ProjectRecords.h"

namespace ZAV::Data {

using platform::json::RecordTable;

// Keys are written as text, apart from the member names: renaming a member leaves the JSON as it
// is, while a new member stays unknown to the table until it gets its own Add. Id is text here but
// a number in CustomerDTO.
const RecordTable<Customer>& Customer::JsonFields() {
    using R = Customer;
    // Held by value, as auto drops a reference that the last Add might return; the reference
    // handed to callers therefore points to the static and not to a temporary.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("FirstName", &R::FirstName)
                                  .Add("LastName", &R::LastName)
                                  .Add("Corporate", &R::Corporate)
                                  .Add("CustomerCode", &R::CustomerCode)
                                  .Add("Email", &R::Email)
                                  .Add("Phone", &R::Phone)
                                  .Add("PhoneMobile", &R::PhoneMobile)
                                  .Add("Notes", &R::Notes)
                                  .Add("Lang", &R::Lang);
    return table;
}

// CityId and CityCountyId are plain numbers starting at 0, so an unset city looks the same as code
// 0; DistrictId is optional and can be told apart from 0.
const RecordTable<CustomerAddress>& CustomerAddress::JsonFields() {
    using R = CustomerAddress;
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("AddressTitle", &R::AddressTitle)
                                  .Add("Address1", &R::Address1)
                                  .Add("Address2", &R::Address2)
                                  .Add("CityId", &R::CityId)
                                  .Add("CityCountyId", &R::CityCountyId)
                                  .Add("DistrictId", &R::DistrictId)
                                  .Add("Phone", &R::Phone)
                                  .Add("Notes", &R::Notes);
    return table;
}

// CustomerRooms starts as an empty list and not as an absent one, so a new record holds a value
// here even before a room is added.
const RecordTable<CustomerAddressDTO>& CustomerAddressDTO::JsonFields() {
    using R = CustomerAddressDTO;
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("AddressTitle", &R::AddressTitle)
                                  .Add("Address1", &R::Address1)
                                  .Add("Address2", &R::Address2)
                                  .Add("Email", &R::Email)
                                  .Add("CityId", &R::CityId)
                                  .Add("CityCountyId", &R::CityCountyId)
                                  .Add("Phone", &R::Phone)
                                  .Add("Notes", &R::Notes)
                                  .Add("DistrictId", &R::DistrictId)
                                  .Add("CustomerRooms", &R::CustomerRooms);
    return table;
}

// With first name "Ada" and no last name the result is "Ada " with its trailing blank; with
// neither it is " ". The result is therefore never an empty string, and testing it for emptiness
// does not detect a customer without a name.
std::string CustomerDTO::FullName() const { return FirstName.value_or("") + " " + LastName.value_or(""); }

const RecordTable<CustomerDTO>& CustomerDTO::JsonFields() {
    using R = CustomerDTO;
    // FullName is the one entry that names a method; its value is put together from FirstName and
    // LastName, and the record has no field behind it.
    static const auto table = RecordTable<R>::DerivedFrom<BaseDTO>()
                                  .Add("Id", &R::Id)
                                  .Add("FirstName", &R::FirstName)
                                  .Add("LastName", &R::LastName)
                                  .Add("Corporate", &R::Corporate)
                                  .Add("ErpCustomerId", &R::ErpCustomerId)
                                  .Add("CustomerCode", &R::CustomerCode)
                                  .Add("Email", &R::Email)
                                  .Add("Phone", &R::Phone)
                                  .Add("PhoneMobile", &R::PhoneMobile)
                                  .Add("Notes", &R::Notes)
                                  .Add("FullName", &R::FullName);
    return table;
}

// Employee has no base record, so its table starts empty. Projects holds pointers to Project,
// which PeopleRecords.h only declares ahead.
const RecordTable<Employee>& Employee::JsonFields() {
    using R = Employee;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("FirstName", &R::FirstName)
                                  .Add("LastName", &R::LastName)
                                  .Add("Email", &R::Email)
                                  .Add("Phone", &R::Phone)
                                  .Add("PhoneMobile", &R::PhoneMobile)
                                  .Add("IsActive", &R::IsActive)
                                  .Add("InactivateDate", &R::InactivateDate)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .Add("StoreId", &R::StoreId)
                                  .Add("Projects", &R::Projects);
    return table;
}

// IsPricesVisible and BrandLogoUrl are plain stored values here; EmployeeDTO reads them through
// its Store pointer to give its own answers.
const RecordTable<StoreDTO>& StoreDTO::JsonFields() {
    using R = StoreDTO;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("StoreName", &R::StoreName)
                                  .Add("IsActive", &R::IsActive)
                                  .Add("ShortDescription", &R::ShortDescription)
                                  .Add("FullDescription", &R::FullDescription)
                                  .Add("Address", &R::Address)
                                  .Add("Phone", &R::Phone)
                                  .Add("Fax", &R::Fax)
                                  .Add("Email", &R::Email)
                                  .Add("CityId", &R::CityId)
                                  .Add("BrandId", &R::BrandId)
                                  .Add("BrandName", &R::BrandName)
                                  .Add("BrandLogoUrl", &R::BrandLogoUrl)
                                  .Add("HasAppointmentSystem", &R::HasAppointmentSystem)
                                  .Add("IsCrmExposed", &R::IsCrmExposed)
                                  .Add("IsPricesVisible", &R::IsPricesVisible);
    return table;
}

// Fill role and store before the first call. A StoreClerk asked while Store is null gets false,
// and still gets false after a store with visible prices is set. Copying the record copies the
// kept answer too.
bool EmployeeDTO::IsPricesVisible() const {
    // The role is tested first, so a head-office record needs no store. The null test must stay
    // ahead of the member read, which would otherwise dereference an empty pointer.
    if (!isPricesVisible_) isPricesVisible_ = IsHeadOfficeEmployee() || (Store && Store->IsPricesVisible);
    return *isPricesVisible_;
}

// Codes 1, 10 and 11 qualify. A true result here settles IsPricesVisible() without a look at the
// store.
bool EmployeeDTO::IsHeadOfficeEmployee() const {
    // The Data:: prefix is needed: inside the class, EmployeeType alone names the member and hides
    // the enum.
    return EmployeeType == Data::EmployeeType::Admin || EmployeeType == Data::EmployeeType::HeadOfficeEmployee ||
           EmployeeType == Data::EmployeeType::CallCenter;
}

// Codes 101 and 102 qualify; these roles depend on the store's own flag for price visibility.
bool EmployeeDTO::IsStoreEmployee() const {
    return EmployeeType == Data::EmployeeType::StoreSupervisor || EmployeeType == Data::EmployeeType::StoreClerk;
}

// Codes 2, 201 and 202 qualify, so a plain range from 201 up would lose FieldLeader. The three
// role tests together cover the eight enumerators without overlap; a record whose role was never
// set holds 0 and fails all three, and a new role must be placed in one of them.
bool EmployeeDTO::IsFieldEmployee() const {
    return EmployeeType == Data::EmployeeType::FieldLeader || EmployeeType == Data::EmployeeType::Fitter ||
           EmployeeType == Data::EmployeeType::Measurer;
}

// The fixed path stands in for a missing store only. A store without a logo gives an empty
// optional, so callers still have to check the result.
std::optional<std::string> EmployeeDTO::GetBrandLogoUrl() const {
    if (!Store) return "/images/logo_keswa.png";
    return Store->BrandLogoUrl;
}

// IsPricesVisible is bound to the method and not to the private member that keeps its answer, so
// reading the value through this entry settles the answer just as a direct call does. FullName,
// unlike in CustomerDTO, is a stored field.
const RecordTable<EmployeeDTO>& EmployeeDTO::JsonFields() {
    using R = EmployeeDTO;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("FirstName", &R::FirstName)
                                  .Add("LastName", &R::LastName)
                                  .Add("FullName", &R::FullName)
                                  .Add("Email", &R::Email)
                                  .Add("Phone", &R::Phone)
                                  .Add("PhoneMobile", &R::PhoneMobile)
                                  .Add("ImageUrl", &R::ImageUrl)
                                  .Add("IsActive", &R::IsActive)
                                  .Add("InactivateDate", &R::InactivateDate)
                                  .Add("EmployeeType", &R::EmployeeType)
                                  .Add("StoreId", &R::StoreId)
                                  .Add("Store", &R::Store)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("CatalogUrl", &R::CatalogUrl)
                                  .Add("IsPricesVisible", &R::IsPricesVisible);
    return table;
}

// FieldEmployeeType is separate from the inherited EmployeeType. Setting only the former to Fitter
// leaves the latter at 0, and IsFieldEmployee() then returns false.
const RecordTable<FieldEmployeeDTO>& FieldEmployeeDTO::JsonFields() {
    static const auto table = RecordTable<FieldEmployeeDTO>::DerivedFrom<EmployeeDTO>().Add(
        "FieldEmployeeType", &FieldEmployeeDTO::FieldEmployeeType);
    return table;
}

// R::StoreId and R::Store name this class's own members, which hide the inherited ones. The
// inherited EmployeeType, not StoreEmployeeType, decides IsStoreEmployee().
const RecordTable<StoreEmployeeDTO>& StoreEmployeeDTO::JsonFields() {
    using R = StoreEmployeeDTO;
    static const auto table = RecordTable<R>::DerivedFrom<EmployeeDTO>()
                                  .Add("StoreEmployeeType", &R::StoreEmployeeType)
                                  .Add("StoreName", &R::StoreName)
                                  .Add("StoreId", &R::StoreId)
                                  .Add("Store", &R::Store);
    return table;
}

}  // namespace ZAV::Data
