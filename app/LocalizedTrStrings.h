/*
 * Holds the role names as constants and turns a role into one of them. The three enum overloads
 * cast to std::int32_t and share a single switch, so the numeric values of the employee enums must
 * stay in step with its codes and must not overlap in meaning: whichever enum it comes from, 101
 * shows "Mağaza Yöneticisi".
 */
#pragma once
// The Turkish display names of the employee roles.
#include <cstdint>
#include <string>

#include "backend/records/PeopleRecords.h"

namespace ZAV::Data {

class LocalizedTrStrings {
public:
    static constexpr const char* Admin = "Admin";
    static constexpr const char* FieldLeader = "Saha Planlama";
    static constexpr const char* HeadOfficeEmployee = "Merkez Şube Çalışanı";
    static constexpr const char* CallCenter = "Çağrı Merkezi";
    static constexpr const char* StoreSupervisor = "Mağaza Yöneticisi";
    static constexpr const char* StoreClerk = "Mağaza Çalışanı";
    static constexpr const char* Fitter = "Montajcı";
    static constexpr const char* Measurer = "Ölçücü";
    static constexpr const char* Unidentfied = "Tanımlanamadı";

    static std::string ToLocalString(std::int32_t roleCode);
    static std::string ToLocalString(EmployeeType type) { return ToLocalString(static_cast<std::int32_t>(type)); }
    static std::string ToLocalString(StoreEmployeeType type) { return ToLocalString(static_cast<std::int32_t>(type)); }
    static std::string ToLocalString(FieldEmployeeType type) { return ToLocalString(static_cast<std::int32_t>(type)); }
};

}  // namespace ZAV::Data
