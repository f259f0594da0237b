#include "display/PageGeometry.h"

#include "display/PageBounds.h"
#include "display/StrokeRuns.h"

#include <vector>

namespace qins {
namespace {

constexpr CharBox NoInkBox{100000.0f, -100000.0f, -100000.0f, 100000.0f};

// Calls visit(l, k, listings) once for each stroke k that line l lists, with the number of
// its listings by that line, line by line and each line's strokes in the order of their first
// listing. The work is linear in the runs of the lists.
template <typename Visit> void ForEachListedStroke(const PageStore& store, Visit visit) {
    const std::int32_t strokes = StrokesInUse(store);
    std::vector<std::int32_t> listingsOf(static_cast<std::size_t>(strokes), 0);
    std::int32_t* listings = listingsOf.data();
    const auto names = [strokes](std::int16_t k) { return k >= 0 && k < strokes; };
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        const std::span<const std::int16_t> entries =
            StrokeList(line.StrokeIndices, line.StrokeCount);
        ForEachStrokeRun(entries, [&](std::int16_t k, std::int32_t run) {
            if (names(k))
                listings[k] += run;
        });
        ForEachStrokeRun(entries, [&](std::int16_t k, std::int32_t) {
            if (!names(k) || listings[k] == 0)
                return; // no stroke, or visited at its first listing
            visit(l, k, listings[k]);
            listings[k] = 0;
        });
    }
}

// Moves the points by shift once for each of times listings. Each listing's sum is taken in
// double and stored as a float, as one listing at a time would; past MaxSteppedListings the
// listings' shifts are added up in double and the sum is stored once.
void MoveByListings(std::span<InkPoint> points, double shift, std::int32_t times) {
    if (times > MaxSteppedListings) {
        const double total = shift * times;
        for (InkPoint& p : points)
            p.y = static_cast<float>(static_cast<double>(p.y) + total);
        return;
    }
    for (InkPoint& p : points) {
        float y = p.y;
        for (std::int32_t t = 0; t < times; ++t)
            y = static_cast<float>(static_cast<double>(y) + shift);
        p.y = y;
    }
}

// Moves the ink of every line by sign times its shift.
void ShiftLines(PageStore& store, double sign) {
    ForEachListedStroke(store, [&](std::int32_t l, std::int16_t k, std::int32_t listings) {
        const auto shift = static_cast<float>(100 - 20 * l);
        MoveByListings(StrokePoints(store, k), sign * shift, listings);
    });
}

void Include(CharBox& box, const InkPoint& p) {
    if (box.Left > p.x)
        box.Left = p.x;
    if (box.Right < p.x)
        box.Right = p.x;
    if (box.Top < p.y)
        box.Top = p.y;
    if (box.Bottom > p.y)
        box.Bottom = p.y;
}

// Widens box by another box made the same way: as if its points were included one by one.
void Include(CharBox& box, const CharBox& other) {
    if (box.Left > other.Left)
        box.Left = other.Left;
    if (box.Right < other.Right)
        box.Right = other.Right;
    if (box.Top < other.Top)
        box.Top = other.Top;
    if (box.Bottom > other.Bottom)
        box.Bottom = other.Bottom;
}

} // namespace

void ComputeCharBoxes(PageStore& store) {
    const std::int32_t strokes = StrokesInUse(store);
    // Each stroke's own box, from its points once, however many characters list it: a box is a
    // minimum and a maximum, so a character's box is the same taken over its strokes' boxes.
    std::vector<CharBox> strokeBoxes(static_cast<std::size_t>(strokes));
    std::vector<bool> stroked(static_cast<std::size_t>(strokes), false);
    // The last character that took each stroke into its box: a stroke listed again by the same
    // character changes nothing.
    std::vector<std::int32_t> boxedByOf(static_cast<std::size_t>(strokes), -1);
    std::int32_t* boxedBy = boxedByOf.data();
    std::int32_t serial = 0;
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c, ++serial) {
            CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            CharBox box = NoInkBox;
            ForEachStrokeRun(StrokeList(character.StrokeIndices, character.StrokeCount),
                             [&](std::int16_t k, std::int32_t) {
                                 if (k < 0 || k >= strokes || boxedBy[k] == serial)
                                     return;
                                 boxedBy[k] = serial;
                                 const auto index = static_cast<std::size_t>(k);
                                 if (!stroked[index]) {
                                     CharBox own = NoInkBox;
                                     for (const InkPoint& p : StrokePoints(store, k))
                                         Include(own, p);
                                     strokeBoxes[index] = own;
                                     stroked[index] = true;
                                 }
                                 Include(box, strokeBoxes[index]);
                             });
            character.Box = box;
        }
    }
}

void ComputeLabelBoxes(PageStore& store) {
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharBox& box = line.Chars[static_cast<std::size_t>(c)].Box;
            const auto cx = static_cast<float>((static_cast<double>(box.Left) + box.Right) * 0.5);
            const double bottom = box.Bottom;
            store.LabelBoxes[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)] = {
                static_cast<float>(cx - 8.0), static_cast<float>(cx + 8.0),
                static_cast<float>(bottom - 4.0), static_cast<float>(bottom - 20.0)};
        }
    }
}

void ApplyLineSpacing(PageStore& store) {
    if (store.FileKind == QINL || store.SpacingApplied == 1)
        return;
    ShiftLines(store, 1.0);
    store.SpacingApplied = 1;
}

void RevertLineSpacing(PageStore& store) {
    if (store.FileKind == QINL || store.SpacingApplied == 0)
        return;
    ShiftLines(store, -1.0);
    store.SpacingApplied = 0;
}

bool SpreadsRepeatsInOneStep(const PageStore& store) {
    if (store.FileKind == QINL)
        return false;
    bool inOneStep = false;
    ForEachListedStroke(store, [&](std::int32_t, std::int16_t, std::int32_t listings) {
        inOneStep = inOneStep || listings > MaxSteppedListings;
    });
    return inOneStep;
}

} // namespace qins
