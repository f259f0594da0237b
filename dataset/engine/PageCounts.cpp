/*
 * Tallies what a page store holds, in counts that can be added up over pages.
 */
#include "dataset/engine/PageCounts.h"

#include "display/PageBounds.h"

namespace qins::dataset {

PageCounts& PageCounts::operator+=(const PageCounts& other) {
    Strokes += other.Strokes;
    Points += other.Points;
    Lines += other.Lines;
    Chars += other.Chars;
    return *this;
}

PageCounts CountsOfPage(const PageStore& store) {
    PageCounts counts;
    counts.Strokes = StrokesInUse(store);
    counts.Points = PointsInUse(store);
    counts.Lines = LinesInUse(store);
    // Other kinds leave Chars at 0; here two lines of 3 and 5 chars in use give 8.
    if (store.FileKind == QINS)
        for (std::int32_t l = 0; l < LinesInUse(store); ++l)
            counts.Chars += CharsInUse(store.TextLines[static_cast<std::size_t>(l)]);
    return counts;
}

} // namespace qins::dataset
