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

// The box round everything the drawing pass draws for the page held at the current ViewScale,
// in device units: the ink, the character boxes and the code cells (a cell as tall as its font
// and, since the pass does not measure text, a font height wide for each code byte). Nothing
// while the pass draws nothing. Runs the pass, which sets DrawOrigin as drawing does.
std::optional<DeviceRect> DrawingBounds(PageStore& store);

} // namespace qins
