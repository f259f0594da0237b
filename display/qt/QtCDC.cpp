/*
 * Carries out the drawing context's calls on a QPainter. The constructor saves the painter and
 * finds out whether it maps straight to pixels; LineTo then sets single pixels or draws geometry,
 * and the destructor restores the painter. Pen and font pointers are kept so that SelectObject can
 * return what it replaced.
 */
#include "display/qt/QtCDC.h"

#include "display/qt/PenColour.h"
#include "display/qt/PixelGrid.h"

#include <QPen>

namespace qins {
namespace {

QPen LinePen(const CPen& pen) {
    return QPen(QColor(RgbOfPen(pen)), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

} // namespace

// OnPixels and Reach are taken once, so the painter's transform and clip must stay as they are
// while the context lives.
QtCDC::QtCDC(QPainter& painter)
    : Painter(painter), OnPixels(PixelOffset(painter).has_value()), Reach(ReachableArea(painter)),
      OwnFace(FaceOfFont(painter.font())), Face(OwnFace) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(LinePen(OwnPen));
}

QtCDC::~QtCDC() {
    Painter.restore();
}

const CPen* QtCDC::SelectObject(const CPen* pen) {
    const CPen* replaced = Pen;
    Pen = pen;
    Painter.setPen(LinePen(pen ? *pen : OwnPen));
    return replaced;
}

const CFont* QtCDC::SelectObject(const CFont* font) {
    const CFont* replaced = Font;
    Font = font;
    Face = font ? MakeLabelFace(*font) : OwnFace;
    return replaced;
}

void QtCDC::MoveTo(std::int32_t x, std::int32_t y) {
    Current = QPoint(x, y);
}

void QtCDC::LineTo(std::int32_t x, std::int32_t y) {
    if (OnPixels) {
        Pixels.clear();
        ForEachLinePixel(Current.x(), Current.y(), x, y, Reach,
                         [this](std::int32_t px, std::int32_t py) { Pixels.emplace_back(px, py); });
        if (!Pixels.empty())
            Painter.drawPoints(Pixels.data(), static_cast<int>(Pixels.size()));
    } else if (Current != QPoint(x, y)) {
        // The half unit moves each end to its pixel's centre: (3, 4) becomes (3.5, 4.5).
        Painter.drawLine(QPointF(Current.x() + 0.5, Current.y() + 0.5), QPointF(x + 0.5, y + 0.5));
    }
    Current = QPoint(x, y);
}

void QtCDC::TextOut(std::int32_t x, std::int32_t y, const unsigned char* text, std::int32_t count) {
    DrawLabel(Painter, Face, QPoint(x, y), text, count, Reach);
}

} // namespace qins
