#pragma once

#include "display/LinePixels.h"
#include "platform/CDC.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qins {

// A rendered page as one byte a pixel, each an index into CanvasPalette(): the greys of the
// labels' antialiasing (black and white among them) and the colours the drawing pass draws its
// lines in. Four times less memory to whiten, draw on and compress than 32-bit pixels, and a
// PNG palette with no scan for one.
inline constexpr std::size_t CanvasGreys = 254;
inline constexpr std::uint8_t CanvasBlack = 0;
inline constexpr std::uint8_t CanvasWhite = CanvasGreys - 1;

// 256 colours as 0x00RRGGBB, index by index.
const std::array<std::uint32_t, 256>& CanvasPalette();

// The palette index of a grey level 0 (black) to 255 (white). The palette holds every level
// but 1 and 254, which take their darker neighbour, so that a label's pixels stay within one
// grey level of the window's.
std::uint8_t CanvasGrey(std::uint8_t level);

// A pen's colour as a palette index; false for a colour that the palette does not hold.
bool CanvasColourOfPen(const CPen& pen, std::uint8_t& index);

// The most pixels a rendered page may have (256 MiB of canvas, 1 GiB at 32 bits): scale 9 or
// so.
inline constexpr std::int64_t MaxCanvasPixels = std::int64_t{1} << 28;

struct PaletteCanvas {
    std::vector<std::uint8_t> Pixels; // Width bytes a row
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    // The canvas at the size, white, its memory kept from the last page of the thread where
    // it is large enough. False when there is no memory for it.
    bool White(std::int32_t width, std::int32_t height);
};

// A label's cell as palette indexes: Width x Height bytes, row after row. A cell of no width
// shows nothing.
struct CanvasCell {
    const std::uint8_t* Pixels = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Where the palette context takes the cells of the labels it writes.
class CanvasCellSource {
public:
    virtual ~CanvasCellSource() = default;
    // The cell of the code (count bytes, 1 or 2) in a face of the name whose cell is
    // cellHeight high; false when the source does not know it.
    virtual bool Find(const std::string& face, std::int32_t cellHeight, const unsigned char* bytes,
                      std::int32_t count, CanvasCell& cell) = 0;
};

// The drawing context onto a palette canvas: lines by ForEachLinePixel as the window's image
// context draws them, labels copied from the source's cells. What it cannot draw exactly (a
// pen of another colour, a label of a cell the source does not know, a face higher than
// MaxCellHeight, text with no font selected) leaves it incomplete: the caller then draws the
// page another way.
class PaletteCDC final : public CDC {
public:
    static constexpr std::int32_t MaxCellHeight = 256;

    PaletteCDC(PaletteCanvas& canvas, CanvasCellSource& cells);
    // A context that draws nothing on a canvas of the size and only looks up the cells of the
    // labels that would show: whether a page can be drawn, known before it is.
    PaletteCDC(std::int32_t width, std::int32_t height, CanvasCellSource& cells);

    const CPen* SelectObject(const CPen* pen) override;
    const CFont* SelectObject(const CFont* font) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                 std::int32_t count) override;

    // Whether everything asked was drawn exactly.
    bool Complete() const { return !Incomplete; }

private:
    void CopyCell(const CanvasCell& cell, std::int32_t x, std::int32_t y);

    PaletteCanvas* const Canvas; // null when only probing
    CanvasCellSource& Cells;
    const PixelClip Reach;
    const CPen* Pen = nullptr;
    const CFont* Font = nullptr;
    std::uint8_t Colour = CanvasBlack;
    std::int32_t CurrentX = 0;
    std::int32_t CurrentY = 0;
    bool Incomplete = false;
};

} // namespace qins
