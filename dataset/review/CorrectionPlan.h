#pragma once

#include "dataset/engine/OrderedRun.h"
#include "dataset/review/CorrectedCopy.h"
#include "dataset/review/ReviewEntry.h"

#include <string>
#include <vector>

namespace qins::dataset {

// Everything apply will do, found out before anything is written.
struct CorrectionPlan {
    std::vector<CorrectedCopy> Copies; // in byte order of Relative
    std::vector<std::string> Refusals; // what stops the apply
    std::vector<std::string> Skipped;  // bad decisions left out (with skipBad only)
};

// Plans the copies for the decisions in force of a review whose folder is reviewFolder: for
// each sample with corrections (flags change nothing), its size and SHA-256 must be those the
// decisions recorded, each page corrected must be read without damage, and each decision must
// fit the page as the decisions before it left it. A decision that does not fit and a sample
// that is gone are refusals, or with skipBad are left out and named in Skipped; a sample that
// changed (also while it was read) and one sample named two ways (a link, or a path through
// another folder: one copy would miss the other's decisions) are always refusals. Each sample
// is hashed and read from one open descriptor, whose file each copy notes. Samples are read on
// the run's workers.
CorrectionPlan PlanCorrections(const std::string& reviewFolder,
                               const std::vector<const ReviewEntry*>& decisions, bool skipBad,
                               const RunOptions& run);

// Whether the decision changes the sample's bytes (flags change none): only these make a
// corrected copy.
bool Corrects(const ReviewEntry& decision);

// The sample's path as the review names it, found from the review's folder.
std::string SamplePath(const std::string& reviewFolder, const std::string& relative);

} // namespace qins::dataset
