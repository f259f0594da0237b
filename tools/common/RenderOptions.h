#pragma once

#include "tools/common/DatasetOptions.h"

#include <cstdint>
#include <optional>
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

// Whether the options ask for one page of one file (not a folder), written to OUT as it stands:
// RunRender's case; any other selection is a batch.
bool IsOnePageRender(const RenderOptions& options);

} // namespace qins
