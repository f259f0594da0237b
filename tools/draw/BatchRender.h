#pragma once

#include "tools/draw/RenderCommand.h"

#include <ostream>

namespace qins {

// Renders the pages chosen of every file found, on all workers, each to OUT with {name} (the
// file's name without its extension) and {page} (the page's position from 1) put in. Every
// output is planned before the first is written (the pages of a range counted first), and the
// run is refused, writing nothing, when OUT cannot tell two of them apart or one may not be
// written (RefusedOutputs). Exit status as
// check: 0, 1 when a page was damaged (still drawn), 2 when a file could not be opened, lacks a
// page chosen or an output could not be written (the others are still written). Needs a
// QGuiApplication.
int RunBatchRender(const RenderOptions& options, std::ostream& errors);

} // namespace qins
