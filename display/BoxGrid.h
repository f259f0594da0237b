#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qins {

// A uniform grid over boxes in page units (y grows upward: Top >= Bottom), for finding the
// boxes near a point without looking at every box. Built once for a set of boxes; boxes with
// no extent (Left > Right or Bottom > Top, as a character without ink keeps) are left out.
// A box that spans many cells is kept in one list that every query looks at, so a page of
// page-wide boxes costs a scan, not a grid of copies.
class BoxGrid {
public:
    void Build(std::span<const CharBox> boxes);

    // The index of every box that may lie within tolerance of (x, y), some more than once;
    // the caller tests them.
    template <class Visit>
    void ForEachCandidate(double x, double y, double tolerance, Visit visit) const {
        for (const std::int32_t box : Spanning)
            visit(box);
        if (Cols == 0 || x + tolerance < MinX || y + tolerance < MinY ||
            x - tolerance > MinX + CellWidth * Cols || y - tolerance > MinY + CellHeight * Rows)
            return;
        const std::int32_t left = ColOf(x - tolerance), right = ColOf(x + tolerance);
        const std::int32_t bottom = RowOf(y - tolerance), top = RowOf(y + tolerance);
        for (std::int32_t row = bottom; row <= top; ++row)
            for (std::int32_t col = left; col <= right; ++col) {
                const auto cell = static_cast<std::size_t>(row * Cols + col);
                for (std::int32_t at = CellStarts[cell]; at < CellStarts[cell + 1]; ++at)
                    visit(Entries[static_cast<std::size_t>(at)]);
            }
    }

private:
    std::int32_t ColOf(double x) const;
    std::int32_t RowOf(double y) const;

    double MinX = 0, MinY = 0, CellWidth = 1, CellHeight = 1;
    std::int32_t Cols = 0, Rows = 0;
    std::vector<std::int32_t> CellStarts; // Cols * Rows + 1 offsets into Entries
    std::vector<std::int32_t> Entries;
    std::vector<std::int32_t> Spanning;
};

} // namespace qins
