#pragma once

#include "dataset/FileSearch.h"
#include "output/OutputPlan.h"

#include <string>
#include <vector>

namespace qins::dataset {

// Whether the reader opens the file at path as a sound sample file, of either kind, whatever
// its name: its header is sound and its first page, if it has one, reads whole.
bool HoldsSamples(const std::string& path);

// The checks of a command's planned outputs that reads files: none of them is written, and no
// existing sample file is.
OutputChecks OutputChecksFor(const std::vector<FoundFile>& files);

} // namespace qins::dataset
