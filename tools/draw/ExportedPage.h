#pragma once

#include "sample/PageStore.h"

#include <cstdint>

namespace qins {

// The point's coordinates as the file holds them (file units, y down): the reader keeps x / 10
// and -y / 10 as floats, which give the 16-bit integers back exactly.
inline std::int32_t FileUnits(float pageUnits) {
    const double units = static_cast<double>(pageUnits) * 10.0;
    return static_cast<std::int32_t>(units + (units < 0 ? -0.5 : 0.5));
}
inline std::int32_t FileX(const InkPoint& point) {
    return FileUnits(point.x);
}
inline std::int32_t FileY(const InkPoint& point) {
    return -FileUnits(point.y);
}

} // namespace qins
