#pragma once

#include "display/LabelCellCache.h"
#include "display/PageGeometryCache.h"
#include "display/PaletteCanvas.h"
#include "display/Zoom.h"
#include "output/PngWriter.h"
#include "sample/PageStore.h"
#include "tools/common/RenderOptions.h"

#include <memory>
#include <ostream>
#include <string>

namespace qins {

// What render does with one page of one file before drawing it, the same whether it draws on
// Qt or without: the output checked, the file opened as the viewer does, pages 1 to N each read
// by readPage (the viewer's page step: released, read, spread), the spreading taken back for
// --spacing normal, at the scale. Null, having said why, when there is no page to draw (exit
// status 2).
std::unique_ptr<PageStore> ReadPageToRender(const RenderOptions& options,
                                            void (*readPage)(PageStore&), std::ostream& errors);

// The pixels of the page at the scale: the viewer's scroll extents; none, having said so,
// when the scale leaves no pixel.
bool PageSizeToRender(const RenderOptions& options, ScrollSizes& size, std::ostream& errors);

// After the page is written: 1, having said how, when the page read is damaged; 0 otherwise.
int SayPageDamage(const PageStore& store, const RenderOptions& options, std::ostream& errors);

// The drawing pass onto the canvas, white at the size, with the cells of the source; false
// when the canvas cannot hold the page exactly (a cell the source lacks, say): it is then to
// be drawn another way.
bool DrawOnPalette(PageStore& store, const ScrollSizes& size, PaletteCanvas& canvas,
                   CanvasCellSource& cells, PageGeometryCache& geometry);

// Whether the source knows every cell the page's labels need at the size: DrawOnPalette will
// draw it. The ink and the boxes are only placed, not drawn.
bool PaletteCellsKnown(PageStore& store, const ScrollSizes& size, CanvasCellSource& cells,
                       PageGeometryCache& geometry);

// Writes the canvas as a palette PNG, whole or not at all; why not, or an empty text.
std::string WritePalettePng(const PaletteCanvas& canvas, const std::string& path, PngWriter& png);

// Writes the cells the process drew into the cache's folder, made when missing, each file
// whole or not at all. A folder that cannot be made or written is said once, as a warning:
// the pictures do not depend on it.
void SaveLabelCells(const LabelCellCache& cache, std::ostream& errors);

} // namespace qins
