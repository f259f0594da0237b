#include "app/review/ReviewOverlay.h"

#include "app/review/ReviewedPage.h"
#include "display/qt/CodeText.h"
#include "display/qt/PageOverlays.h"
#include "sample/PageStore.h"

#include <QFontMetrics>

namespace {

QRectF DeviceRectOfLabel(const qins::PageStore& page, const qins::LabelBox& box) {
    const double scale = page.ViewScale;
    return QRectF(
               QPointF(page.DrawOrigin.x + box.Left * scale, page.DrawOrigin.y - box.Top * scale),
               QPointF(page.DrawOrigin.x + box.Right * scale,
                       page.DrawOrigin.y - box.Bottom * scale))
        .normalized();
}

} // namespace

void DrawReviewMarks(QPainter& painter, ReviewedPage& reviewed, const QFont& font) {
    qins::PageStore& page = reviewed.Page();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const ReviewMark& mark : reviewed.Marks()) {
        const qins::CharRecord& character = page.TextLines[static_cast<std::size_t>(mark.Char.Line)]
                                                .Chars[static_cast<std::size_t>(mark.Char.Char)];
        const QRect box = qins::DeviceRectOfBox(page, character.Box);
        if (mark.Recut) {
            painter.setPen(QPen(RecutColour, 2, Qt::DashLine));
            painter.drawRect(box.adjusted(1, 1, -1, -1));
        }
        if (mark.Flagged) {
            painter.setPen(QPen(FlagColour, 3));
            painter.drawRect(box.adjusted(-2, -2, 2, 2));
        }
        if (mark.Relabelled || mark.Recut) {
            const QRectF cell =
                DeviceRectOfLabel(page, page.LabelBoxes[static_cast<std::size_t>(mark.Char.Line)]
                                                       [static_cast<std::size_t>(mark.Char.Char)]);
            QFont face = font;
            face.setPixelSize(std::max(8, static_cast<int>(cell.height() * 0.8)));
            painter.setFont(face);
            if (mark.Relabelled) {
                painter.fillRect(cell, Qt::white);
                painter.setPen(RelabelColour);
                painter.drawText(cell, Qt::AlignCenter, qins::CodeLabelText(character.Code, 2));
                QFont small = face;
                small.setPixelSize(std::max(7, face.pixelSize() * 2 / 3));
                small.setStrikeOut(true);
                painter.setFont(small);
                painter.setPen(OldCodeColour);
                const QString old = qins::CodeLabelText(mark.Old, 2);
                painter.drawText(QRectF(cell.right() + 2, cell.top(),
                                        QFontMetrics(small).horizontalAdvance(old) + 2,
                                        cell.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, old);
            }
        }
    }
    painter.restore();
}
