#pragma once

#include "dataset/review/HeldSample.h"
#include "output/FileCopyBelow.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qins::dataset {

// A sample that apply copies as it is, so that the copies make the whole tree of the review's
// samples.
struct UnchangedCopy {
    std::string Relative; // below the review's root: also the copy's path below OUTDIR
    std::string Source;   // the sample's path as found
    FileStamp Planned;    // the file as it was when the copy was planned
};

struct UnchangedPlan {
    std::vector<UnchangedCopy> Copies; // in byte order of Source
    std::vector<std::string> Refusals; // a folder that cannot be listed, a sample not there or
                                       // that cannot be read
    std::uint64_t Bytes = 0;           // to copy
};

// The samples below root found as check -r finds them (every file named .qins or .qinl in any
// case, in every sub-folder, no folder link followed), less those whose path below root
// (lexically normal) is in corrected.
UnchangedPlan PlanUnchangedCopies(const std::string& root, const std::set<std::string>& corrected);

// Copies the sample to outRelative below the output folder outRoot, from one descriptor:
// the file opened must be the one planned, as it was, before and after the copy (a reflink or a
// link is of that file), else the copy is not made and failure says why ("changed since apply
// looked at it: ...", "changed while it was copied: ...").
bool WriteUnchangedCopy(const UnchangedCopy& copy, const std::string& outRoot,
                        const std::string& outRelative, bool hardLink, CopyMade& made,
                        std::string& failure);

} // namespace qins::dataset
