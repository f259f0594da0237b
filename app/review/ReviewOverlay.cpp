/*
 * Paints the review over a page that is already drawn. DrawReviewMarks works on two pages at once:
 * the page as read, which still has the cells of removed characters, and the reviewed page, which
 * has the boxes and codes as decided; a character reference must be used on the page it belongs
 * to. DrawStrokeSelection needs only the page as read. Both map page units to the device with the
 * page's DrawOrigin and ViewScale, and both save and restore the painter, so the caller's pen,
 * brush and font come back unchanged.
 */
#include "app/review/ReviewOverlay.h"

#include "dataset/review/ReviewedPage.h"
#include "display/qt/DecodedCode.h"
#include "display/qt/PageOverlays.h"
#include "sample/PageStore.h"

#include <QFontMetrics>

namespace {

// Page y grows upwards and device y downwards, hence the subtraction. With the origin at (100,
// 500) and a scale of 0.5, a box with Left 20, Right 60, Top 80 and Bottom 40 covers x 110 to 130
// and y 460 to 480. Normalizing keeps width and height positive if the edges come the other way
// round.
QRectF DeviceRectOfLabel(const qins::PageStore& page, const qins::LabelBox& box) {
    const double scale = page.ViewScale;
    return QRectF(
               QPointF(page.DrawOrigin.x + box.Left * scale, page.DrawOrigin.y - box.Top * scale),
               QPointF(page.DrawOrigin.x + box.Right * scale,
                       page.DrawOrigin.y - box.Bottom * scale))
        .normalized();
}

// The code's text centred in its cell; its bytes in hex condensed to the cell's width.
void DrawInCell(QPainter& painter, const QRectF& cell, const qins::CodeLabel& label) {
    const double wide = QFontMetricsF(painter.font()).horizontalAdvance(label.Text);
    // Only hex is condensed; a decoded character wider than its cell is drawn at its full width.
    if (!label.InHex || wide <= cell.width()) {
        painter.drawText(cell, Qt::AlignCenter, label.Text);
        return;
    }
    painter.save();
    // The origin moves to the cell's centre before scaling, so that the text shrinks about the
    // centre. Hex 40 wide in a cell 20 wide is scaled by 0.5 and fills it exactly; its height is
    // unchanged.
    painter.translate(cell.center());
    painter.scale(cell.width() / wide, 1);
    painter.drawText(QRectF(-wide / 2, -cell.height() / 2, wide, cell.height()), Qt::AlignCenter,
                     label.Text);
    painter.restore();
}

QFont CellFace(const QFont& font, const QRectF& cell) {
    QFont face = font;
    // Four fifths of the cell's height, but at least 8 pixels: a cell 30 high gives 24, one 6 high
    // gives 8.
    face.setPixelSize(std::max(8, static_cast<int>(cell.height() * 0.8)));
    return face;
}

} // namespace

void DrawReviewMarks(QPainter& painter, qins::dataset::ReviewedPage& reviewed,
                     const qins::PageStore& shown, const QFont& font) {
    qins::PageStore& page = reviewed.Page();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // These references index the page as read, not the reviewed one. They are blanked before the
    // marks are drawn, since a mark's cell may overlap a blanked one and would be wiped out
    // afterwards.
    for (const qins::CharRef gone : reviewed.Removed())
        painter.fillRect(
            DeviceRectOfLabel(shown, shown.LabelBoxes[static_cast<std::size_t>(gone.Line)]
                                                     [static_cast<std::size_t>(gone.Char)]),
            Qt::white);
    for (const qins::dataset::ReviewMark& mark : reviewed.Marks()) {
        const qins::CharRecord& character = page.TextLines[static_cast<std::size_t>(mark.Char.Line)]
                                                .Chars[static_cast<std::size_t>(mark.Char.Char)];
        const QRect box = qins::DeviceRectOfBox(page, character.Box);
        // The dashed box is drawn one pixel inside the character's box and the flag's two pixels
        // outside, so that a character both re-cut and flagged shows both.
        if (mark.Recut) {
            painter.setPen(QPen(RecutColour, 2, Qt::DashLine));
            painter.drawRect(box.adjusted(1, 1, -1, -1));
        }
        if (mark.Flagged) {
            painter.setPen(QPen(FlagColour, 3));
            painter.drawRect(box.adjusted(-2, -2, 2, 2));
        }
        const QRectF cell =
            DeviceRectOfLabel(page, page.LabelBoxes[static_cast<std::size_t>(mark.Char.Line)]
                                                   [static_cast<std::size_t>(mark.Char.Char)]);
        if (mark.Added) {
            painter.setFont(CellFace(font, cell));
            painter.fillRect(cell, Qt::white);
            painter.setPen(RecutColour);
            DrawInCell(painter, cell, qins::CodeLabelOf(character.Code));
        }
        // Comes after Added and fills the cell again, so a new character that was also relabelled
        // ends up in the relabel colour.
        if (mark.Relabelled) {
            const QFont face = CellFace(font, cell);
            painter.setFont(face);
            painter.fillRect(cell, Qt::white);
            painter.setPen(RelabelColour);
            DrawInCell(painter, cell, qins::CodeLabelOf(character.Code));
            QFont small = face;
            // Two thirds of the new code's size, but at least 7 pixels: 24 gives 16, while 8 would
            // give 5 and is raised to 7.
            small.setPixelSize(std::max(7, face.pixelSize() * 2 / 3));
            small.setStrikeOut(true);
            painter.setFont(small);
            painter.setPen(OldCodeColour);
            const QString old = qins::CodeLabelText(mark.Old);
            // Starts two pixels right of the cell, outside the area just filled with white.
            painter.drawText(QRectF(cell.right() + 2, cell.top(),
                                    QFontMetrics(small).horizontalAdvance(old) + 2, cell.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, old);
        }
    }
    painter.restore();
}

void DrawStrokeSelection(QPainter& painter, const qins::PageStore& shown,
                         const std::vector<std::int32_t>& strokes) {
    // Wider than the highlights of the selection and the hover, which are drawn over it, so
    // that it shows round them.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(StrokeSelectionColour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const std::int32_t stroke : strokes) {
        // A number that is no stroke of this page is passed over, as it would index outside the
        // stroke arrays.
        if (stroke < 0 || stroke >= shown.StrokeCount)
            continue;
        // A negative start is raised to 0 before the cast, which would otherwise make it a huge
        // index.
        const auto first = static_cast<std::size_t>(
            std::max(shown.StrokeStarts[static_cast<std::size_t>(stroke)], 0));
        const auto count = shown.StrokePointCounts[static_cast<std::size_t>(stroke)];
        QPolygonF line;
        // Stops at MaxPoints whatever the count says: a stroke of 5 points starting at MaxPoints -
        // 2 gives only 2.
        for (std::int32_t k = 0; k < count && first + static_cast<std::size_t>(k) < qins::MaxPoints;
             ++k) {
            const qins::InkPoint& p = shown.InkPoints[first + static_cast<std::size_t>(k)];
            line << QPointF(shown.DrawOrigin.x + p.x * shown.ViewScale,
                            shown.DrawOrigin.y - p.y * shown.ViewScale);
        }
        // A polyline of one point draws nothing in Qt, so a dot is drawn as a point; the pen's
        // round cap makes it a disc.
        if (line.size() == 1)
            painter.drawPoint(line.front());
        else
            painter.drawPolyline(line);
    }
    painter.restore();
}
