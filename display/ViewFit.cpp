/*
 * Works out the scale that fits a drawing to the view, the scroll ranges, and where a point moves
 * when the scale changes. Range sums are made in 64 bits and saturated at the end by Clamped, so
 * that coordinates near the 32-bit limits do not wrap.
 */
#include "display/ViewFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qins {
namespace {

// Between the drawing and the view's edge, on each side, in device units.
constexpr double FitMargin = 10.0;

std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

double FitScale(double scale, const DeviceRect& drawing, std::int32_t viewWidth,
                std::int32_t viewHeight, FitMode mode) {
    const auto width = static_cast<double>(drawing.Width());
    const auto height = static_cast<double>(drawing.Height());
    if (width <= 0 || height <= 0 || scale <= 0)
        return scale;
    // One more pixel each way for the truncation of each coordinate.
    const double across = std::max(1.0, viewWidth - 2 * FitMargin - 1) / width;
    // A 400 by 200 drawing in an 821 by 321 view gives across 800 / 400 = 2 and down 300 / 200 =
    // 1.5; Page takes 1.5, Width takes 2. The floor of 1.0 keeps the factor positive when the view
    // is smaller than its margins.
    const double down = std::max(1.0, viewHeight - 2 * FitMargin - 1) / height;
    const double fitted =
        std::max(ZoomOutStop, scale * (mode == FitMode::Page ? std::min(across, down) : across));
    return ExtentsFit(fitted) ? fitted : scale;
}

ScrollRange ScrollRangeOf(ScrollSizes extents, const std::optional<DeviceRect>& drawing,
                          std::int32_t viewWidth, std::int32_t viewHeight) {
    std::int64_t left = 0, top = 0, right = extents.Width, bottom = extents.Height;
    if (drawing) {
        left = std::min<std::int64_t>(left, drawing->Left);
        top = std::min<std::int64_t>(top, drawing->Top);
        right = std::max<std::int64_t>(right, drawing->Right);
        bottom = std::max<std::int64_t>(bottom, drawing->Bottom);
    }
    // With extents 1500 wide, a drawing from -30 to 1600 and a view of 800, X runs from -30 to
    // 800.
    return {Clamped(left), Clamped(std::max(left, right - viewWidth)), Clamped(top),
            Clamped(std::max(top, bottom - viewHeight))};
}

ScrollRange FittedRangeOf(const DeviceRect& drawing, std::int32_t viewWidth,
                          std::int32_t viewHeight) {
    const auto margin = static_cast<std::int64_t>(FitMargin);
    const std::int64_t left = std::int64_t{drawing.Left} - margin;
    const std::int64_t top = std::int64_t{drawing.Top} - margin;
    // A drawing from 15 to 415 in a view of 821 gives a left of 5 and a right end of -396, which
    // is raised to 5, so there is nothing to scroll.
    return {Clamped(left), Clamped(std::max(left, drawing.Right + margin - viewWidth)),
            Clamped(top), Clamped(std::max(top, drawing.Bottom + margin - viewHeight))};
}

double ZoomedCoordinate(double device, std::int32_t origin, double from, double to) {
    if (from <= 0)
        return device;
    // About origin 20, a point at 120 lands at 170 when the scale goes from 1 to 1.5.
    return origin + (device - origin) * (to / from);
}

} // namespace qins
