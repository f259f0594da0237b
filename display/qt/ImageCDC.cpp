/*
 * Draws lines and labels by writing 32-bit pixels into an image's own memory. Selecting a pen
 * settles the colour that later lines store, and selecting a font rebuilds the label cells. Lines
 * run from the current point and are clipped to the image's bounds, while labels are copied row by
 * row, with the painter used for those that have no kept cell. The image must outlive the context,
 * which holds a raw pointer to its pixels.
 */
#include "display/qt/ImageCDC.h"

#include "display/qt/PenColour.h"

#include <algorithm>
#include <cstring>

namespace qins {

// Reach is the image's bounds moved back by the offset: 200 pixels wide at pixel size 2 with an x
// offset of 10 gives -10 to 90.
ImageCDC::ImageCDC(QImage& image, QPainter& painter, QPoint offset, std::int32_t pixelSize)
    : Painter(painter), Bits(reinterpret_cast<std::uint32_t*>(image.bits())),
      Stride(image.bytesPerLine() / 4), Offset(offset),
      PixelSize(pixelSize), Reach{-offset.x(), -offset.y(), image.width() / pixelSize - offset.x(),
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
    // No pen means the context's own pen, so restoring a null result from an earlier call brings
    // that colour back.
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
    // Built on the member, not the argument, because the cells keep a reference to their face.
    // They are remade on each change, as their key is worked out from the face at construction.
    Cells.emplace(Face);
}

void ImageCDC::MoveTo(std::int32_t x, std::int32_t y) {
    CurrentX = x;
    CurrentY = y;
}

void ImageCDC::LineTo(std::int32_t x, std::int32_t y) {
    // Local copies, captured by value: pixel writes could alias Colour, which has the same type,
    // and force it to be read again for each pixel.
    std::uint32_t* const bits = Bits;
    const qsizetype stride = Stride, ox = Offset.x(), oy = Offset.y();
    const std::uint32_t colour = Colour;
    if (PixelSize == 2) {
        // The ratio of most HiDPI screens: two pixels, twice.
        const std::uint64_t pair = std::uint64_t{colour} << 32 | colour;
        ForEachLinePixel(CurrentX, CurrentY, x, y, Reach, [=](std::int32_t px, std::int32_t py) {
            // Each unit covers a square block: column 5, row 3 after the offset starts at image
            // column 10, row 6.
            std::uint32_t* block = bits + (py + oy) * 2 * stride + (px + ox) * 2;
            std::memcpy(block, &pair, sizeof pair);
            std::memcpy(block + stride, &pair, sizeof pair);
        });
    } else if (const qsizetype size = PixelSize; size > 1) {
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
    // The current point moves to the end even when the segment was clipped, so a joined line goes
    // on from the right place.
    CurrentX = x;
    CurrentY = y;
}

void ImageCDC::TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                       std::int32_t count) {
    // With no font selected yet, the painter's own face is set up before Face is used below.
    if (!Cells)
        SelectFace(OwnFace());
    if (!LabelMayShow(Reach, Face, QPoint(x, y), count))
        return;
    // A null pointer means no cell is kept, so the painter writes the label; a null image means
    // the label shows nothing.
    if (const QImage* cell = Cells->Find(text, count)) {
        if (!cell->isNull())
            CopyCell(*cell, x, y);
        return;
    }
    DrawLabel(Painter, Face, QPoint(x, y), text, count, Reach);
}

void ImageCDC::CopyCell(const QImage& cell, std::int32_t x, std::int32_t y) {
    // In the image's pixels: 64-bit, as a cell may stand far outside the picture.
    const std::int64_t size = PixelSize;
    // Only the corner is scaled; the cell's own pixels are copied one for one.
    const std::int64_t left = (std::int64_t{x} + Offset.x()) * size;
    const std::int64_t top = (std::int64_t{y} + Offset.y()) * size;
    const std::int64_t width = (std::int64_t{Reach.Right} - Reach.Left) * size;
    const std::int64_t height = (std::int64_t{Reach.Bottom} - Reach.Top) * size;
    const std::int64_t from = std::max<std::int64_t>(left, 0);
    const std::int64_t to = std::min<std::int64_t>(left + cell.width(), width);
    const std::int64_t first = std::max<std::int64_t>(top, 0);
    const std::int64_t end = std::min<std::int64_t>(top + cell.height(), height);
    // Without this, a cell wholly outside would give a negative width that wraps to a huge byte
    // count.
    if (from >= to || first >= end)
        return;
    const auto rowBytes = static_cast<std::size_t>(to - from) * 4;
    const qsizetype cellStride = cell.bytesPerLine();
    // Skips the part cut off at the top and left: a cell 10 wide at left -3 starts 12 bytes into
    // its row and copies 28.
    const uchar* source = cell.constBits() + (first - top) * cellStride + (from - left) * 4;
    std::uint32_t* target = Bits + first * Stride + from;
    for (std::int64_t row = first; row < end; ++row, source += cellStride, target += Stride)
        std::memcpy(target, source, rowBytes);
}

} // namespace qins
