#include "python/PageSnapshot.h"

#include "display/PageBounds.h"

namespace qins::python {
namespace {

std::vector<std::int16_t> CopyOfList(const StrokeIndexList& list, std::int16_t count) {
    const auto entries = StrokeList(list, count);
    return {entries.begin(), entries.end()};
}

} // namespace

PageSnapshot SnapshotOfPage(const PageStore& store) {
    PageSnapshot page;
    page.Kind = store.FileKind;
    page.Number = store.PageNumber;
    page.Position = store.PageCounter;
    if (store.PageCounter > 0)
        page.Offset = store.PageOffsetTable[static_cast<std::size_t>(store.PageCounter - 1)];
    const std::int32_t strokes = StrokesInUse(store);
    const auto points = static_cast<std::size_t>(PointsInUse(store));
    page.FilePoints.assign(store.StoredPoints.begin(),
                           store.StoredPoints.begin() + static_cast<std::ptrdiff_t>(2 * points));
    page.StrokeStarts.assign(store.StrokeStarts.begin(), store.StrokeStarts.begin() + strokes);
    page.StrokeCounts.assign(store.StrokePointCounts.begin(),
                             store.StrokePointCounts.begin() + strokes);
    page.Lines.resize(static_cast<std::size_t>(LinesInUse(store)));
    for (std::size_t l = 0; l < page.Lines.size(); ++l) {
        const TextLine& line = store.TextLines[l];
        PageSnapshot::Line& copy = page.Lines[l];
        copy.Strokes = CopyOfList(line.StrokeIndices, line.StrokeCount);
        if (store.FileKind != QINS)
            continue;
        copy.Chars.resize(static_cast<std::size_t>(CharsInUse(line)));
        for (std::size_t c = 0; c < copy.Chars.size(); ++c) {
            const CharRecord& character = line.Chars[c];
            copy.Chars[c].Code = {character.Code[0], character.Code[1], 0};
            copy.Chars[c].Strokes = CopyOfList(character.StrokeIndices, character.StrokeCount);
        }
    }
    page.Damage = store.Damage;
    return page;
}

} // namespace qins::python
