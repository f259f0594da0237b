/*
 * Draws highlights over a character or a stroke and computes the device rectangles belonging to
 * them. Page coordinates go through DeviceOf both for drawing and for the rectangles, so the two
 * agree as long as the store's mapping is unchanged between them. The drawing functions restore
 * the painter's state when done.
 */
#include "platform/qt/PageOverlays.h"

#include "display/DeviceMapping.h"
#include "display/PageBounds.h"

#include <QPen>
#include <vector>

namespace qins {
namespace {

constexpr int ThickWidth = 3;

QPoint DeviceOf(const PageStore& store, float x, float y) {
    const DevicePoint p = DevicePointOf(store, {x, y});
    return {p.x, p.y};
}

// The stroke's segments between its device points, drawn with the painter's pen.
void DrawStrokeLines(QPainter& painter, PageStore& store, std::int32_t stroke) {
    const std::span<const InkPoint> points = StrokePoints(store, stroke);
    if (points.size() < 2)
        return;
    std::vector<QPoint> line;
    line.reserve(points.size());
    for (const InkPoint& p : points)
        line.push_back(DeviceOf(store, p.x, p.y));
    painter.drawPolyline(line.data(), static_cast<int>(line.size()));
}

QPen ThickPen(const QColor& colour) {
    return QPen(colour, ThickWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

// A box whose edges are the wrong way round counts as having no ink and gives an empty rectangle.
// The margin of three units leaves room for the outline, which is two wide and drawn one unit
// outside the box.
QRect DeviceRectOfBox(const PageStore& store, const CharBox& box) {
    if (!(box.Left <= box.Right && box.Bottom <= box.Top))
        return {};
    // The mapping may flip an axis, so the corners are put in order before the margin is added;
    // otherwise it would shrink the rectangle.
    return QRect(DeviceOf(store, box.Left, box.Top), DeviceOf(store, box.Right, box.Bottom))
        .normalized()
        .adjusted(-ThickWidth, -ThickWidth, ThickWidth, ThickWidth);
}

QRect DeviceRectOfStroke(PageStore& store, std::int32_t stroke) {
    QRect covered;
    // Each point counts as one unit square, so a flat stroke still has height: (10,5) to (20,5)
    // covers 11 by 1, and 17 by 7 with the margin.
    for (const InkPoint& p : StrokePoints(store, stroke))
        covered |= QRect(DeviceOf(store, p.x, p.y), QSize(1, 1));
    return covered.adjusted(-ThickWidth, -ThickWidth, ThickWidth, ThickWidth);
}

void DrawCharacterHighlight(QPainter& painter, PageStore& store, CharRef character,
                            const QColor& colour) {
    // A reference outside the lines or characters in use draws nothing, so one kept from another
    // page cannot index past the end.
    if (character.Line < 0 || character.Line >= LinesInUse(store))
        return;
    const TextLine& line = store.TextLines[static_cast<std::size_t>(character.Line)];
    if (character.Char < 0 || character.Char >= CharsInUse(line))
        return;
    const CharRecord& record = line.Chars[static_cast<std::size_t>(character.Char)];
    const CharBox& box = record.Box;
    if (!(box.Left <= box.Right && box.Bottom <= box.Top))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ThickPen(colour));
    for (const std::int16_t k : StrokeList(record.StrokeIndices, record.StrokeCount))
        DrawStrokeLines(painter, store, k);
    // The outline goes on after the strokes, with square corners and no fill, so the ink inside
    // stays visible.
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        QRect(DeviceOf(store, box.Left, box.Top), DeviceOf(store, box.Right, box.Bottom))
            .normalized()
            .adjusted(-1, -1, 1, 1));
    painter.restore();
}

void DrawStrokeHighlight(QPainter& painter, PageStore& store, std::int32_t stroke,
                         const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ThickPen(colour));
    DrawStrokeLines(painter, store, stroke);
    painter.restore();
}

} // namespace qins
