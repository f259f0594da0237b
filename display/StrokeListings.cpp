/*
 * Turns the lists of strokes held by lines and characters round into lists of lines and characters
 * held by stroke. Build runs Grouped once for lines and once for characters, keeps the resulting
 * arrays, and then uses LinesOf to box each line's ink. The lookups cut a stroke's range out of
 * the flat entry arrays, so their spans last only until the next Build.
 */
#include "display/StrokeListings.h"

#include "display/PageBounds.h"

#include <algorithm>

namespace qins {
namespace {

// Lists of stroke listings, grouped by stroke, each lister once a stroke: listers come in
// order, so a stroke listed again by the lister it last saw is skipped.
template <class Lister> struct Grouped {
    // Stroke k owns Entries from Starts[k] up to, but not including, Starts[k + 1].
    std::vector<std::int32_t> Starts;
    std::vector<Lister> Entries;

    template <class ForEachListing> void Build(std::int32_t strokes, ForEachListing forEach) {
        const auto count = static_cast<std::size_t>(strokes);
        std::vector<std::int64_t> last(count, -1);
        Starts.assign(count + 1, 0);
        forEach([&](std::int32_t stroke, const Lister&, std::int64_t lister) {
            auto& seen = last[static_cast<std::size_t>(stroke)];
            if (seen != lister) {
                seen = lister;
                ++Starts[static_cast<std::size_t>(stroke) + 1];
            }
        });
        for (std::size_t k = 0; k < count; ++k)
            Starts[k + 1] += Starts[k];
        Entries.resize(static_cast<std::size_t>(Starts[count]));
        // The next free place of each stroke; a copy, because Starts must keep the range
        // beginnings.
        std::vector<std::int32_t> filled(Starts.begin(), Starts.end() - 1);
        // Without this reset the second run would take each stroke's last lister from the first
        // run as already seen.
        last.assign(count, -1);
        forEach([&](std::int32_t stroke, const Lister& value, std::int64_t lister) {
            auto& seen = last[static_cast<std::size_t>(stroke)];
            if (seen != lister) {
                seen = lister;
                Entries[static_cast<std::size_t>(filled[static_cast<std::size_t>(stroke)]++)] =
                    value;
            }
        });
    }
};

void Widen(CharBox& box, const InkPoint& p) {
    box.Left = std::min(box.Left, p.x);
    box.Right = std::max(box.Right, p.x);
    box.Top = std::max(box.Top, p.y);
    box.Bottom = std::min(box.Bottom, p.y);
}

} // namespace

void StrokeListings::Build(PageStore& store) {
    const std::int32_t strokes = StrokesInUse(store);
    const std::int32_t lines = LinesInUse(store);
    // Grouped indexes its arrays by stroke unchecked, so indices that name no stroke are dropped
    // before visit.
    const auto listed = [&](std::int16_t k) { return k >= 0 && k < strokes; };

    Grouped<std::int32_t> byLine;
    byLine.Build(strokes, [&](auto&& visit) {
        for (std::int32_t l = 0; l < lines; ++l) {
            const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
            for (const std::int16_t k : StrokeList(line.StrokeIndices, line.StrokeCount))
                if (listed(k))
                    visit(k, l, l);
        }
    });
    LineStarts = std::move(byLine.Starts);
    LineEntries = std::move(byLine.Entries);

    Grouped<CharRef> byChar;
    byChar.Build(strokes, [&](auto&& visit) {
        // Other kinds report no characters, yet CharStarts still gets its full length, so CharsOf
        // returns empty spans.
        if (store.FileKind != QINS)
            return;
        for (std::int32_t l = 0; l < lines; ++l) {
            const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
            // c stays below MaxCharsPerLine, so the lister number l * MaxCharsPerLine + c differs
            // for each character of the page.
            for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
                const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
                for (const std::int16_t k : StrokeList(record.StrokeIndices, record.StrokeCount))
                    if (listed(k))
                        visit(k, CharRef{l, c}, std::int64_t{l} * MaxCharsPerLine + c);
            }
        }
    });
    CharStarts = std::move(byChar.Starts);
    CharEntries = std::move(byChar.Entries);

    LineBoxes.assign(static_cast<std::size_t>(lines),
                     CharBox{100000.0f, -100000.0f, -100000.0f, 100000.0f});
    // Needs LineStarts and LineEntries in place, since LinesOf reads them.
    for (std::int32_t k = 0; k < strokes; ++k)
        for (const std::int32_t l : LinesOf(k))
            for (const InkPoint& p : StrokePoints(store, k))
                Widen(LineBoxes[static_cast<std::size_t>(l)], p);
}

// Before the first Build, LineStarts holds a single 0, so StrokeCount is 0 and any stroke gets an
// empty span.
std::span<const std::int32_t> StrokeListings::LinesOf(std::int32_t stroke) const {
    if (stroke < 0 || stroke >= StrokeCount())
        return {};
    const auto k = static_cast<std::size_t>(stroke);
    return std::span(LineEntries)
        .subspan(static_cast<std::size_t>(LineStarts[k]),
                 static_cast<std::size_t>(LineStarts[k + 1] - LineStarts[k]));
}

std::span<const CharRef> StrokeListings::CharsOf(std::int32_t stroke) const {
    // StrokeCount comes from LineStarts; it fits here because Build sizes CharStarts for the same
    // number of strokes.
    if (stroke < 0 || stroke >= StrokeCount())
        return {};
    const auto k = static_cast<std::size_t>(stroke);
    return std::span(CharEntries)
        .subspan(static_cast<std::size_t>(CharStarts[k]),
                 static_cast<std::size_t>(CharStarts[k + 1] - CharStarts[k]));
}

} // namespace qins
