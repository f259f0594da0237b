/*
 * Finds the character at a point of the page. Build flattens the text lines into Characters and
 * Boxes, which run in parallel, so an index from the grid serves for both. The grid only narrows
 * the choice, and Find tests each candidate's box itself. The boxes are copies, so a change to the
 * page shows only after another Build.
 */
#include "display/CharacterIndex.h"

#include "display/PageBounds.h"

#include <limits>

namespace qins {

void CharacterIndex::Build(const PageStore& store) {
    Characters.clear();
    Boxes.clear();
    // For other kinds the arrays stay empty, and Find returns nothing.
    if (store.FileKind == QINS)
        for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
            const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
            for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
                Characters.push_back({l, c});
                Boxes.push_back(line.Chars[static_cast<std::size_t>(c)].Box);
            }
        }
    Grid.Build(Boxes);
}

std::optional<CharRef> CharacterIndex::Find(double x, double y, double tolerance) const {
    std::optional<std::int32_t> best;
    double bestArea = std::numeric_limits<double>::infinity();
    Grid.ForEachCandidate(x, y, tolerance, [&](std::int32_t i) {
        const CharBox& box = Boxes[static_cast<std::size_t>(i)];
        if (x < box.Left - tolerance || x > box.Right + tolerance || y < box.Bottom - tolerance ||
            y > box.Top + tolerance)
            return;
        const double area = (static_cast<double>(box.Right) - box.Left) *
                            (static_cast<double>(box.Top) - box.Bottom);
        // Candidates arrive in no fixed index order and may repeat, so equal areas are settled by
        // the lower index.
        if (area < bestArea || (best && area == bestArea && i < *best)) {
            best = i;
            bestArea = area;
        }
    });
    if (!best)
        return std::nullopt;
    return Characters[static_cast<std::size_t>(*best)];
}

} // namespace qins
