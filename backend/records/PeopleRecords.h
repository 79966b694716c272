#pragma once
// Customers and their addresses, the store's employees with their roles, stores, and
// the account of the self sign-up.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/RecordBase.h"
#include "backend/records/RoomRecords.h"
#include "platform/data/DateTime.h"

namespace ZAV::Data {

class Project;

// Role codes.
enum class EmployeeType : std::int32_t {
    Admin = 1,
    FieldLeader = 2,
    HeadOfficeEmployee = 10,
    CallCenter = 11,
    StoreSupervisor = 101,
    StoreClerk = 102,
    Fitter = 201,
    Measurer = 202,
};

enum class HeadOfficeEmployeeType : std::int32_t {
    Admin = 1,
    HeadOfficeEmployee = 10,
    CallCenter = 11,
};

enum class FieldEmployeeType : std::int32_t {
    FieldLeader = 2,
    Fitter = 201,
    Measurer = 202,
};

enum class StoreEmployeeType : std::int32_t {
    StoreSupervisor = 101,
    StoreClerk = 102,
};

class Customer : public BaseDTO {
    ZAV_RECORD_WRITER(Customer)
public:
    // A text id.
    std::optional<std::string> Id;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    bool Corporate = false;
    std::optional<std::string> CustomerCode;
    std::optional<std::string> Email;
    std::optional<std::string> Phone;
    std::optional<std::string> PhoneMobile;
    std::optional<std::string> Notes;
    std::optional<std::string> Lang;

    static const platform::json::RecordTable<Customer>& JsonFields();
};

// The body that adds an address to a customer.
class CustomerAddress : public BaseDTO {
    ZAV_RECORD_WRITER(CustomerAddress)
public:
    std::int32_t Id = 0;
    std::optional<std::string> CustomerId;
    std::optional<std::string> AddressTitle;
    std::optional<std::string> Address1;
    std::optional<std::string> Address2;
    std::int32_t CityId = 0;
    std::int32_t CityCountyId = 0;
    std::optional<std::int32_t> DistrictId;
    std::optional<std::string> Phone;
    // The address form puts the customer's e-mail address here.
    std::optional<std::string> Notes;

    static const platform::json::RecordTable<CustomerAddress>& JsonFields();
};

class CustomerAddressDTO : public BaseDTO {
    ZAV_RECORD_WRITER(CustomerAddressDTO)
public:
    std::int32_t Id = 0;
    // A number here, where the other customer records hold text.
    std::int32_t CustomerId = 0;
    std::optional<std::string> AddressTitle;
    std::optional<std::string> Address1;
    std::optional<std::string> Address2;
    std::optional<std::string> Email;
    std::int32_t CityId = 0;
    std::int32_t CityCountyId = 0;
    std::optional<std::string> Phone;
    std::optional<std::string> Notes;
    std::optional<std::int32_t> DistrictId;
    // A set by identity in the backend's model; entries read from a reply are distinct,
    // so a list keeps them in their order.
    std::optional<std::vector<CustomerRoomDTO>> CustomerRooms = std::vector<CustomerRoomDTO>();

    static const platform::json::RecordTable<CustomerAddressDTO>& JsonFields();
};

// A customer view record.
class CustomerDTO : public BaseDTO {
    ZAV_RECORD_WRITER(CustomerDTO)
public:
    std::int32_t Id = 0;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    bool Corporate = false;
    std::optional<std::int32_t> ErpCustomerId;
    std::optional<std::string> CustomerCode;
    std::optional<std::string> Email;
    std::optional<std::string> Phone;
    std::optional<std::string> PhoneMobile;
    std::optional<std::string> Notes;

    // "{first} {last}"; an absent name is an empty part, so the blank is always there.
    std::string FullName() const;

    static const platform::json::RecordTable<CustomerDTO>& JsonFields();
};

// A staff member as the backend nests it in a project; carried only.
struct Employee {
    std::optional<std::string> Id;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    std::optional<std::string> Email;
    std::optional<std::string> Phone;
    std::optional<std::string> PhoneMobile;
    bool IsActive = false;
    std::optional<platform::DateTime> InactivateDate;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    std::optional<std::int32_t> StoreId;
    // Shared with the projects that name this employee, as the backend's graph is.
    std::optional<std::vector<std::shared_ptr<Project>>> Projects;

    static const platform::json::RecordTable<Employee>& JsonFields();
};

struct StoreDTO {
    std::int32_t Id = 0;
    std::optional<std::string> StoreName;
    bool IsActive = false;
    std::optional<std::string> ShortDescription;
    std::optional<std::string> FullDescription;
    std::optional<std::string> Address;
    std::optional<std::string> Phone;
    std::optional<std::string> Fax;
    std::optional<std::string> Email;
    std::int32_t CityId = 0;
    std::int32_t BrandId = 0;
    std::optional<std::string> BrandName;
    std::optional<std::string> BrandLogoUrl;
    bool HasAppointmentSystem = false;
    bool IsCrmExposed = false;
    // Prices may be shown to the store's employees.
    bool IsPricesVisible = false;

    static const platform::json::RecordTable<StoreDTO>& JsonFields();
};

// A staff member of a store with role and store.
class EmployeeDTO {
public:
    std::int32_t Id = 0;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    // As the backend gives it, not computed.
    std::optional<std::string> FullName;
    std::optional<std::string> Email;
    std::optional<std::string> Phone;
    std::optional<std::string> PhoneMobile;
    std::optional<std::string> ImageUrl;
    bool IsActive = false;
    std::optional<platform::DateTime> InactivateDate;
    Data::EmployeeType EmployeeType{};
    std::int32_t StoreId = 0;
    std::shared_ptr<StoreDTO> Store;
    platform::DateTime CreateDate;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> CatalogUrl;

    // Head-office roles always; others as their store says, and not without a store. The
    // first answer is kept: a later change of role or store does not change it.
    bool IsPricesVisible() const;
    bool IsHeadOfficeEmployee() const;
    bool IsStoreEmployee() const;
    bool IsFieldEmployee() const;
    // The store's brand logo; "/images/logo_keswa.png" without a store.
    std::optional<std::string> GetBrandLogoUrl() const;

    static const platform::json::RecordTable<EmployeeDTO>& JsonFields();

private:
    mutable std::optional<bool> isPricesVisible_;
};

class FieldEmployeeDTO : public EmployeeDTO {
public:
    Data::FieldEmployeeType FieldEmployeeType{};

    static const platform::json::RecordTable<FieldEmployeeDTO>& JsonFields();
};

class StoreEmployeeDTO : public EmployeeDTO {
public:
    Data::StoreEmployeeType StoreEmployeeType{};
    std::optional<std::string> StoreName;
    // Take the place of the base members in JSON; EmployeeDTO's operations read the base ones.
    std::int32_t StoreId = 0;
    std::shared_ptr<StoreDTO> Store;

    static const platform::json::RecordTable<StoreEmployeeDTO>& JsonFields();
};

// The account of the self sign-up, sent as form fields, never as JSON.
struct User {
    std::optional<std::string> name;
    std::optional<std::string> surname;
    // Also the user name.
    std::optional<std::string> email;
    // Held only until the sign-up request is built.
    std::optional<std::string> password;
    std::optional<std::string> token;
    std::optional<std::string> Lang;
    std::int32_t CityId = 0;
};

// An account record no part of the system uses; its members are its own.
class PelunarUser {
private:
    std::optional<std::string> Id;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    std::optional<std::string> Lang;
    std::optional<std::string> Email;
    std::optional<std::string> PasswordHash;
    std::optional<std::string> PhoneNumber;
};

}  // namespace ZAV::Data
