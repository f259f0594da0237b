/*
 * Finds the stroke nearest a point. Build boxes each stroke's ink and hands the boxes to Grid;
 * Find takes Grid's candidates, drops those whose box is out of reach and measures the rest
 * segment by segment. Find reads the points from the store again, so Build must be repeated after
 * they change.
 */
#include "display/StrokeIndex.h"

#include "display/PageBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qins {
namespace {

double SquaredDistanceToSegment(double x, double y, const InkPoint& a, const InkPoint& b) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double length = dx * dx + dy * dy;
    // A zero-length segment takes t = 0, its point a, which avoids dividing by zero. For a = (0,
    // 0), b = (10, 0) and the point (13, 4), t = 1.3 is clamped to 1 and the result is 9 + 16 =
    // 25.
    double t = length > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return ex * ex + ey * ey;
}

} // namespace

void StrokeIndex::Build(PageStore& store) {
    Boxes.assign(static_cast<std::size_t>(StrokesInUse(store)),
                 CharBox{100000.0f, -100000.0f, -100000.0f, 100000.0f});
    for (std::int32_t k = 0; k < StrokesInUse(store); ++k) {
        const std::span<const InkPoint> points = StrokePoints(store, k);
        // A skipped stroke keeps its entry, so Boxes[k] still belongs to stroke k.
        if (points.size() < 2)
            continue;
        CharBox& box = Boxes[static_cast<std::size_t>(k)];
        for (const InkPoint& p : points) {
            box.Left = std::min(box.Left, p.x);
            box.Right = std::max(box.Right, p.x);
            box.Top = std::max(box.Top, p.y);
            box.Bottom = std::min(box.Bottom, p.y);
        }
    }
    Grid.Build(Boxes);
}

std::optional<std::int32_t> StrokeIndex::Find(PageStore& store, double x, double y,
                                              double tolerance) const {
    std::optional<std::int32_t> nearest;
    double best = tolerance * tolerance;
    Grid.ForEachCandidate(x, y, tolerance, [&](std::int32_t k) {
        const CharBox& box = Boxes[static_cast<std::size_t>(k)];
        if (x < box.Left - tolerance || x > box.Right + tolerance || y < box.Bottom - tolerance ||
            y > box.Top + tolerance)
            return;
        const std::span<const InkPoint> points = StrokePoints(store, k);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const double distance = SquaredDistanceToSegment(x, y, points[i - 1], points[i]);
            // A distance of exactly tolerance still counts, and ties go to the lower index
            // whatever order Grid visits in.
            if (distance < best || (distance == best && nearest && k < *nearest) ||
                (distance == best && !nearest)) {
                best = distance;
                nearest = k;
            }
        }
    });
    return nearest;
}

} // namespace qins
