#pragma once

#include "sample/PageStore.h"

#include <cstddef>
#include <cstdint>

namespace qins {

// Turns count points as the file stores them (little-endian 16-bit x, then y) into page units:
// x / 10 and -y / 10, the nearest floats. raw may lie in the memory of points itself, from
// points + count / 2 on (the back half of the slots), as the reader places a stroke's bytes:
// each point is written only over raw points that have already been converted.
void WidenPoints(const unsigned char* raw, InkPoint* points, std::size_t count);

// The same from count points already decoded to 16-bit values (x, y, x, y, ...).
void WidenPoints(const std::int16_t* values, InkPoint* points, std::size_t count);

// Decodes count points as the file stores them into 16-bit values, x then y. raw may be the
// memory of values itself.
void StorePoints(const unsigned char* raw, std::int16_t* values, std::size_t count);

// The extent of no point: every real extent is smaller, and taking it in changes nothing.
inline constexpr StrokeExtent NoExtent{INT16_MAX, INT16_MIN, INT16_MAX, INT16_MIN};

// The smallest and largest x and y of count points as the file stores them (NoExtent for none).
StrokeExtent ExtentOfPoints(const unsigned char* raw, std::size_t count);

} // namespace qins
