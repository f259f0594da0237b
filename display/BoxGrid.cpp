/*
 * Sorts boxes into grid cells kept as flat arrays: the box indexes of cell k stand in Entries from
 * CellStarts[k] up to, but not including, CellStarts[k + 1]. Build measures the area covered,
 * chooses the cell counts, counts the entries of each cell and then fills them in. Build and the
 * queries share ColOf and RowOf, so both place a coordinate in the same cell.
 */
#include "display/BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace qins {
namespace {

// A box over more cells than this goes to the list every query looks at.
constexpr std::int64_t MaxCellsOfABox = 64;
constexpr std::int32_t MaxCellsAcross = 1024;

// One infinite or NaN edge would spoil the area and cell size for the whole grid. A box of zero
// width or height still counts.
bool HasExtent(const CharBox& box) {
    return std::isfinite(box.Left) && std::isfinite(box.Right) && std::isfinite(box.Top) &&
           std::isfinite(box.Bottom) && box.Left <= box.Right && box.Bottom <= box.Top;
}

} // namespace

// Clamped while still a double, since casting one out of range is undefined; a coordinate outside
// the grid lands in an edge cell.
std::int32_t BoxGrid::ColOf(double x) const {
    return static_cast<std::int32_t>(
        std::clamp(std::floor((x - MinX) / CellWidth), 0.0, static_cast<double>(Cols - 1)));
}

std::int32_t BoxGrid::RowOf(double y) const {
    return static_cast<std::int32_t>(
        std::clamp(std::floor((y - MinY) / CellHeight), 0.0, static_cast<double>(Rows - 1)));
}

void BoxGrid::Build(std::span<const CharBox> boxes) {
    *this = BoxGrid();
    double maxX = 0, maxY = 0;
    std::int64_t count = 0;
    for (const CharBox& box : boxes) {
        if (!HasExtent(box))
            continue;
        // The first usable box sets the area, so the initial zeros never stretch it.
        if (count++ == 0) {
            MinX = box.Left, MinY = box.Bottom, maxX = box.Right, maxY = box.Top;
            continue;
        }
        MinX = std::min<double>(MinX, box.Left), MinY = std::min<double>(MinY, box.Bottom);
        maxX = std::max<double>(maxX, box.Right), maxY = std::max<double>(maxY, box.Top);
    }
    if (count == 0)
        return;
    // About one cell a box, shaped like the area the boxes cover.
    const double width = std::max(maxX - MinX, 1e-3), height = std::max(maxY - MinY, 1e-3);
    // For 100 boxes over an area 200 wide and 50 high this gives sqrt(400) = 20 columns, and then
    // 5 rows.
    const double across = std::sqrt(static_cast<double>(count) * width / height);
    Cols = static_cast<std::int32_t>(std::clamp(std::ceil(across), 1.0, 1.0 * MaxCellsAcross));
    Rows = static_cast<std::int32_t>(
        std::clamp(std::ceil(static_cast<double>(count) / Cols), 1.0, 1.0 * MaxCellsAcross));
    // A hair wider, so that the largest edge falls inside the last cell.
    CellWidth = width * (1 + 1e-9) / Cols;
    CellHeight = height * (1 + 1e-9) / Rows;

    const auto cells = static_cast<std::size_t>(Cols) * static_cast<std::size_t>(Rows);
    CellStarts.assign(cells + 1, 0);
    const auto forEachCell = [&](const CharBox& box, auto&& action) {
        for (std::int32_t row = RowOf(box.Bottom); row <= RowOf(box.Top); ++row)
            for (std::int32_t col = ColOf(box.Left); col <= ColOf(box.Right); ++col)
                action(static_cast<std::size_t>(row * Cols + col));
    };
    const auto spans = [&](const CharBox& box) {
        const std::int64_t cols = ColOf(box.Right) - ColOf(box.Left) + 1;
        const std::int64_t rows = RowOf(box.Top) - RowOf(box.Bottom) + 1;
        // A box over 8 by 8 cells still goes into the grid; one over 5 by 13 goes to Spanning.
        return cols * rows > MaxCellsOfABox;
    };
    // Counts are stored one place up so that the running sum turns them into starts: counts 2, 0,
    // 3 become 0, 2, 2, 5.
    for (const CharBox& box : boxes)
        if (HasExtent(box) && !spans(box))
            forEachCell(box, [&](std::size_t cell) { ++CellStarts[cell + 1]; });
    for (std::size_t cell = 0; cell < cells; ++cell)
        CellStarts[cell + 1] += CellStarts[cell];
    Entries.resize(static_cast<std::size_t>(CellStarts[cells]));
    // The next free slot of each cell, in a copy because the queries need CellStarts unchanged.
    // The filling must skip the same boxes as the counting, or slots would not match.
    std::vector<std::int32_t> filled(CellStarts.begin(), CellStarts.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const CharBox& box = boxes[i];
        if (!HasExtent(box))
            continue;
        if (spans(box))
            Spanning.push_back(static_cast<std::int32_t>(i));
        else
            forEachCell(box, [&](std::size_t cell) {
                Entries[static_cast<std::size_t>(filled[cell]++)] = static_cast<std::int32_t>(i);
            });
    }
}

} // namespace qins
