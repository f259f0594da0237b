#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <optional>

namespace qins {

// A rectangle in device units, Right and Bottom excluded.
struct DeviceRect {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;

    std::int64_t Width() const { return std::int64_t{Right} - Left; }
    std::int64_t Height() const { return std::int64_t{Bottom} - Top; }
    bool operator==(const DeviceRect&) const = default;
};

// The box round what the drawing pass drew for the page held at the current ViewScale, in
// device units: the ink (and with it the boxes of the characters that have ink) and the code
// cells (a cell as tall as its font and, since nothing measures text here, a font height wide
// for each code byte). Nothing while the pass draws nothing. Run after the pass: it takes the
// origin and the label cells that the pass left in the store, and walks the points once.
std::optional<DeviceRect> DrawingBounds(const PageStore& store);

} // namespace qins
