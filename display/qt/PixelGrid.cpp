#include "display/qt/PixelGrid.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace qins {

namespace {

bool OnRaster(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && painter.device();
}

// A translation by whole units, well inside an int, so that ImageCDC's reach (image size less
// offset) cannot overflow.
std::optional<QPoint> WholeOffset(qreal dx, qreal dy) {
    if (dx != std::trunc(dx) || dy != std::trunc(dy) || std::abs(dx) > 1e9 || std::abs(dy) > 1e9)
        return std::nullopt;
    return QPoint(static_cast<int>(dx), static_cast<int>(dy));
}

// The device's rectangle in device pixels: a widget gives its size in its own units, which the
// device transform scales by the ratio; images and pixmaps give theirs in pixels.
QRectF DevicePixels(const QPaintDevice& device) {
    const qreal ratio =
        device.devType() == QInternal::Widget ? device.devicePixelRatioF() : qreal{1};
    return QRectF(0, 0, device.width() * ratio, device.height() * ratio);
}

} // namespace

std::optional<QPoint> PixelOffset(const QPainter& painter) {
    if (!OnRaster(painter) || painter.device()->devicePixelRatioF() != 1.0)
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return std::nullopt;
    return WholeOffset(transform.dx(), transform.dy());
}

std::optional<QPoint> ScaledPixelOffset(const QPainter& painter) {
    if (!OnRaster(painter))
        return std::nullopt;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QTransform transform = painter.deviceTransform();
    if (ratio == 1.0 || transform.type() > QTransform::TxScale || transform.m11() != ratio ||
        transform.m22() != ratio)
        return std::nullopt;
    return WholeOffset(transform.dx() / ratio, transform.dy() / ratio);
}

bool DrawsOpaque(const QPainter& painter) {
    return painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

PixelClip ReachableArea(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device)
        return {0, 0, 0, 0};
    QRectF reach = painter.deviceTransform().inverted().mapRect(DevicePixels(*device));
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
