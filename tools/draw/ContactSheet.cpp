/*
 * Draws a grid of character cells, each a framed square of ink over a two-line caption, onto one
 * white image. SheetLayout does the arithmetic from Columns and Cell alone, so the sheet's size
 * and the place of each cell agree without any font being measured. DrawContactSheet asks it for
 * the size first, then for each cell's two areas in index order, row by row.
 */
#include "tools/draw/ContactSheet.h"

#include "display/qt/CharacterCell.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace qins {
namespace {

// The gap round each cell, in pixels.
constexpr int Gap = 4;
const QColor FrameColour(200, 200, 200);
const QColor CaptionColour(60, 60, 60);

int CaptionPixels(std::int32_t cell) {
    // A cell of 96 gives 10 pixels; cells under 81 stay at 8 and those from 126 up at 14.
    return std::clamp(cell / 9, 8, 14);
}

QFont CaptionFont(std::int32_t cell) {
    QFont font(QStringLiteral("Sans"));
    // Pixels, not points, so that the size does not vary with the image's resolution.
    font.setPixelSize(CaptionPixels(cell));
    return font;
}

void DrawCaption(QPainter& painter, const QFontMetrics& metrics, const QRect& area,
                 const SheetCell& cell) {
    const int lineHeight = area.height() / 2;
    std::int32_t line = 0;
    for (const std::string* text : {&cell.Title, &cell.Detail}) {
        // Cut in the middle, which keeps both ends of a long text readable.
        const QString elided =
            metrics.elidedText(QString::fromStdString(*text), Qt::ElideMiddle, area.width());
        painter.drawText(
            QRect(area.left(), area.top() + line++ * lineHeight, area.width(), lineHeight),
            Qt::AlignHCenter | Qt::AlignTop, elided);
    }
}

} // namespace

// Two lines of the caption's pixel size with a third of it between them, whatever the font, so
// that the layout is the same on every machine.
std::int32_t SheetLayout::CaptionHeight() const {
    return 2 * (CaptionPixels(Cell) * 4 + 2) / 3;
}

QRect SheetLayout::InkArea(std::size_t index) const {
    // Columns must be at least 1. With 4 columns and cells of 96, index 5 is column 1, row 1, at x
    // = 4 + 100 = 104 and y = 4 + 128 = 132.
    const auto column = static_cast<std::int32_t>(index % static_cast<std::size_t>(Columns));
    const auto row = static_cast<std::int32_t>(index / static_cast<std::size_t>(Columns));
    return {Gap + column * (Cell + Gap), Gap + row * (Cell + CaptionHeight() + Gap), Cell, Cell};
}

QRect SheetLayout::CaptionArea(std::size_t index) const {
    const QRect ink = InkArea(index);
    // QRect's bottom() is the last row inside the square, hence the 1.
    return {ink.left(), ink.bottom() + 1, Cell, CaptionHeight()};
}

QSize SheetLayout::SheetSize(std::size_t count) const {
    // Fewer cells than Columns make a narrower sheet, and no cells still give room for one. Six
    // cells in 4 columns take 2 rows: 404 by 260 pixels for cells of 96.
    const auto columns = static_cast<std::int32_t>(
        std::min<std::size_t>(std::max<std::size_t>(count, 1), static_cast<std::size_t>(Columns)));
    const auto rows = static_cast<std::int32_t>(std::max<std::size_t>(
        1, (count + static_cast<std::size_t>(Columns) - 1) / static_cast<std::size_t>(Columns)));
    return {Gap + columns * (Cell + Gap), Gap + rows * (Cell + CaptionHeight() + Gap)};
}

QImage* DrawContactSheet(std::span<const SheetCell> cells, const SheetLayout& layout,
                         PageCanvas& canvas, std::string& problem) {
    const QSize size = layout.SheetSize(cells.size());
    QImage* image = canvas.White(size.width(), size.height(), problem);
    if (!image)
        return nullptr;
    QPainter painter(image);
    const QFont font = CaptionFont(layout.Cell);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QColor ink = PageInkColour();
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const QRect area = layout.InkArea(index);
        painter.setPen(FrameColour);
        // A one-pixel outline reaches one pixel past its rectangle's width and height, so it is
        // drawn smaller to stay inside the cell.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        if (cells[index].Ink)
            DrawCharacterInk(painter, *cells[index].Ink, area, ink);
        painter.setPen(CaptionColour);
        DrawCaption(painter, metrics, layout.CaptionArea(index), cells[index]);
    }
    return image;
}

} // namespace qins
