#pragma once

#include "tools/common/DatasetOptions.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qins {

// qinstool gallery PATH... (--code HEX | --text T | --suspects) [--max N]
//                  [--sort suspicion|path] [--cell PX] -o SHEET.png [the dataset options]
struct GalleryOptions {
    std::optional<std::uint16_t> Code; // --code or --text, first byte high
    bool Suspects = false;
    std::size_t Max = 400;   // cells to a sheet
    bool BySuspicion = true; // --sort suspicion (the default) or path
    std::int32_t Cell = 96;  // the side of a cell's square, pixels
    std::string Output;
    dataset::DatasetOptions Dataset;
};

// The options from the arguments after "gallery"; the exit status instead when the command is
// done already (--help, or a wrong command line said on standard error).
std::optional<int> ParseGalleryArguments(const std::vector<std::string>& args,
                                         GalleryOptions& options);

// Finds the samples, orders them and writes the sheets. Exit status as check's: 0, 1 when a
// page was damaged (its samples still drawn), 2 when a file could not be opened or a sheet
// written. Needs a QGuiApplication.
int RunGallery(const GalleryOptions& options, std::ostream& errors);

// The command with its arguments after "gallery", in an application of its own on Qt's
// offscreen platform unless the environment names another.
int RunGalleryCommand(int argc, char** argv, const std::vector<std::string>& args);

} // namespace qins
