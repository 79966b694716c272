#include "backend/records/RecordBase.h"

#include <cmath>
#include <limits>

namespace ZAV::Data {

using platform::json::RecordTable;

std::string BaseDTO::ToJSON() {
    RespondJson = true;
    return WriteJson(platform::json::WriteMode::Compact);
}

const RecordTable<BaseDTO>& BaseDTO::JsonFields() {
    static const auto table = RecordTable<BaseDTO>().Add("RespondJson", &BaseDTO::RespondJson);
    return table;
}

std::int32_t ToThousandths(float value) {
    // The product stays in single precision: 1.2345f * 1000 is 1234.5f, which truncates to
    // 1234; widening first would change which values land on the next thousandth.
    const float scaled = value * precision;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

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
