#include "display/CharacterInk.h"

#include "display/PageBounds.h"

#include <algorithm>

namespace qins {

CharacterInk InkOfCharacter(const PageStore& store, std::int32_t line, std::int32_t character) {
    const CharRecord& record =
        store.TextLines[static_cast<std::size_t>(line)].Chars[static_cast<std::size_t>(character)];
    // StrokePoints only reads the store.
    PageStore& readOnly = const_cast<PageStore&>(store);
    CharacterInk ink;
    std::vector<std::int16_t> taken;
    for (const std::int16_t stroke : StrokeList(record.StrokeIndices, record.StrokeCount)) {
        if (std::find(taken.begin(), taken.end(), stroke) != taken.end())
            continue;
        taken.push_back(stroke);
        const std::span<const InkPoint> points = StrokePoints(readOnly, stroke);
        ink.Points.insert(ink.Points.end(), points.begin(), points.end());
        ink.StrokeSizes.push_back(static_cast<std::int32_t>(points.size()));
    }
    if (!ink.Points.empty()) {
        ink.Box = {ink.Points[0].x, ink.Points[0].x, ink.Points[0].y, ink.Points[0].y};
        for (const InkPoint& point : ink.Points) {
            ink.Box.Left = std::min(ink.Box.Left, point.x);
            ink.Box.Right = std::max(ink.Box.Right, point.x);
            ink.Box.Top = std::max(ink.Box.Top, point.y);
            ink.Box.Bottom = std::min(ink.Box.Bottom, point.y);
        }
    }
    return ink;
}

} // namespace qins
