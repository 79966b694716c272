#pragma once
// The base of the backend's request records and of the records that keep a position
// as whole thousandths.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/RecordJson.h"
#include "platform/math/Math.h"

// Gives a record class the writer of its own field table, so that a virtual ToJSON
// called through a base writes the record's dynamic type.
#define ZAV_RECORD_WRITER(Type)                                                       \
protected:                                                                            \
    std::string WriteJson(::platform::json::WriteMode mode) const override {          \
        return ::platform::json::ToText<Type>(*this, mode);                           \
    }                                                                                 \
                                                                                      \
public:

namespace ZAV::Data {

class BaseDTO {
public:
    // Every request body carries it; a reply may set it false on a nested record.
    bool RespondJson = true;

    BaseDTO() = default;
    BaseDTO(const BaseDTO&) = default;
    BaseDTO& operator=(const BaseDTO&) = default;
    virtual ~BaseDTO() = default;

    // Sets RespondJson and writes the record as compact JSON: absent members and
    // members at their type's default left out, reference loops skipped.
    virtual std::string ToJSON();

    static const platform::json::RecordTable<BaseDTO>& JsonFields();

protected:
    virtual std::string WriteJson(platform::json::WriteMode mode) const = 0;
};

// Scale of every stored position, angle and scale.
inline constexpr float precision = 1000.0f;

// value × 1000 rounded to the nearest whole, halves away from zero (1.2345 -> 1235,
// 2.0625 -> 2063; see Thousandths.h for angles). Values beyond the 32-bit range are held
// at its ends; NaN gives 0.
std::int32_t ToThousandths(float value);
// The stored thousandths back in single precision (1234 -> 1.234).
float FromThousandths(std::int32_t thousandths);

class BasePositionDTO : public BaseDTO {
public:
    // Backend product id of the product the record stands for; 0 for a wall.
    std::int32_t ProductId = 0;
    // Thousandths: scene units for a placed product, metres (so millimetres) for a wall corner.
    std::int32_t PositionX = 0;
    std::int32_t PositionY = 0;
    std::int32_t PositionZ = 0;
    // The scene object the design loader built from this record; never in JSON.
    platform::Ref<platform::GameObject> SceneInstance;

    virtual void MapPosition(platform::Vector3 position);
    virtual platform::Vector3 PositionToVector() const;

    static const platform::json::RecordTable<BasePositionDTO>& JsonFields();
};

}  // namespace ZAV::Data
