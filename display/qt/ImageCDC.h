#pragma once

#include "display/LinePixels.h"
#include "display/qt/LabelCells.h"
#include "display/qt/LabelText.h"
#include "platform/CDC.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cstdint>
#include <optional>

namespace qins {

// The drawing context that writes straight into the pixels of a 32-bit image, for the window
// and image output: the same lines and labels as QtCDC on that image, without a painter call
// per segment. Lines follow ForEachLinePixel; labels are copied from LabelCells, and those too
// large to keep are written through the painter. painter is active on image and maps its
// coordinates to the image's pixels by offset alone; nothing is clipped but to the image.
//
// With a pixel size above 1 (an image at a whole device pixel ratio, such as a HiDPI window's)
// each pixel of a line is that many image pixels square, exactly as a layer of the painter's
// units laid on at the ratio shows it; such a context draws lines only: the codes of a page
// at a ratio are written at the image's full resolution by their caller, through CopyCell.
class ImageCDC final : public CDC {
public:
    ImageCDC(QImage& image, QPainter& painter, QPoint offset, std::int32_t pixelSize = 1);

    const CPen* SelectObject(const CPen* pen) override;
    const CFont* SelectObject(const CFont* font) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                 std::int32_t count) override;

    // Copies a label's cell, made at the image's own resolution, to the image with its top-left
    // corner at (x, y) in the painter's coordinates; what falls outside the image is left out.
    void CopyCell(const QImage& cell, std::int32_t x, std::int32_t y);

private:
    void SelectFace(const LabelFace& face);

    QPainter& Painter;
    std::uint32_t* const Bits;
    const qsizetype Stride; // in pixels
    const QPoint Offset;
    const std::int32_t PixelSize; // image pixels to a side of one of the painter's
    const PixelClip Reach;        // the image, in the painter's coordinates
    // The painter's own font as a face, made when first needed: a page without labels (a
    // QINL page) never measures a font, so it never loads the font database.
    const LabelFace& OwnFace();
    std::optional<LabelFace> OwnFaceMade;
    const CPen* Pen = nullptr;
    const CFont* Font = nullptr;
    std::uint32_t Colour;
    LabelFace Face;
    std::optional<LabelCells> Cells;
    std::int32_t CurrentX = 0;
    std::int32_t CurrentY = 0;
};

} // namespace qins
