#pragma once

#include "dataset/OrderedRun.h"
#include "dataset/ReviewEntry.h"
#include "sample/SampleCopy.h"

#include <string>
#include <vector>

namespace qins::dataset {

// A corrected copy to be written: the sample, where it is to go and the page records that
// replace those of the original.
struct CorrectedCopy {
    std::string Relative; // the sample's path relative to the review's folder: also the copy's
    std::string Source;   // the sample's path as opened
    SampleHeader Header{};
    RecordLayout Layout;
    ReplacedPages Pages;
    std::vector<std::string> Changes; // one line a decision made, for --dry-run
};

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
// changed is always a refusal. Samples are read on the run's workers.
CorrectionPlan PlanCorrections(const std::string& reviewFolder,
                               const std::vector<const ReviewEntry*>& decisions, bool skipBad,
                               const RunOptions& run);

// The sample's path as the review names it, found from the review's folder.
std::string SamplePath(const std::string& reviewFolder, const std::string& relative);

} // namespace qins::dataset
