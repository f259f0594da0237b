#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qins {

// Drops the fraction, rounding toward zero, as every real-to-integer conversion of the display
// does. Values beyond the 32-bit range saturate instead of overflowing (a far zoom or a page
// with no ink reaches them); NaN, which no sound page produces, gives 0.
inline std::int32_t TruncToInt32(double value) {
    // Truncation stays in range strictly between these two; NaN fails both tests.
    if (value > -2147483649.0 && value < 2147483648.0)
        return static_cast<std::int32_t>(value);
    if (std::isnan(value))
        return 0;
    return value < 0 ? std::numeric_limits<std::int32_t>::min()
                     : std::numeric_limits<std::int32_t>::max();
}

inline std::int32_t ClampToInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace qins
