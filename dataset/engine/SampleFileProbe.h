#pragma once

#include "dataset/engine/FileSearch.h"
#include "output/OutputPlan.h"

#include <string>
#include <vector>

namespace qins::dataset {

// Whether the file at path is a sample file of either kind, whatever its name: a regular file
// whose header the reader takes (its length within the bounds, the file long enough to hold
// it), whatever its pages hold. JSON, text and PNG files never pass: their first four bytes
// make no such length.
bool HoldsSamples(const std::string& path);

// The checks of a command's planned outputs that reads files: none of them is written, and no
// existing sample file is.
OutputChecks OutputChecksFor(const std::vector<FoundFile>& files);

// The same, and none of the lists that named them (standard input aside) is written either.
OutputChecks OutputChecksFor(const std::vector<FoundFile>& files, const FileSearch& search);

} // namespace qins::dataset
