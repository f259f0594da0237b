#include "tools/draw/Thumbnail.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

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

// The box of the pixels that are not white in the top-left width x height of the image.
QRect DrawnBox(const QImage& image, int width, int height) {
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Most rows are white: told at once, a whole row compared in one pass.
        QRgb all = 0xffffffffu;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if ((all & 0xffffffu) == 0xffffffu)
            continue;
        for (int x = 0; x < width; ++x) {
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

// The drawing shrunk by a whole factor, each pixel the mean of a factor x factor block, so that
// the smooth scaling after it works on a small image: it is then quick, and stays on the
// worker's own thread.
QImage Reduced(const QImage& image, const QRect& box, int factor) {
    const int width = box.width() / factor, height = box.height() / factor;
    QImage reduced(width, height, QImage::Format_RGB32);
    if (reduced.isNull())
        return reduced;
    const int area = factor * factor;
    std::vector<std::uint32_t> sums(3 * static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const auto* row =
                reinterpret_cast<const QRgb*>(image.constScanLine(box.top() + y * factor + dy)) +
                box.left();
            for (int x = 0; x < width; ++x) {
                std::uint32_t red = 0, green = 0, blue = 0;
                for (const QRgb* pixel = row + x * factor; pixel < row + (x + 1) * factor;
                     ++pixel) {
                    red += (*pixel >> 16) & 0xff;
                    green += (*pixel >> 8) & 0xff;
                    blue += *pixel & 0xff;
                }
                std::uint32_t* sum = &sums[3 * static_cast<std::size_t>(x)];
                sum[0] += red;
                sum[1] += green;
                sum[2] += blue;
            }
        }
        auto* out = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t* sum = &sums[3 * static_cast<std::size_t>(x)];
            out[x] = qRgb(static_cast<int>((sum[0] + static_cast<std::uint32_t>(area) / 2) /
                                           static_cast<std::uint32_t>(area)),
                          static_cast<int>((sum[1] + static_cast<std::uint32_t>(area) / 2) /
                                           static_cast<std::uint32_t>(area)),
                          static_cast<int>((sum[2] + static_cast<std::uint32_t>(area) / 2) /
                                           static_cast<std::uint32_t>(area)));
        }
    }
    return reduced;
}

// The drawing in its box, scaled to fit width x height as large as it can.
QImage Fitted(const QImage& image, const QRect& box, int width, int height) {
    const double shrink = std::min(static_cast<double>(width) / box.width(),
                                   static_cast<double>(height) / box.height());
    // Down to within twice the final size by whole blocks, the rest smoothly.
    const int factor = shrink < 1 ? static_cast<int>(std::floor(1 / shrink / 2)) : 1;
    const QImage source = factor > 1 ? Reduced(image, box, factor) : image.copy(box);
    return source.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::string WriteThumbnail(PageStore& store, std::int32_t width, std::int32_t height,
                           const std::string& path, const PageOverlays& overlays,
                           PageCanvas& canvas) {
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
        QImage* drawn = canvas.WhiteArea(areaWidth, areaHeight, problem);
        if (!drawn)
            return problem;
        {
            QPainter painter(drawn);
            painter.translate(-area.left(), -area.top());
            DrawPageWithOverlays(painter, store, overlays);
        }
        const QRect box = DrawnBox(*drawn, areaWidth, areaHeight);
        if (!box.isEmpty()) {
            const QImage scaled = Fitted(*drawn, box, width - 2 * Margin, height - 2 * Margin);
            QPainter painter(&thumbnail);
            painter.drawImage((width - scaled.width()) / 2, (height - scaled.height()) / 2, scaled);
        }
    }
    return WritePngFile(thumbnail, path, canvas.Png);
}

} // namespace qins
