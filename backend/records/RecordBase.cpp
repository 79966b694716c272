/*
 * Converts between scene floats and the whole thousandths kept in records, and gives the record
 * bases their field tables and default JSON writer. Floats enter through ToThousandths or
 * AngleToThousandths, are held as 32-bit integers and come back through FromThousandths, so a
 * round trip keeps three decimals at best. BaseDTO::ToJSON leaves the writing to the derived
 * record's virtual WriteJson.
 */
#include "backend/records/RecordBase.h"
#include "backend/records/Thousandths.h"

#include <cmath>
#include <limits>

namespace ZAV::Data {

using platform::json::RecordTable;

std::string BaseDTO::ToJSON() {
    // true differs from a bool's default of false, so the compact write keeps the member; false
    // would be left out.
    RespondJson = true;
    return WriteJson(platform::json::WriteMode::Compact);
}

const RecordTable<BaseDTO>& BaseDTO::JsonFields() {
    static const auto table = RecordTable<BaseDTO>().Add("RespondJson", &BaseDTO::RespondJson);
    return table;
}

std::int32_t ToThousandths(float value) {
    // Rounded, not truncated: a stored 1.16 reads back as 1.15999997f, which truncation
    // would store as 1159 and so drift the product at every save.
    if (std::isnan(value)) return 0;
    // Widened to double first, so the product is not cut to float's 24 bits before it is rounded.
    const double scaled = std::round(static_cast<double>(value) * static_cast<double>(precision));
    // Clamped before the cast, because casting a double outside the 32-bit range is undefined.
    if (scaled >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

std::int32_t AngleToThousandths(float degrees) {
    // An angle just below a full turn rounds to 360.000, which is stored as 0.
    const std::int32_t stored = ToThousandths(degrees);
    // Just the exact value 360000 is folded: -90 degrees stays -90000, so callers must pass angles
    // already within one turn.
    return stored == 360000 ? 0 : stored;
}

// Answers false where ToThousandths would clamp: 2147483.647 still fits, 2147483.648 does not.
bool FitsThousandths(double value) {
    if (!std::isfinite(value)) return false;
    const double scaled = std::round(value * static_cast<double>(precision));
    return scaled <= 2147483647.0 && scaled >= -2147483648.0;
}

// Above 16777216 the cast to float can no longer hold every integer, so the last digits may shift.
float FromThousandths(std::int32_t thousandths) { return static_cast<float>(thousandths) / precision; }

void BasePositionDTO::MapPosition(platform::Vector3 position) {
    PositionX = ToThousandths(position.x);
    PositionY = ToThousandths(position.y);
    PositionZ = ToThousandths(position.z);
}

platform::Vector3 BasePositionDTO::PositionToVector() const {
    return {FromThousandths(PositionX), FromThousandths(PositionY), FromThousandths(PositionZ)};
}

const RecordTable<BasePositionDTO>& BasePositionDTO::JsonFields() {
    static const auto table = RecordTable<BasePositionDTO>::DerivedFrom<BaseDTO>()
                                  .Add("ProductId", &BasePositionDTO::ProductId)
                                  .Add("PositionX", &BasePositionDTO::PositionX)
                                  .Add("PositionY", &BasePositionDTO::PositionY)
                                  .Add("PositionZ", &BasePositionDTO::PositionZ)
                                  .NeverSerialised("SceneInstance");
    return table;
}

}  // namespace ZAV::Data
