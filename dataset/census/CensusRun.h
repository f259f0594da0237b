#pragma once

#include "dataset/census/Census.h"
#include "dataset/engine/FileSearch.h"
#include "dataset/engine/OrderedRun.h"

#include <vector>

namespace qins::dataset {

// Reads every file with the viewer's reader on the run's workers and counts all of them into
// one census. One census per worker, merged at the end: sums and counts, so the result is the
// same whatever the number of workers.
Census TakeCensus(const std::vector<FoundFile>& files, const RunOptions& options);

} // namespace qins::dataset
