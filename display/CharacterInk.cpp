/*
 * Copies the points of a character's strokes into vectors of its own and puts a box round them.
 * Points is one flat run, to be cut back into strokes by walking StrokeSizes in step with it.
 */
#include "display/CharacterInk.h"

#include "display/PageBounds.h"

#include <algorithm>

namespace qins {

CharBox BoxRound(const std::vector<InkPoint>& points) {
    if (points.empty())
        return {0, 0, 0, 0};
    // Starts from the first point, since a box started at zero would always reach to the origin.
    CharBox box{points[0].x, points[0].x, points[0].y, points[0].y};
    for (const InkPoint& point : points) {
        box.Left = std::min(box.Left, point.x);
        box.Right = std::max(box.Right, point.x);
        box.Top = std::max(box.Top, point.y);
        box.Bottom = std::min(box.Bottom, point.y);
    }
    return box;
}

CharacterInk InkOfCharacter(const PageStore& store, std::int32_t line, std::int32_t character) {
    // Neither index is checked; both must lie within the store.
    const CharRecord& record =
        store.TextLines[static_cast<std::size_t>(line)].Chars[static_cast<std::size_t>(character)];
    // StrokePoints only reads the store.
    PageStore& readOnly = const_cast<PageStore&>(store);
    CharacterInk ink;
    std::vector<std::int16_t> taken;
    for (const std::int16_t stroke : StrokeList(record.StrokeIndices, record.StrokeCount)) {
        // A list of 4, 5, 4 yields strokes 4 and 5, so no ink is doubled.
        if (std::find(taken.begin(), taken.end(), stroke) != taken.end())
            continue;
        taken.push_back(stroke);
        const std::span<const InkPoint> points = StrokePoints(readOnly, stroke);
        ink.Points.insert(ink.Points.end(), points.begin(), points.end());
        ink.StrokeSizes.push_back(static_cast<std::int32_t>(points.size()));
    }
    ink.Box = BoxRound(ink.Points);
    return ink;
}

} // namespace qins
