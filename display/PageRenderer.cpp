/*
 * Turns the page in the store into pen and text calls on a CDC. OnDraw reduces the points to
 * extents, stores the draw origin worked out from them, and maps strokes and boxes through that
 * origin at ViewScale. The codes take another path: LabelPosition works from the extents directly.
 * Boxes and cells come from PageGeometryCache, which must be brought up to date before DrawBoxes
 * and DrawCodes read them.
 */
#include "display/PageRenderer.h"

#include "display/DeviceMapping.h"
#include "display/PageBounds.h"
#include "display/PageGeometryCache.h"
#include "display/Saturating.h"
#include "platform/CodeDecoding.h"

namespace qins {
namespace {

// 10^10 and -10^10 cut to their low 32 bits: a page without points keeps them.
constexpr std::int32_t MinXStart = 1410065408;
constexpr std::int32_t MaxYStart = -1410065408;

// Colours as 0x00BBGGRR.
constexpr CPen BoxPen{0x00000000};
constexpr CPen MarkedBoxPen{0x0000FF00};

} // namespace

// MinX = trunc(smallest x) and MaxY = trunc(largest y), from the start values: truncation
// keeps the order, so truncating the extremes is truncating at every new extreme.
PageExtents ExtentsOf(const PageStore& store) {
    double minX = MinXStart, maxY = MaxYStart;
    const std::int32_t n = PointsInUse(store);
    for (std::int32_t i = 0; i < n; ++i) {
        const InkPoint& p = store.InkPoints[static_cast<std::size_t>(i)];
        // A NaN coordinate fails these comparisons and so leaves the extremes as they are.
        if (minX > p.x)
            minX = p.x;
        if (maxY < p.y)
            maxY = p.y;
    }
    return {TruncToInt32(minX), TruncToInt32(maxY)};
}

DevicePoint DrawOriginOf(const PageExtents& extents) {
    // Reckoned in 64 bits because the extents may be saturated: a MinX of -2147483648 gives
    // 2147483668, which the clamp cuts to 2147483647. An ordinary MinX of 50 gives an origin x of
    // -30.
    return {ClampToInt32(20 - static_cast<std::int64_t>(extents.MinX)),
            ClampToInt32(static_cast<std::int64_t>(extents.MaxY) + 20)};
}

DevicePoint LabelPosition(const LabelBox& cell, const PageExtents& extents, double s) {
    // The device point of (Left + 2, Top), reckoned from the extents, not the origin.
    const auto xT = static_cast<float>(20.0 + ((cell.Left + 2.0) * s - extents.MinX));
    const auto yT = static_cast<float>(20.0 + (extents.MaxY - cell.Top * s));
    // Narrowing to float before truncating can change the result: 71.99999999 becomes 72 as a
    // float and stays 72, where truncating the double would give 71.
    return {TruncToInt32(xT), TruncToInt32(yT)};
}

std::int32_t LabelFontHeight(double s) {
    // A scale of 1.1 gives 17.6 and so a height of 17; below 1/16 the height is 0.
    return TruncToInt32(16.0 * s);
}

namespace {

bool IsMarked(const CharRecord& character) {
    return character.Code[0] == 0xFF && character.Code[1] == 0xFF;
}

void DrawBoxes(const PageStore& store, CDC& dc, float ox, float oy) {
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            const CharBox& b = character.Box;
            // The first corner comes again as the fifth point; without it the left side would stay
            // open.
            const InkPoint outline[5] = {{b.Left, b.Top},
                                         {b.Right, b.Top},
                                         {b.Right, b.Bottom},
                                         {b.Left, b.Bottom},
                                         {b.Left, b.Top}};
            // The last box's pen is still selected on return; OnDraw puts the caller's pen back.
            dc.SelectObject(IsMarked(character) ? &MarkedBoxPen : &BoxPen);
            DrawInkPolyline(outline, 5, dc, ox, oy, store.ViewScale);
        }
    }
}

void DrawCodes(const PageStore& store, CDC& dc, const PageExtents& extents) {
    const double s = store.ViewScale;
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            const LabelBox& cell =
                store.LabelBoxes[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)];
            const DevicePoint at = LabelPosition(cell, extents, s);
            dc.TextOut(at.x, at.y, character.Code, CodeByteCount(character.Code));
        }
    }
}

} // namespace

void DrawInkPolyline(const InkPoint* points, std::int32_t n, CDC& dc, float ox, float oy,
                     double s) {
    // A stroke of one point has no segment and leaves no mark. The test also keeps points[0] from
    // being read in an empty list.
    if (n <= 1)
        return;
    DevicePoint from = DeviceMapping(points[0], ox, oy, s);
    for (std::int32_t k = 1; k < n; ++k) {
        const DevicePoint to = DeviceMapping(points[k], ox, oy, s);
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
        from = to;
    }
}

void OnDraw(PageStore& store, CDC& dc) {
    // A new cache is not current, so this pass computes the geometry afresh.
    PageGeometryCache geometry;
    OnDraw(store, dc, geometry);
}

void OnDraw(PageStore& store, CDC& dc, PageGeometryCache& geometry) {
    // Returning here leaves DrawOrigin at its former value.
    if (store.FileOpen == 0 || store.StrokeCount <= 0)
        return;
    const PageExtents extents = ExtentsOf(store);
    store.DrawOrigin = DrawOriginOf(extents);
    const auto ox = static_cast<float>(store.DrawOrigin.x);
    const auto oy = static_cast<float>(store.DrawOrigin.y);

    // The caller's pen is the one replaced here; the later selections in DrawBoxes return this
    // pass's own pens.
    const CPen* ownPen = dc.SelectObject(&InkPen);
    for (std::int32_t i = 0; i < StrokesInUse(store); ++i) {
        const std::span<const InkPoint> points = StrokePoints(store, i);
        DrawInkPolyline(points.data(), static_cast<std::int32_t>(points.size()), dc, ox, oy,
                        store.ViewScale);
    }
    if (store.FileKind != QINS) {
        // No font has been selected yet, so the pen alone is put back.
        dc.SelectObject(ownPen);
        return;
    }
    geometry.Update(store);
    DrawBoxes(store, dc, ox, oy);
    const CFont labelFont{LabelFontHeight(store.ViewScale), "Arial"};
    const CFont* ownFont = dc.SelectObject(&labelFont);
    DrawCodes(store, dc, extents);
    dc.SelectObject(ownPen);
    // labelFont is a local selected by address, so it must be deselected before it goes out of
    // scope.
    dc.SelectObject(ownFont);
}

} // namespace qins
