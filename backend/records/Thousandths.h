#pragma once
// Stored angles and the range check of stored thousandths, beside ToThousandths.
#include <cstdint>

namespace ZAV::Data {

// An Euler angle in [0, 360) as thousandths of a degree, rounded; 359.9996 gives 0.
std::int32_t AngleToThousandths(float degrees);
// Whether value × 1000, rounded, is a 32-bit integer (false for NaN and infinities).
bool FitsThousandths(double value);

}  // namespace ZAV::Data
