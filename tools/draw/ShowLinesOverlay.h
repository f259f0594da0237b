#pragma once

#include "sample/PageStore.h"

#include <QPainter>

namespace qins {

// The window's "Show lines" over a page drawn in the painter: each line's strokes in its colour,
// the strokes of no line in red, the line indices, and the structure faults that lint finds
// outlined in red, dashed, from the same decisions as the window (dataset/suspects/LintMarks.h).
void DrawShowLinesOverlay(QPainter& painter, PageStore& store);

} // namespace qins
