#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <optional>
#include <string>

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

// The two code bytes in lower-case hex ("b0a1").
std::string CodeHex(const unsigned char* code);

// The code as the viewer decodes it for its cell, in UTF-8 (the bytes before a zero byte, as
// GB18030: "" for a first byte 0); none when the bytes do not decode.
std::optional<std::string> CodeTextUtf8(const unsigned char* code);

// "qins" or "qinl".
const char* KindKey(std::int32_t kind);

} // namespace qins
