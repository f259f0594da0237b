#include "display/PageGeometry.h"

#include "display/PageBounds.h"

namespace qins {
namespace {

constexpr CharBox NoInkBox{100000.0f, -100000.0f, -100000.0f, 100000.0f};

// Moves the ink of every line by sign times its shift, each sum taken in double precision
// and stored as a float.
void ShiftLines(PageStore& store, double sign) {
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        const auto shift = static_cast<float>(100 - 20 * l);
        for (const std::int16_t k : StrokeList(line.StrokeIndices, line.StrokeCount))
            for (InkPoint& p : StrokePoints(store, k))
                p.y = static_cast<float>(static_cast<double>(p.y) + sign * shift);
    }
}

} // namespace

void ComputeCharBoxes(PageStore& store) {
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            CharBox box = NoInkBox;
            for (const std::int16_t k : StrokeList(character.StrokeIndices, character.StrokeCount))
                for (const InkPoint& p : StrokePoints(store, k)) {
                    if (box.Left > p.x)
                        box.Left = p.x;
                    if (box.Right < p.x)
                        box.Right = p.x;
                    if (box.Top < p.y)
                        box.Top = p.y;
                    if (box.Bottom > p.y)
                        box.Bottom = p.y;
                }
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

} // namespace qins
