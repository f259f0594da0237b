#pragma once

#include "display/PageGeometryCache.h"
#include "sample/PageStore.h"

#include <QPainter>

namespace qins {

// Runs the drawing pass on the painter, in its coordinates (translated by the scroll offset in
// the window; as they are for printing and image output). Where the painter draws onto pixels
// the pass writes them directly (ImageCDC), on a 32-bit image in place and otherwise on a
// transparent layer shown at once (at a device pixel ratio other than 1, the lines on a layer
// laid on at the ratio and the codes through the painter at full resolution); printers, PDF, SVG
// and transformed painters get the pass through QtCDC. Both give the same pixels. The boxes come
// from geometry when given (kept for the page state), otherwise they are computed for this pass.
void DrawPage(QPainter& painter, PageStore& store, PageGeometryCache* geometry = nullptr);

} // namespace qins
