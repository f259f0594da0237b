#pragma once

#include "python/LoadedReview.h"
#include "python/PagedFile.h"

#include <memory>
#include <string>
#include <vector>

namespace qins::python {

// What opening a sample under review came to, besides the file.
struct CorrectionOutcome {
    std::string Refused;              // why the decisions cannot be applied; empty when they are
    std::vector<std::string> Skipped; // decisions left out (a review read with skip_bad)
};

// Opens the sample at path as kind with the review's corrections of it made, as apply makes
// them: the sample planned by apply's own code (its size and SHA-256 those recorded, each
// decision fitting the page as the decisions before it left it), each page it changes read
// back from the record apply writes. The other pages are read from the same open file as the
// plan read, as it was. None, with failure set, when the sample cannot be opened; none, with
// outcome.Refused set, when apply would refuse it.
std::unique_ptr<PagedFile> OpenCorrected(const std::string& path, std::int32_t kind,
                                         const LoadedReview& review, const Decisions& corrections,
                                         OpenFailure& failure, CorrectionOutcome& outcome);

} // namespace qins::python
