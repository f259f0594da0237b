#pragma once

#include "display/DrawingBounds.h"
#include "display/Zoom.h"

#include <cstdint>
#include <optional>

namespace qins {

// How the window fits the drawing: whole, or its width alone.
enum class FitMode { Page, Width };

// The scale at which the drawing, which covers `drawing` at `scale`, fits a view of the size
// with a small margin on each side: the drawing grows with the scale about the draw origin, so
// its size follows the scale. Within the zoom's limits: not below ZoomOutStop; a scale whose
// extents would leave 32 bits, or a drawing of no size, keeps the scale.
double FitScale(double scale, const DeviceRect& drawing, std::int32_t viewWidth,
                std::int32_t viewHeight, FitMode mode);

// The range the scroll bars cover, in device units, for a view of the size: the extents, and
// also any part of the drawing left of or above the device origin or beyond the extents, so
// that every part of the drawing can be reached. Min is at most 0; Max is at least Min.
struct ScrollRange {
    std::int32_t MinX;
    std::int32_t MaxX;
    std::int32_t MinY;
    std::int32_t MaxY;
    bool operator==(const ScrollRange&) const = default;
};
ScrollRange ScrollRangeOf(ScrollSizes extents, const std::optional<DeviceRect>& drawing,
                          std::int32_t viewWidth, std::int32_t viewHeight);

// The range after a fit: the drawing and the fit's margin round it alone, not the sheet of
// the extents, so that a drawing that fits the view needs no scroll bar (Min equals Max).
ScrollRange FittedRangeOf(const DeviceRect& drawing, std::int32_t viewWidth,
                          std::int32_t viewHeight);

// Where a device coordinate of the drawing lands after the scale changes from `from` to `to`:
// the drawing grows about the draw origin, so a point keeps its page position.
double ZoomedCoordinate(double device, std::int32_t origin, double from, double to);

} // namespace qins
