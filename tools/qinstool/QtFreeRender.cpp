/*
 * Draws one plain page to a PNG on a palette canvas and hands other requests back to the caller by
 * returning nothing. The arguments are sorted out first; then the page is read, its size worked
 * out and its label cells looked up, and after that it is drawn and written. The lookup and the
 * drawing share the same two caches. A returned status is final, with its messages already on
 * standard error.
 */
#include "tools/qinstool/QtFreeRender.h"

#include "browse/PageRead.h"
#include "display/LabelCellCache.h"
#include "platform/AsciiCase.h"
#include "tools/common/CommandLine.h"
#include "tools/common/PageRender.h"
#include "version/Version.h"

#include <iostream>

namespace qins {
namespace {

bool OnlyThePlainPage(const RenderOptions& options) {
    return IsOnePageRender(options) && !options.Lines && !options.StrokeOrder &&
           !EndsWithIgnoringAsciiCase(options.Output, ".svg") &&
           !EndsWithIgnoringAsciiCase(options.Output, ".pdf");
}

} // namespace

std::optional<int> RenderWithoutQt(const std::vector<std::string>& args) {
    std::string problem;
    if (AsksForHelp(args))
        return std::nullopt;
    // The problem text is not printed: wrong arguments give none as well, which leaves the message
    // to whoever takes the command over.
    const std::optional<RenderOptions> options = ParseRenderArguments(args, problem);
    if (!options || !OnlyThePlainPage(*options))
        return std::nullopt;
    // Nothing is written before every cell is found, so the companion may start afresh.
    constexpr int ForTheCompanion = -1;
    const int status = RunWritingCommand(
        [&] {
            const std::unique_ptr<PageStore> store =
                ReadPageToRender(*options, ReadPage, std::cerr);
            ScrollSizes size;
            if (!store || !PageSizeToRender(*options, size, std::cerr))
                return 2;
            // Probed before drawing, so that a page the companion is to draw costs little here.
            LabelCellCache& cells = ProcessLabelCells(ProgramVersion);
            PageGeometryCache geometry;
            PaletteCanvas canvas;
            // None of these steps writes the output file, so giving up at any of them leaves no
            // partial image. The product is taken in 64 bits because two large sides can overflow
            // 32.
            if (static_cast<std::int64_t>(size.Width) * size.Height > MaxCanvasPixels ||
                !PaletteCellsKnown(*store, size, cells, geometry) ||
                !DrawOnPalette(*store, size, canvas, cells, geometry))
                return ForTheCompanion;
            PngWriter png;
            if (const std::string written = WritePalettePng(canvas, options->Output, png);
                !written.empty()) {
                std::cerr << options->Output << ": cannot be written: " << written << '\n';
                return 2;
            }
            return SayPageDamage(*store, *options, std::cerr);
        },
        std::cerr);
    // The marker -1 lies outside the exit statuses 0 to 2 and is turned into none here, so that it
    // is not taken for a status.
    if (status == ForTheCompanion)
        return std::nullopt;
    return status;
}

} // namespace qins
