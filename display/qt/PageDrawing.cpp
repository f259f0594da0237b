#include "display/qt/PageDrawing.h"

#include "display/PageRenderer.h"
#include "display/qt/ImageCDC.h"
#include "display/qt/PixelGrid.h"
#include "display/qt/QtCDC.h"

#include <QImage>

namespace qins {
namespace {

// The painter's device, when it is a 32-bit image that the pass may write in place.
QImage* PlainImage(const QPainter& painter) {
    if (painter.device()->devType() != QInternal::Image || painter.hasClipping())
        return nullptr;
    auto* image = static_cast<QImage*>(painter.device());
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return nullptr;
    }
}

// Draws on a transparent image over what the painter reaches and lays it on top in one go:
// every pixel the pass draws is opaque, so the result is as if drawn in place.
void DrawThroughLayer(QPainter& painter, PageStore& store, PageGeometryCache& boxes,
                      QPoint offset) {
    const PixelClip reach = ReachableArea(painter);
    const QRect area =
        QRect(QPoint(reach.Left, reach.Top), QPoint(reach.Right - 1, reach.Bottom - 1))
            .translated(offset);
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setFont(painter.font());
        const QPoint layerOffset = offset - area.topLeft();
        layerPainter.translate(layerOffset);
        ImageCDC dc(layer, layerPainter, layerOffset);
        OnDraw(store, dc, boxes);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

} // namespace

void DrawPage(QPainter& painter, PageStore& store, PageGeometryCache* geometry) {
    PageGeometryCache once;
    PageGeometryCache& boxes = geometry ? *geometry : once;
    const std::optional<QPoint> offset = PixelOffset(painter);
    if (!offset || !DrawsOpaque(painter)) {
        QtCDC dc(painter);
        OnDraw(store, dc, boxes);
        return;
    }
    if (QImage* image = PlainImage(painter)) {
        ImageCDC dc(*image, painter, *offset);
        OnDraw(store, dc, boxes);
        return;
    }
    DrawThroughLayer(painter, store, boxes, *offset);
}

} // namespace qins
