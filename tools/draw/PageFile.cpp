/*
 * Writes one page as SVG, PDF or PNG, chosen by the ending of the output's name. The vector
 * formats are painted into memory and then written in one go; a PNG is drawn on a palette where
 * possible and otherwise painted on a 32-bit image. A PageCanvas carries the images, the palette
 * and the PNG writer from one page to the next to save allocations, so it must not be used by two
 * threads at once. Failures travel as text, with an empty text for success.
 */
#include "tools/draw/PageFile.h"

#include "display/qt/PageDrawing.h"
#include "display/qt/PageOverlays.h"
#include "output/OutputFile.h"
#include "platform/AsciiCase.h"
#include "tools/common/PageRender.h"
#include "tools/draw/ShowLinesOverlay.h"
#include "version/Version.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cstring>
#include <sys/mman.h>

namespace qins {
namespace {

constexpr std::int64_t MaxPixels = MaxCanvasPixels;

// Multiplies in 64 bits: 50000 x 50000 is 2,500,000,000, which would overflow a 32-bit integer and
// could slip under the limit.
bool TooLarge(std::int32_t width, std::int32_t height) {
    return static_cast<std::int64_t>(width) * height > MaxPixels;
}

std::string TooLargeProblem(std::int32_t width, std::int32_t height) {
    return "an image of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is too large (at most " + std::to_string(MaxPixels) + ")";
}

// Qt calls this when the last QImage sharing the pixels is gone. It is handed the start of the
// mapping, not the pixels, and reads there the length that munmap needs.
void UnmapPixels(void* mapping) {
    const auto* size = static_cast<const std::size_t*>(mapping);
    ::munmap(mapping, *size);
}

// A white RGB32 image on memory of its own, which the system may back with huge pages and
// brings in at once: a page image is megabytes, and a page fault for every 4 KiB of it cost
// more than drawing a typical page. Where the system does neither, the whitening brings the
// memory in. A null image when there is no memory for it.
QImage WhiteImage(std::int32_t width, std::int32_t height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The mapping's size first, for the unmapping; the pixels from the next 64 bytes on.
    constexpr std::size_t Head = 64;
    // An image of 100 x 100 maps 64 + 40000 bytes. The 64 bytes in front hold the size and keep
    // the pixels aligned to 64 bytes.
    const std::size_t size = Head + pixels * 4;
    void* mapping =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The null image is turned into a "no memory" message by PageCanvas::White.
    if (mapping == MAP_FAILED)
        return QImage();
    ::madvise(mapping, size, MADV_HUGEPAGE);
    ::madvise(mapping, size, MADV_POPULATE_WRITE);
    *static_cast<std::size_t*>(mapping) = size;
    auto* bits = static_cast<unsigned char*>(mapping) + Head;
    // Setting all bytes to 0xff makes each pixel 0xffffffff, opaque white in RGB32.
    std::memset(bits, 0xff, pixels * 4);
    // QImage does not copy the memory; it uses it in place and calls UnmapPixels with the mapping
    // at the end. Rows are width * 4 bytes with no padding.
    return QImage(bits, width, height, width * 4, QImage::Format_RGB32, UnmapPixels, mapping);
}

// SVG and PDF have no background of their own, so the white is painted as a rectangle first; the
// PNG path starts from an image that is white already.
void DrawWhitePage(QPainter& painter, PageStore& store, const ScrollSizes& size,
                   const PageOverlays& overlays) {
    painter.fillRect(QRect(0, 0, size.Width, size.Height), Qt::white);
    DrawPageWithOverlays(painter, store, overlays);
}

// Each writer returns why the output cannot be written, or an empty text when it is written.

std::string WritePng(PageStore& store, const ScrollSizes& size, const std::string& path,
                     const PageOverlays& overlays, PageCanvas& canvas) {
    // Checked ahead of both ways of drawing, so the limit holds for palette pages too.
    if (TooLarge(size.Width, size.Height))
        return TooLargeProblem(size.Width, size.Height) + "; take a smaller --scale";
    // The overlays' colours are the painter's: only the plain page goes on the palette.
    if (!overlays.Lines && !overlays.StrokeOrder) {
        // Made on the first plain page and kept in the canvas for those that follow.
        if (!canvas.Cells)
            canvas.Cells.emplace(ProcessLabelCells(ProgramVersion));
        PageGeometryCache geometry;
        // A false result is not an error: the page is then painted in full colour below.
        if (DrawOnPalette(store, size, canvas.Palette, *canvas.Cells, geometry))
            return WritePalettePng(canvas.Palette, path, canvas.Png);
    }
    std::string problem;
    QImage* image = canvas.White(size.Width, size.Height, problem);
    if (!image)
        return problem;
    QPainter painter(image);
    DrawPageWithOverlays(painter, store, overlays);
    // Painting has to be finished before the pixels are read for compression.
    painter.end();
    return WritePngFile(*image, path, canvas.Png);
}

// Vector output is made in memory, then written whole.
std::string WriteMadeFile(const QBuffer& made, bool painted, const std::string& path) {
    if (!painted)
        return "the drawing cannot be made";
    std::string problem;
    // The outcome is taken from problem, which stays empty when the file was written.
    WriteWholeFile(path, made.data().constData(), static_cast<std::size_t>(made.data().size()),
                   problem);
    return problem;
}

// The view box equals the size, so one drawing unit is one pixel of the page. The buffer is not
// opened here because QSvgGenerator opens a closed device itself.
std::string WriteSvg(PageStore& store, const ScrollSizes& size, const std::string& path,
                     const PageOverlays& overlays) {
    QBuffer made;
    QSvgGenerator svg;
    svg.setOutputDevice(&made);
    svg.setSize(QSize(size.Width, size.Height));
    svg.setViewBox(QRect(0, 0, size.Width, size.Height));
    QPainter painter;
    bool painted = painter.begin(&svg);
    if (painted) {
        DrawWhitePage(painter, store, size, overlays);
        // Ending the painter completes the SVG document, so its result counts as part of the
        // painting.
        painted = painter.end();
    }
    return WriteMadeFile(made, painted, path);
}

// A page of the extents at 96 device units an inch, the image's own resolution.
std::string WritePdf(PageStore& store, const ScrollSizes& size, const std::string& path,
                     const PageOverlays& overlays) {
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        // Lives in a scope of its own so that the PDF writer is gone before the buffer is read.
        QPdfWriter pdf(&made);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // A point is 1/72 inch and a unit 1/96 inch, hence the factor 72 / 96 = 0.75: a page 800
        // units wide becomes 600 points. ExactMatch keeps Qt from snapping to a standard paper
        // size close by.
        pdf.setPageSize(QPageSize(QSizeF(size.Width * 0.75, size.Height * 0.75), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
        QPainter painter;
        painted = painter.begin(&pdf);
        if (painted) {
            DrawWhitePage(painter, store, size, overlays);
            painted = painter.end();
        }
    }
    return WriteMadeFile(made, painted, path);
}

} // namespace

// The image belongs to the canvas, and the next call paints over or replaces it. A page of the
// same size reuses the memory and is only filled with white again.
QImage* PageCanvas::White(std::int32_t width, std::int32_t height, std::string& problem) {
    if (TooLarge(width, height)) {
        problem = TooLargeProblem(width, height) + "; take a smaller --scale";
        return nullptr;
    }
    if (Image.width() != width || Image.height() != height) {
        // Dropping the old image first frees its memory before the new one is asked for, so the
        // two need not fit side by side.
        Image = QImage();
        Image = WhiteImage(width, height);
    } else {
        Image.fill(Qt::white);
    }
    if (Image.isNull()) {
        problem = "no memory for an image of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels";
        return nullptr;
    }
    return &Image;
}

// Unlike White, the image returned may be larger than asked for; only its top left width x height
// is meant to be used. It grows and does not shrink.
QImage* PageCanvas::WhiteArea(std::int32_t width, std::int32_t height, std::string& problem) {
    if (TooLarge(width, height)) {
        problem = TooLargeProblem(width, height);
        return nullptr;
    }
    if (Large.width() < width || Large.height() < height) {
        // Each side grows by itself: 1000 x 200 followed by a request for 500 x 800 gives 1000 x
        // 800, which holds both.
        const int largeWidth = std::max(width, Large.width());
        const int largeHeight = std::max(height, Large.height());
        Large = QImage();
        Large = QImage(largeWidth, largeHeight, QImage::Format_RGB32);
    }
    if (Large.isNull()) {
        problem = "no memory for an image of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels";
        return nullptr;
    }
    // Whitens the requested area only. Pixels to the right and below keep whatever was there.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(Large.scanLine(y));
        std::fill(row, row + width, qRgb(255, 255, 255));
    }
    return &Large;
}

// A view without ownership: the image must outlive it and have 32-bit pixels. The row step is
// counted in pixels, not bytes, and may exceed the width.
PixelRows PixelsOf(const QImage& image) {
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.bytesPerLine() / 4,
            image.width(), image.height()};
}

// Each step runs only if the one before succeeded, so the output is not committed after a failed
// compression. When the output itself has no problem to report, the failure is put down to the
// compression.
std::string WritePngFile(const QImage& image, const std::string& path, PngWriter& png) {
    OutputFile out;
    if (out.Open(path) && png.Write(PixelsOf(image), out) && out.Commit())
        return {};
    return out.Problem().empty() ? "the image cannot be compressed" : out.Problem();
}

// The order sets what lies on top: the page first, then the stroke order, then the lines over
// both.
void DrawPageWithOverlays(QPainter& painter, PageStore& store, const PageOverlays& overlays) {
    DrawPage(painter, store);
    if (overlays.StrokeOrder)
        DrawStrokeOrderOverlay(painter, store);
    if (overlays.Lines)
        DrawShowLinesOverlay(painter, store);
}

// Any ending other than .svg or .pdf, or none at all, gives a PNG. The canvas is used for PNG
// alone.
std::string WritePageFile(PageStore& store, const ScrollSizes& size, const std::string& path,
                          const PageOverlays& overlays, PageCanvas& canvas) {
    if (EndsWithIgnoringAsciiCase(path, ".svg"))
        return WriteSvg(store, size, path, overlays);
    if (EndsWithIgnoringAsciiCase(path, ".pdf"))
        return WritePdf(store, size, path, overlays);
    return WritePng(store, size, path, overlays, canvas);
}

} // namespace qins
