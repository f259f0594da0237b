#include "tools/qinstool/Thumbnail.h"

#include "platform/qt/PageDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qins {
namespace {

constexpr double Scale = 1.5;
constexpr int Margin = 4;
// Room around the ink for the boxes and the codes under them.
constexpr int Around = 96;
// The largest drawing area on a side: far boxes of characters without ink are left out.
constexpr int Largest = 8192;

// The ink's box in device pixels, where the drawing pass puts it at the scale.
QRect InkBox(const PageStore& store) {
    std::int64_t points = 0;
    for (std::int32_t s = 0; s < store.StrokeCount; ++s)
        points += store.StrokePointCounts[static_cast<std::size_t>(s)];
    if (points == 0)
        return {};
    float minX = store.InkPoints[0].x, maxX = minX;
    float minY = store.InkPoints[0].y, maxY = minY;
    for (std::int64_t p = 0; p < points; ++p) {
        const InkPoint& point = store.InkPoints[static_cast<std::size_t>(p)];
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // The pass's origin: 20 pixels left of and above the leftmost and highest ink at scale 1.
    const double originX = 20.0 - std::trunc(static_cast<double>(minX));
    const double originY = std::trunc(static_cast<double>(maxY)) + 20.0;
    const auto left = static_cast<int>(std::floor(originX + Scale * minX));
    const auto right = static_cast<int>(std::ceil(originX + Scale * maxX));
    const auto top = static_cast<int>(std::floor(originY - Scale * maxY));
    const auto bottom = static_cast<int>(std::ceil(originY - Scale * minY));
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The box of the pixels that are not white.
QRect DrawnBox(const QImage& image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xffffffu) == 0xffffffu)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

std::string WriteThumbnail(PageStore& store, std::int32_t width, std::int32_t height,
                           const std::string& path, PageCanvas& canvas) {
    QImage thumbnail(width, height, QImage::Format_RGB32);
    if (thumbnail.isNull())
        return "no memory for an image of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels";
    thumbnail.fill(Qt::white);
    store.ViewScale = Scale;
    const QRect ink = InkBox(store);
    if (!ink.isEmpty()) {
        const QRect area = ink.adjusted(-Around, -Around, Around, Around);
        const int areaWidth = std::min(area.width(), Largest);
        const int areaHeight = std::min(area.height(), Largest);
        std::string problem;
        QImage* drawn = canvas.White(areaWidth, areaHeight, problem);
        if (!drawn)
            return problem;
        {
            QPainter painter(drawn);
            painter.translate(-area.left(), -area.top());
            DrawPage(painter, store);
        }
        const QRect box = DrawnBox(*drawn);
        if (!box.isEmpty()) {
            const QImage scaled =
                drawn->copy(box).scaled(width - 2 * Margin, height - 2 * Margin,
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&thumbnail);
            painter.drawImage((width - scaled.width()) / 2, (height - scaled.height()) / 2, scaled);
        }
    }
    return WritePngFile(thumbnail, path, canvas.Png);
}

} // namespace qins
