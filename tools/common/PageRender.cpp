/*
 * Prepares one page of a sample file for drawing, draws it on a palette canvas and writes the
 * canvas as a PNG. ReadPageToRender gives a PageStore that has stepped through the file to the
 * wanted page, and PageSizeToRender turns the scale into pixels. DrawOnPalette and
 * PaletteCellsKnown run the same OnDraw pass over that store, the second without a canvas, and
 * both use the cell source and geometry cache the caller passes in. Damage in the page does not
 * keep ReadPageToRender from returning it; SayPageDamage reports it separately as status 1.
 */
#include "tools/common/PageRender.h"

#include "dataset/engine/SampleFileProbe.h"
#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "output/OutputFile.h"
#include "output/OutputPlan.h"
#include "sample/FileKind.h"
#include "sample/SampleReader.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qins {
namespace {

// Reads pages 1 to N as the Down key does; false, with the reason, when there is no page N.
bool ReadToPage(PageStore& store, const RenderOptions& options, void (*readPage)(PageStore&),
                std::ostream& errors) {
    // PageCounter tells whether a read gave a page: if it stays below page, there was none. Asking
    // for page 3 of a file with 2 pages stops with PageCounter at 2, either at EndOfFile or after
    // a third read, and the message says 2 pages. Page 1 is tried without looking at EndOfFile.
    for (std::int32_t page = 1; page <= options.Page; ++page) {
        if (page > 1 && store.EndOfFile == 1)
            break;
        readPage(store);
        if (store.PageCounter < page)
            break;
    }
    if (store.PageCounter == options.Page)
        return true;
    errors << options.File << ": there is no page " << options.Page << ": the file has ";
    if (store.PageCounter == 0)
        errors << "no page\n";
    else
        errors << store.PageCounter << (store.PageCounter == 1 ? " page\n" : " pages\n");
    return false;
}

// Makes the folder and the one above it when missing, for the user alone.
bool MakeCacheFolder(const std::string& folder, std::string& problem) {
    // For /home/u/.cache/cells this makes /home/u/.cache first. The result of that mkdir is not
    // looked at: a parent that exists is fine, and one that is missing and cannot be made lets the
    // second mkdir fail, whose errno is reported. A name directly under / has no parent to make.
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0)
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    problem = std::strerror(errno);
    return false;
}

} // namespace

std::unique_ptr<PageStore> ReadPageToRender(const RenderOptions& options,
                                            void (*readPage)(PageStore&), std::ostream& errors) {
    // Refused before the page is read, so that nothing is written and a FIFO is never opened.
    if (!SayRefusals(RefusedOutputs({{options.Output, options.File}},
                                    {IdentitiesOf({options.File}), dataset::HoldsSamples}),
                     errors))
        return nullptr;
    auto store = std::make_unique<PageStore>();
    // An extension that gives no kind means QINS. The kind is set before the file is opened, and
    // the message for a failed opening depends on it.
    store->FileKind = FileKindFromPath(options.File).value_or(QINS);
    std::string failure;
    if (!OpenSampleFile(*store, options.File, &failure)) {
        errors << options.File << ": " << CannotOpenMessage(store->FileKind) << ": " << failure
               << '\n';
        return nullptr;
    }
    if (!ReadToPage(*store, options, readPage, errors))
        return nullptr;
    // One call after the last read is enough, as the store then holds the page to draw.
    if (!options.Spread)
        RevertLineSpacing(*store);
    store->ViewScale = options.Scale;
    return store;
}

bool PageSizeToRender(const RenderOptions& options, ScrollSizes& size, std::ostream& errors) {
    size = ScrollExtents(options.Scale);
    if (size.Width > 0 && size.Height > 0)
        return true;
    errors << "at scale " << options.Scale << " the page has no pixel\n";
    return false;
}

int SayPageDamage(const PageStore& store, const RenderOptions& options, std::ostream& errors) {
    if (store.Damage.Fault == ReadFault::None)
        return 0;
    errors << options.File << ": page " << store.PageCounter << ", byte " << store.Damage.Offset
           << ": " << DescribePageDamage(store.Damage) << '\n';
    return 1;
}

bool DrawOnPalette(PageStore& store, const ScrollSizes& size, PaletteCanvas& canvas,
                   CanvasCellSource& cells, PageGeometryCache& geometry) {
    if (!canvas.White(size.Width, size.Height))
        return false;
    PaletteCDC dc(canvas, cells);
    OnDraw(store, dc, geometry);
    // Asked after the whole pass, since a cell the source lacks comes to light only when a label
    // needs it.
    return dc.Complete();
}

bool PaletteCellsKnown(PageStore& store, const ScrollSizes& size, CanvasCellSource& cells,
                       PageGeometryCache& geometry) {
    PaletteCDC probe(size.Width, size.Height, cells);
    OnDraw(store, probe, geometry);
    return probe.Complete();
}

std::string WritePalettePng(const PaletteCanvas& canvas, const std::string& path, PngWriter& png) {
    const auto& palette = CanvasPalette();
    const IndexedRows rows{canvas.Pixels.data(), canvas.Width,   canvas.Width,
                           canvas.Height,        palette.data(), palette.size()};
    OutputFile out;
    // Commit comes last, so a failed write does not reach it. If one of the three steps fails and
    // the file has no problem to tell, the message names the compression instead.
    if (out.Open(path) && png.Write(rows, out) && out.Commit())
        return {};
    return out.Problem().empty() ? "the image cannot be compressed" : out.Problem();
}

void SaveLabelCells(const LabelCellCache& cache, std::ostream& errors) {
    // With no file to write, no folder is made either. The first file that fails ends the loop
    // below, so a full disk gives one warning and not one for every file.
    const std::vector<LabelCellCache::File> files = cache.FilesToWrite();
    if (files.empty())
        return;
    std::string problem;
    if (MakeCacheFolder(cache.Folder(), problem)) {
        for (const LabelCellCache::File& file : files)
            if (!WriteWholeFile(file.Path, file.Bytes.data(), file.Bytes.size(), problem))
                break;
    }
    if (!problem.empty())
        errors << "qinstool: warning: label cells are not kept in " << cache.Folder() << ": "
               << problem << '\n';
}

} // namespace qins
