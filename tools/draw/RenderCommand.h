#pragma once

#include "tools/common/DatasetOptions.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qins {

// qinstool render PATH... [--page N | --pages all|N|A-B] [--scale S | --fit WxH]
//                 [--spacing larger|normal] [--lines] [--stroke-order] -o OUT
//                 [the dataset options]
struct RenderOptions {
    std::string File;
    std::int32_t Page = 1;
    double Scale = 1.5;
    bool Spread = true;       // --spacing larger: the lines as every page read leaves them
    std::string Output;       // .svg and .pdf give vector output; any other name a PNG
    bool Lines = false;       // --lines: the window's "Show lines" over the page
    bool StrokeOrder = false; // --stroke-order: its "Colour strokes by order"
    // Pages Page to LastPage (AllPages: to the end); 0: Page alone.
    std::int32_t LastPage = 0;
    // --fit WxH: a thumbnail of exactly this size; 0: none.
    std::int32_t FitWidth = 0;
    std::int32_t FitHeight = 0;
    // Every PATH (File is the first) and the options of the runs over many files.
    dataset::DatasetOptions Dataset;
};

inline constexpr std::int32_t AllPages = 2147483647;

// The options from the arguments after "render"; none, with the problem, when they make no
// sense.
std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& args,
                                                  std::string& problem);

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
