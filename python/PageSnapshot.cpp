/*
 * Copies the page a store holds into a few flat vectors, in two passes over its lines and
 * characters. The first pass adds up list sizes so that memory is reserved once; the second
 * appends the stroke lists behind the points and notes where each landed. Runs are positions, not
 * pointers, so they stay right when the snapshot is moved or copied. The store is only read.
 */
#include "python/PageSnapshot.h"

#include "display/PageBounds.h"

#include <algorithm>

namespace qins::python {
namespace {

struct ListSizes {
    std::size_t Indices = 0; // of every line and character
    std::size_t Chars = 0;
};

// Must count the same lists that SnapshotOfPage copies. A QINS line of 4 indices with characters
// of 3 and 1 adds 8 indices and 2 characters.
ListSizes SizesOfLists(const PageStore& store) {
    ListSizes sizes;
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        sizes.Indices += StrokeList(line.StrokeIndices, line.StrokeCount).size();
        if (store.FileKind != QINS)
            continue;
        sizes.Chars += static_cast<std::size_t>(CharsInUse(line));
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            sizes.Indices += StrokeList(character.StrokeIndices, character.StrokeCount).size();
        }
    }
    return sizes;
}

} // namespace

PageSnapshot SnapshotOfPage(const PageStore& store) {
    PageSnapshot page;
    page.Kind = store.FileKind;
    page.Number = store.PageNumber;
    page.Position = store.PageCounter;
    // Positions count from 1 and the table from 0; before the first page the offset stays 0.
    if (store.PageCounter > 0)
        page.Offset = store.PageOffsetTable[static_cast<std::size_t>(store.PageCounter - 1)];
    const auto strokes = static_cast<std::size_t>(StrokesInUse(store));
    page.PointCount = static_cast<std::size_t>(PointsInUse(store));
    const ListSizes lists = SizesOfLists(store);
    // Reserved and appended, not resized, so that nothing is zeroed only to be overwritten.
    page.Values.reserve(2 * page.PointCount + lists.Indices);
    // Points go first because FilePoints reads from the start of Values.
    page.Values.assign(store.StoredPoints.begin(),
                       store.StoredPoints.begin() +
                           static_cast<std::ptrdiff_t>(2 * page.PointCount));
    page.StrokeValues.reserve(2 * strokes);
    page.StrokeValues.assign(store.StrokeStarts.begin(),
                             store.StrokeStarts.begin() + static_cast<std::ptrdiff_t>(strokes));
    // Both halves must be equally long, as the accessors split at the middle: 3 strokes give
    // starts at 0 to 2, counts at 3 to 5.
    page.StrokeValues.insert(page.StrokeValues.end(), store.StrokePointCounts.begin(),
                             store.StrokePointCounts.begin() +
                                 static_cast<std::ptrdiff_t>(strokes));
    page.Characters.reserve(lists.Chars);
    const auto copyList = [&](const StrokeIndexList& list, std::int16_t count) {
        const auto entries = StrokeList(list, count);
        // Taken before the insertion, when the size is still the list's first position: after 10
        // points, a list of 4 starts at 20 and the next at 24.
        const PageSnapshot::Run run{page.Values.size(), entries.size()};
        page.Values.insert(page.Values.end(), entries.begin(), entries.end());
        return run;
    };
    page.Lines.resize(static_cast<std::size_t>(LinesInUse(store)));
    for (std::size_t l = 0; l < page.Lines.size(); ++l) {
        const TextLine& line = store.TextLines[l];
        PageSnapshot::Line& copy = page.Lines[l];
        copy.Strokes = copyList(line.StrokeIndices, line.StrokeCount);
        if (store.FileKind != QINS)
            continue;
        // The line's characters are appended right after this, so they lie together from the
        // current end.
        copy.Chars = {page.Characters.size(), static_cast<std::size_t>(CharsInUse(line))};
        for (std::size_t c = 0; c < copy.Chars.Count; ++c) {
            const CharRecord& character = line.Chars[c];
            page.Characters.push_back({{character.Code[0], character.Code[1], 0},
                                       copyList(character.StrokeIndices, character.StrokeCount)});
        }
    }
    page.Damage = store.Damage;
    return page;
}

} // namespace qins::python
