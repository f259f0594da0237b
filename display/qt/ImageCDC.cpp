#include "display/qt/ImageCDC.h"

#include "display/qt/PenColour.h"

#include <algorithm>
#include <cstring>

namespace qins {

ImageCDC::ImageCDC(QImage& image, QPainter& painter, QPoint offset, std::int32_t pixelSize)
    : Painter(painter), Bits(reinterpret_cast<std::uint32_t*>(image.bits())),
      Stride(image.bytesPerLine() / 4), Offset(offset), PixelSize(pixelSize),
      Reach{-offset.x(), -offset.y(), image.width() / pixelSize - offset.x(),
            image.height() / pixelSize - offset.y()},
      Colour(RgbOfPen(OwnPen)) {}

const LabelFace& ImageCDC::OwnFace() {
    if (!OwnFaceMade)
        OwnFaceMade = FaceOfFont(Painter.font());
    return *OwnFaceMade;
}

const CPen* ImageCDC::SelectObject(const CPen* pen) {
    const CPen* replaced = Pen;
    Pen = pen;
    Colour = RgbOfPen(pen ? *pen : OwnPen);
    return replaced;
}

const CFont* ImageCDC::SelectObject(const CFont* font) {
    const CFont* replaced = Font;
    Font = font;
    SelectFace(font ? MakeLabelFace(*font) : OwnFace());
    return replaced;
}

void ImageCDC::SelectFace(const LabelFace& face) {
    Face = face;
    Cells.emplace(Face);
}

void ImageCDC::MoveTo(std::int32_t x, std::int32_t y) {
    CurrentX = x;
    CurrentY = y;
}

void ImageCDC::LineTo(std::int32_t x, std::int32_t y) {
    std::uint32_t* const bits = Bits;
    const qsizetype stride = Stride, ox = Offset.x(), oy = Offset.y();
    const std::uint32_t colour = Colour;
    if (const qsizetype size = PixelSize; size > 1) {
        ForEachLinePixel(CurrentX, CurrentY, x, y, Reach, [=](std::int32_t px, std::int32_t py) {
            std::uint32_t* block = bits + (py + oy) * size * stride + (px + ox) * size;
            for (qsizetype row = 0; row < size; ++row, block += stride)
                std::fill(block, block + size, colour);
        });
    } else {
        ForEachLinePixel(CurrentX, CurrentY, x, y, Reach, [=](std::int32_t px, std::int32_t py) {
            bits[(py + oy) * stride + px + ox] = colour;
        });
    }
    CurrentX = x;
    CurrentY = y;
}

void ImageCDC::TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                       std::int32_t count) {
    if (!Cells)
        SelectFace(OwnFace());
    if (!LabelMayShow(Reach, Face, QPoint(x, y), count))
        return;
    if (const QImage* cell = Cells->Find(text, count)) {
        if (!cell->isNull())
            CopyCell(*cell, x, y);
        return;
    }
    DrawLabel(Painter, Face, QPoint(x, y), text, count, Reach);
}

void ImageCDC::CopyCell(const QImage& cell, std::int32_t x, std::int32_t y) {
    const int width = cell.width(), height = cell.height();
    if (!LabelShows(Reach, QPoint(x, y), width, height))
        return;
    const int left = std::max(x, Reach.Left), right = std::min(x + width, Reach.Right);
    const int top = std::max(y, Reach.Top), bottom = std::min(y + height, Reach.Bottom);
    const auto rowBytes = static_cast<std::size_t>(right - left) * 4;
    const qsizetype cellStride = cell.bytesPerLine();
    const uchar* from = cell.constBits() + (top - y) * cellStride + (left - x) * 4;
    std::uint32_t* to = Bits + (top + Offset.y()) * Stride + (left + Offset.x());
    for (int row = top; row < bottom; ++row, from += cellStride, to += Stride)
        std::memcpy(to, from, rowBytes);
}

} // namespace qins
