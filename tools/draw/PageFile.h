#pragma once

#include "display/PaletteCanvas.h"
#include "display/Zoom.h"
#include "display/qt/CanvasLabelCells.h"
#include "output/PngWriter.h"
#include "sample/PageStore.h"

#include <QImage>
#include <QPainter>
#include <optional>
#include <string>

namespace qins {

// What the pages drawn on one thread share: the canvas drawn on, kept while the size stays,
// and the PNG writer with its compressor.
struct PageCanvas {
    PaletteCanvas Palette;                 // a plain page's, one byte a pixel
    std::optional<CanvasLabelCells> Cells; // its labels', from the process's cache
    QImage Image;                          // a page's with overlays, at 32 bits
    QImage Large;                          // grown as needed, never shrunk: see WhiteArea
    PngWriter Png;

    // The canvas at the size, white; null when it is too large or there is no memory for it,
    // with why in problem.
    QImage* White(std::int32_t width, std::int32_t height, std::string& problem);

    // An image of at least the size whose top-left width x height pixels are white, for
    // drawings whose size changes from page to page: the image is kept as it grows, so that a
    // worker does not take and give back memory for every page.
    QImage* WhiteArea(std::int32_t width, std::int32_t height, std::string& problem);
};

// The view of the image's pixels that the PNG writer takes.
PixelRows PixelsOf(const QImage& image);

// The window's overlays to draw over the page.
struct PageOverlays {
    bool Lines = false;       // "Show lines"
    bool StrokeOrder = false; // "Colour strokes by order"
};

// The drawing pass, then the overlays asked for, as the window draws them.
void DrawPageWithOverlays(QPainter& painter, PageStore& store, const PageOverlays& overlays);

// Draws the page held at its ViewScale, with the overlays, onto a white page of the size, with
// no scroll offset, and writes it to path: an SVG or PDF when path ends so, a PNG otherwise.
// Why it cannot be written, or an empty text.
std::string WritePageFile(PageStore& store, const ScrollSizes& size, const std::string& path,
                          const PageOverlays& overlays, PageCanvas& canvas);

// Writes the image as a PNG, whole or not at all; why not, or an empty text.
std::string WritePngFile(const QImage& image, const std::string& path, PngWriter& png);

} // namespace qins
