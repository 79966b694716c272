/*
 * Maps a numeric role code to its Turkish display name; a code without a case, such as 3, gives
 * the Unidentfied text rather than failing.
 */
#include "app/LocalizedTrStrings.h"

namespace ZAV::Data {

std::string LocalizedTrStrings::ToLocalString(std::int32_t roleCode) {
    switch (roleCode) {
    case 1: return Admin;
    case 2: return FieldLeader;
    case 10: return HeadOfficeEmployee;
    case 11: return CallCenter;
    case 101: return StoreSupervisor;
    case 102: return StoreClerk;
    case 201: return Fitter;
    case 202: return Measurer;
    default: return Unidentfied;
    }
}

}  // namespace ZAV::Data
