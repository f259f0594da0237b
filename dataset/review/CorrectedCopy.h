#pragma once

#include "dataset/review/HeldSample.h"
#include "sample/SampleCopy.h"

#include <string>
#include <vector>

namespace qins::dataset {

// A corrected copy to be written: the sample, where it is to go, the page records that
// replace those of the original, and the sample as the plan read it.
struct CorrectedCopy {
    std::string Relative; // the sample's path relative to the review's folder: also the copy's
    std::string Source;   // the sample's path as opened
    SampleHeader Header{};
    RecordLayout Layout;
    ReplacedPages Pages;
    std::vector<std::string> Changes; // one line a decision made, for --dry-run
    FileStamp Read;                   // the file the plan read, as it was
    std::string Sha256;               // its SHA-256, the one the decisions recorded
};

// Writes the copy to sink from one open descriptor of its Source, which must be the file the
// plan read, as it was (identity, size and time), before and after the copy, with the SHA-256
// of the very bytes copied being the one recorded. False, with why in failure ("changed while
// it was copied: ...", "cannot be read: ..."), when it is not, or when the sink refuses: the
// bytes given to sink are then no copy, and the caller discards them.
bool WriteCorrectedCopy(const CorrectedCopy& copy, const ByteSink& sink, std::string& failure);

} // namespace qins::dataset
