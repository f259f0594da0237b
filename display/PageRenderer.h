#pragma once

#include "display/PageGeometryCache.h"
#include "platform/CDC.h"
#include "sample/PageStore.h"

#include <cstdint>

namespace qins {

// The pen every stroke is drawn with: blue (0x00BBGGRR).
inline constexpr CPen InkPen{0x00FF0000};

// The drawing pass: draws the page held through dc, from the store alone. Sets DrawOrigin so
// that at scale 1 the leftmost and the highest ink lie 20 units from the top-left corner;
// draws every stroke in blue, then, for a QINS file, the box round each character (black,
// green for the code 0xFF 0xFF) and each code in its cell. Draws nothing while no file is
// open or the page has no stroke. Leaves dc with its own pen and font selected.
void OnDraw(PageStore& store, CDC& dc);
// The same with the boxes and cells that geometry keeps for the page state, computed only when
// it has forgotten them.
void OnDraw(PageStore& store, CDC& dc, PageGeometryCache& geometry);

// The page's smallest x and largest y, each truncated, as the drawing pass reckons them.
struct PageExtents {
    std::int32_t MinX;
    std::int32_t MaxY;
};
PageExtents ExtentsOf(const PageStore& store);
// The drawing origin the pass sets from them.
DevicePoint DrawOriginOf(const PageExtents& extents);
// Where the pass writes the code of a label cell, at scale s, and the height of its font.
DevicePoint LabelPosition(const LabelBox& cell, const PageExtents& extents, double s);
std::int32_t LabelFontHeight(double s);

// Draws the n - 1 segments between n consecutive points, each point (x, y) at the device
// point (trunc(ox + s x), trunc(oy - s y)), each segment as its own MoveTo and LineTo.
void DrawInkPolyline(const InkPoint* points, std::int32_t n, CDC& dc, float ox, float oy, double s);

} // namespace qins
