#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/OrderedRun.h"
#include "tools/common/Arguments.h"

#include <string>

namespace qins::dataset {

// The options every command over many files shares: where the files come from, the workers
// and the progress line.
struct DatasetOptions {
    FileSearch Search; // PATH operands go to Search.Paths
    int Jobs = 0;
    bool Quiet = false;

    RunOptions Run() const;
};

// What -j/--jobs takes, in every command: within what a machine runs.
inline constexpr tools::NumberBounds<int> JobsBounds{1, 1024};

enum class Taken { No, Yes, Bad };

// Takes the option at hand when it is one of -r/--recursive, --files-from LIST, -0/--null,
// --kind qins|qinl, -j/--jobs N, -q/--quiet; Bad with problem when its value makes no sense.
Taken TakeDatasetOption(tools::ArgumentCursor& cursor, DatasetOptions& options,
                        std::string& problem);

// After all arguments: problem when they name no file at all (no PATH and no list).
bool DatasetOptionsComplete(const DatasetOptions& options, std::string& problem);

// The lines of --help that describe those options.
extern const char* const DatasetOptionsHelp;

} // namespace qins::dataset
