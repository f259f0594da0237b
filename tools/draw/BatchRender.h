#pragma once

#include "tools/draw/RenderCommand.h"

#include <ostream>

namespace qins {

// Renders the pages chosen of every file found, on all workers, each to OUT with {name} (the
// file's name without its extension) and {page} (the page's position from 1) put in. OUT must
// tell the outputs apart, and no two files may map to one output; outputs that are inputs, or
// that no file can be written to, are refused before anything is written. Exit status as
// check: 0, 1 when a page was damaged (still drawn), 2 when a file could not be opened, lacks a
// page chosen or an output could not be written (the others are still written). Needs a
// QGuiApplication.
int RunBatchRender(const RenderOptions& options, std::ostream& errors);

// OUT with every {name} and {page} put in.
std::string OutputFor(const std::string& pattern, const std::string& name, std::int32_t page);

} // namespace qins
