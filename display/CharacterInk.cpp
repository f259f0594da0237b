#include "display/CharacterInk.h"

#include <algorithm>

namespace qins {

CharacterInk InkOfCharacter(const PageStore& store, std::int32_t line, std::int32_t character) {
    const CharRecord& record =
        store.TextLines[static_cast<std::size_t>(line)].Chars[static_cast<std::size_t>(character)];
    CharacterInk ink;
    std::vector<std::int16_t> taken;
    for (std::int16_t k = 0; k < record.StrokeCount; ++k) {
        const std::int16_t stroke = record.StrokeIndices[static_cast<std::size_t>(k)];
        if (std::find(taken.begin(), taken.end(), stroke) != taken.end())
            continue;
        taken.push_back(stroke);
        const auto at = static_cast<std::size_t>(stroke);
        const auto first = static_cast<std::size_t>(store.StrokeStarts[at]);
        const std::int32_t size = store.StrokePointCounts[at];
        ink.Points.insert(ink.Points.end(), store.InkPoints.begin() + first,
                          store.InkPoints.begin() + first + size);
        ink.StrokeSizes.push_back(size);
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
