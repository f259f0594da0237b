#include "python/PageSnapshot.h"

#include "display/PageBounds.h"

#include <cmath>

namespace qins::python {
namespace {

std::vector<std::int16_t> CopyOfList(const StrokeIndexList& list, std::int16_t count) {
    const auto entries = StrokeList(list, count);
    return {entries.begin(), entries.end()};
}

// The stored coordinate back from the store's value: x / 10 in float is within 0.0003 of the
// exact tenth for every 16-bit x, and ten times it in float within 0.005 of x, so it rounds to
// x again. Rounded half away from zero by hand, in float, so that the loop is vectorised.
std::int16_t FileUnit(float tenfold) {
    return static_cast<std::int16_t>(
        static_cast<std::int32_t>(tenfold + std::copysign(0.5f, tenfold)));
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
    page.PagePoints.assign(store.InkPoints.begin(),
                           store.InkPoints.begin() + static_cast<std::ptrdiff_t>(points));
    page.FilePoints.resize(2 * points);
    const InkPoint* from = page.PagePoints.data();
    std::int16_t* to = page.FilePoints.data();
    for (std::size_t i = 0; i < points; ++i) {
        to[2 * i] = FileUnit(from[i].x * 10.0f);
        to[2 * i + 1] = FileUnit(from[i].y * -10.0f);
    }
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
