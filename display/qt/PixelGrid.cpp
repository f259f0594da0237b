#include "display/qt/PixelGrid.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace qins {

std::optional<QPoint> PixelOffset(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !painter.device() ||
        painter.device()->devicePixelRatioF() != 1.0)
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return std::nullopt;
    const qreal dx = transform.dx(), dy = transform.dy();
    // Whole pixels, well inside an int, so that ImageCDC's reach (image size less offset) cannot
    // overflow.
    if (dx != std::trunc(dx) || dy != std::trunc(dy) || std::abs(dx) > 1e9 || std::abs(dy) > 1e9)
        return std::nullopt;
    return QPoint(static_cast<int>(dx), static_cast<int>(dy));
}

bool DrawsOpaque(const QPainter& painter) {
    return painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

PixelClip ReachableArea(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device)
        return {0, 0, 0, 0};
    QRectF reach = painter.deviceTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        reach &= painter.clipBoundingRect();
    if (reach.isEmpty())
        return {0, 0, 0, 0};
    const auto edge = [](double value) {
        return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
    };
    return {edge(std::floor(reach.left())), edge(std::floor(reach.top())),
            edge(std::ceil(reach.right())), edge(std::ceil(reach.bottom()))};
}

} // namespace qins
