#pragma once

#include "tools/common/RenderOptions.h"

#include <ostream>

namespace qins {

// Opens the file as the viewer does, reads pages 1 to N in order, each spread as every page
// read spreads it (taken back again for --spacing normal), and runs the drawing pass at the
// scale onto a white page of the scroll extents, with no scroll offset. Returns 0 when the
// page is written, 1 when it is written but damaged, 2 when the file cannot be opened, has no
// page N or the output cannot be made. Needs a QGuiApplication.
int RunRender(const RenderOptions& options, std::ostream& errors);

// One page of one file as RunRender, any other selection as RunBatchRender.
int RunRenderPaths(const RenderOptions& options, std::ostream& errors);

// RunRenderPaths inside an application of its own, on Qt's offscreen platform unless the
// environment names another, so that it needs no display; then ends the process with its exit
// status, at once: the one-shot companion has nothing left to flush or free.
[[noreturn]] void RunRenderCommand(int argc, char** argv, const RenderOptions& options);

} // namespace qins
