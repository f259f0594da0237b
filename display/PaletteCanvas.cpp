/*
 * Draws a page at one byte a pixel and records whether the result is exact. White must size the
 * canvas before a PaletteCDC is built on it, since the context takes its clip from the canvas at
 * construction. Selecting a pen turns its colour into the index that LineTo writes; TextOut gets a
 * cell from the CanvasCellSource and copies it. Whatever cannot be matched sets Incomplete, which
 * is not cleared again, so Complete is to be asked once the drawing is over.
 */
#include "display/PaletteCanvas.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qins {
namespace {

// The greys take indexes 0 to 253, so blue is 254 and green 255.
constexpr std::uint8_t BlueIndex = CanvasGreys;
constexpr std::uint8_t GreenIndex = CanvasGreys + 1;

// The grey level of each of the palette's greys.
constexpr std::uint8_t GreyLevel(std::size_t index) {
    if (index == 0)
        return 0;
    // Leaving out levels 1 and 254 shifts the middle by one: index 1 is level 2, index 252 is
    // level 253, and index 253 jumps to 255.
    return static_cast<std::uint8_t>(index == CanvasGreys - 1 ? 255 : index + 1);
}

std::array<std::uint32_t, 256> MakePalette() {
    std::array<std::uint32_t, 256> palette{};
    for (std::size_t index = 0; index < CanvasGreys; ++index) {
        const std::uint32_t level = GreyLevel(index);
        palette[index] = level << 16 | level << 8 | level;
    }
    palette[BlueIndex] = 0x0000ffu;
    palette[GreenIndex] = 0x00ff00u;
    return palette;
}

} // namespace

const std::array<std::uint32_t, 256>& CanvasPalette() {
    // Built at the first call, and once only even if several threads arrive together.
    static const std::array<std::uint32_t, 256> palette = MakePalette();
    return palette;
}

std::uint8_t CanvasGrey(std::uint8_t level) {
    if (level == 255)
        return CanvasWhite;
    if (level <= 1)
        return CanvasBlack;
    // The inverse of GreyLevel: level 128 gives index 127, and 254 gives 252, whose level is 253.
    return static_cast<std::uint8_t>(level == 254 ? level - 2 : level - 1);
}

bool CanvasColourOfPen(const CPen& pen, std::uint8_t& index) {
    // A pen holds red in its low byte, the reverse of the palette's order, so the channels are
    // compared one by one.
    const std::uint32_t red = pen.Colour & 0xff, green = pen.Colour >> 8 & 0xff,
                        blue = pen.Colour >> 16 & 0xff;
    if ((pen.Colour >> 24) != 0)
        return false;
    if (red == 0 && green == 0 && blue == 255) {
        index = BlueIndex;
        return true;
    }
    if (red == 0 && green == 255 && blue == 0) {
        index = GreenIndex;
        return true;
    }
    if (red != green || green != blue)
        return false;
    index = CanvasGrey(static_cast<std::uint8_t>(red));
    // Mapping back exposes the levels left out: grey 1 gets index 0, whose level is 0, so the
    // answer is false although index has been written.
    return GreyLevel(index) == red;
}

bool PaletteCanvas::White(std::int32_t width, std::int32_t height) {
    const std::size_t size = static_cast<std::size_t>(std::max(width, 0)) *
                             static_cast<std::size_t>(std::max(height, 0));
    try {
        // Kept at its largest: the pages of a batch are mostly one size.
        if (Pixels.size() < size)
            Pixels.resize(size);
    } catch (const std::bad_alloc&) {
        // After a failure the canvas has no pixels and no size, so the two still agree.
        Pixels = {};
        Width = Height = 0;
        return false;
    }
    // Pixels may be longer than this page needs after a larger one, so size, not the vector's
    // length, bounds the fill.
    std::memset(Pixels.data(), CanvasWhite, size);
    Width = width;
    Height = height;
    return true;
}

// Reach is a copy of the size: whitening the canvas to another size while the context lives would
// part the clip from the stride that LineTo uses.
PaletteCDC::PaletteCDC(PaletteCanvas& canvas, CanvasCellSource& cells)
    : Canvas(&canvas), Cells(cells), Reach{0, 0, canvas.Width, canvas.Height} {}

PaletteCDC::PaletteCDC(std::int32_t width, std::int32_t height, CanvasCellSource& cells)
    : Canvas(nullptr), Cells(cells), Reach{0, 0, width, height} {}

const CPen* PaletteCDC::SelectObject(const CPen* pen) {
    const CPen* replaced = Pen;
    Pen = pen;
    // No pen counts as black, the colour a new context starts with.
    if (!CanvasColourOfPen(pen ? *pen : CPen{0}, Colour))
        Incomplete = true;
    return replaced;
}

const CFont* PaletteCDC::SelectObject(const CFont* font) {
    const CFont* replaced = Font;
    Font = font;
    return replaced;
}

void PaletteCDC::MoveTo(std::int32_t x, std::int32_t y) {
    CurrentX = x;
    CurrentY = y;
}

void PaletteCDC::LineTo(std::int32_t x, std::int32_t y) {
    if (Canvas) {
        std::uint8_t* const pixels = Canvas->Pixels.data();
        const std::ptrdiff_t stride = Canvas->Width;
        const std::uint8_t colour = Colour;
        ForEachLinePixel(CurrentX, CurrentY, x, y, Reach, [=](std::int32_t px, std::int32_t py) {
            pixels[py * stride + px] = colour;
        });
    }
    CurrentX = x;
    CurrentY = y;
}

void PaletteCDC::TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                         std::int32_t count) {
    if (!Font) {
        Incomplete = true;
        return;
    }
    const std::int32_t height = Font->Height;
    if (count <= 0 || height <= 0)
        return;
    // Tested before the position, so an oversized label leaves the page incomplete even where it
    // would lie off the canvas.
    if (height > MaxCellHeight || count > 2) {
        Incomplete = true;
        return;
    }
    // No character is wider than two of its cell's heights: far labels are never looked up.
    const std::int64_t left = x, top = y, widest = std::int64_t{2} * height * count;
    // At height 16, two bytes reach at most 64 pixels: a label at x = -64 is skipped, one at x =
    // -63 is looked up.
    if (left >= Reach.Right || left + widest <= Reach.Left || top >= Reach.Bottom ||
        top + height <= Reach.Top)
        return;
    CanvasCell cell;
    if (!Cells.Find(Font->FaceName, height, text, count, cell)) {
        Incomplete = true;
        return;
    }
    if (Canvas)
        CopyCell(cell, x, y);
}

void PaletteCDC::CopyCell(const CanvasCell& cell, std::int32_t x, std::int32_t y) {
    const std::int64_t from = std::max<std::int64_t>(x, 0);
    PaletteCanvas& canvas = *Canvas;
    const std::int64_t to = std::min<std::int64_t>(std::int64_t{x} + cell.Width, canvas.Width);
    const std::int64_t first = std::max<std::int64_t>(y, 0);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{y} + cell.Height, canvas.Height);
    if (from >= to || first >= end)
        return;
    // With x = -3, a cell 10 wide and a canvas 100 wide, from is 0 and to is 7: the copy starts at
    // the cell's column 3 and takes 7 bytes a row.
    const std::uint8_t* source = cell.Pixels + (first - y) * cell.Width + (from - x);
    std::uint8_t* target = canvas.Pixels.data() + first * canvas.Width + from;
    // The cell's background is copied too, so a label covers the lines drawn beneath it.
    for (std::int64_t row = first; row < end; ++row, source += cell.Width, target += canvas.Width)
        std::memcpy(target, source, static_cast<std::size_t>(to - from));
}

} // namespace qins
