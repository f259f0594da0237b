#pragma once

#include "display/Saturating.h"
#include "sample/PageStore.h"

namespace qins {

// Where the drawing puts a page point: (trunc(ox + s x), trunc(oy - s y)) in device units.
// Every point of the page goes through here: inline keeps it inside the drawing loop.
inline DevicePoint DeviceMapping(const InkPoint& p, float ox, float oy, double s) {
    return {TruncToInt32(ox + s * p.x), TruncToInt32(oy - s * p.y)};
}

// The same, from the origin and scale of the last drawing pass, for what is drawn over it.
inline DevicePoint DevicePointOf(const PageStore& store, const InkPoint& p) {
    return DeviceMapping(p, static_cast<float>(store.DrawOrigin.x),
                         static_cast<float>(store.DrawOrigin.y), store.ViewScale);
}

} // namespace qins
