#include "app/window/PageImage.h"

#include "display/DrawingBounds.h"
#include "display/qt/PageDrawing.h"

#include <QPainter>

namespace {

// Larger than this on a side is no picture for the clipboard (and no allocation to try).
constexpr std::int64_t LargestSide = 16384;

} // namespace

void RunDrawingPass(qins::PageStore& store) {
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    qins::DrawPage(painter, store);
}

std::optional<QImage> PageImage(qins::PageStore& store) {
    RunDrawingPass(store); // for the drawing's bounds at the scale of the moment
    const std::optional<qins::DeviceRect> drawing = qins::DrawingBounds(store);
    if (!drawing || drawing->Width() > LargestSide || drawing->Height() > LargestSide) {
        return std::nullopt;
    }
    QImage image(static_cast<int>(drawing->Width()), static_cast<int>(drawing->Height()),
                 QImage::Format_RGB32);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-drawing->Left, -drawing->Top);
    qins::DrawPage(painter, store);
    return image;
}
