/*
 * Draws a character's strokes as one path, scaled evenly and centred in an area. The ink's points
 * lie in one flat list, and the stroke sizes cut it into runs, so the sizes must not add up to
 * more than the points held.
 */
#include "display/qt/CharacterCell.h"

#include "display/PageRenderer.h"
#include "display/qt/PenColour.h"

#include <QPainterPath>
#include <algorithm>

namespace qins {
namespace {

// Between the ink and the edge of its area, as a share of the area's side.
constexpr double MarginShare = 0.08;

} // namespace

QColor PageInkColour() {
    return QColor(RgbOfPen(InkPen));
}

void DrawCharacterInk(QPainter& painter, const CharacterInk& ink, const QRectF& area,
                      const QColor& colour) {
    // Without points there is nothing to place, and the painter is left untouched.
    if (ink.Points.empty())
        return;
    const double side = std::min(area.width(), area.height()) * (1 - 2 * MarginShare);
    const double width = ink.Box.Right - ink.Box.Left;
    const double height = ink.Box.Top - ink.Box.Bottom;
    // The floor of 1 keeps a box of no extent from dividing by zero. In a 100 by 100 area the side
    // is 84, so ink 40 wide and 80 high gets scale 1.05.
    const double scale = side / std::max({width, height, 1.0});
    const QPointF centre = area.center();
    const double left = centre.x() - width * scale / 2;
    const double top = centre.y() - height * scale / 2;
    const auto place = [&](const InkPoint& point) {
        // Ink y grows upwards and the painter's downwards, so y is measured from the box's top.
        return QPointF(left + (point.x - ink.Box.Left) * scale,
                       top + (ink.Box.Top - point.y) * scale);
    };
    QPainterPath path;
    std::size_t at = 0;
    for (const std::int32_t size : ink.StrokeSizes) {
        if (size > 0) {
            path.moveTo(place(ink.Points[at]));
            // A stroke of one point is a dot: a short segment, so that it shows.
            path.lineTo(place(ink.Points[at]) + QPointF(size == 1 ? 0.5 : 0, 0));
            for (std::int32_t k = 1; k < size; ++k)
                path.lineTo(place(ink.Points[at + static_cast<std::size_t>(k)]));
        }
        at += static_cast<std::size_t>(size);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen widens with the drawing, from one unit up: a side of 96 gives 2.
    painter.setPen(
        QPen(colour, std::max(1.0, side / 48), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace qins
