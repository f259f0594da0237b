#pragma once

#include "display/CharacterInk.h"
#include "tools/draw/PageFile.h"

#include <QRect>
#include <span>
#include <string>

namespace qins {

// One cell of a contact sheet: a character's ink scaled into a square, and two caption lines
// under it (UTF-8), cut to the cell's width.
struct SheetCell {
    const CharacterInk* Ink = nullptr; // none: the cell stays empty but for its caption
    std::string Title;
    std::string Detail;
};

// Where the cells of a sheet go: Columns to a row, each Cell pixels square over its caption.
struct SheetLayout {
    std::int32_t Columns = 1;
    std::int32_t Cell = 96;

    std::int32_t CaptionHeight() const;
    // The square that cell index's ink is drawn into, and the caption band under it.
    QRect InkArea(std::size_t index) const;
    QRect CaptionArea(std::size_t index) const;
    // The sheet that holds count cells.
    QSize SheetSize(std::size_t count) const;
};

// The cells drawn on a white sheet of the layout's size for them, on the canvas; null, with
// why, when the sheet is too large.
QImage* DrawContactSheet(std::span<const SheetCell> cells, const SheetLayout& layout,
                         PageCanvas& canvas, std::string& problem);

} // namespace qins
