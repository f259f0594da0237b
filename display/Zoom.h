#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

#include <cstdint>

namespace qins {

// The total size the view scrolls over: 1500 by 2000 page units at the scale, truncated.
struct ScrollSizes {
    std::int32_t Width;
    std::int32_t Height;
};
ScrollSizes ScrollExtents(double viewScale);

// "- zoom" lowers the scale only while it is above this.
inline constexpr double ZoomOutStop = 0.2;
// Whether the extents at this scale still fit in 32 bits: "+ zoom" stops before they would not.
bool ExtentsFit(double viewScale);

// Sets the scroll extents for the scale of the moment. The view calls it when it is set up
// (at start-up and after New).
void OnInitialUpdate(PageStore& store, ViewHost& host);

// "+ zoom": ViewScale up by 0.1, then the extents and a repaint. The scale stops where the
// extents would leave the 32-bit range; the extents are set and the view repainted anyway.
void OnZoomIn(PageStore& store, ViewHost& host);

// "- zoom": ViewScale down by 0.1 while it is above 0.2, then the extents and a repaint, also
// when the scale is at the stop.
void OnZoomOut(PageStore& store, ViewHost& host);

} // namespace qins
