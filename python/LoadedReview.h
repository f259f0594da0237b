#pragma once

#include "dataset/review/ReviewEntry.h"
#include "dataset/review/ReviewLog.h"

#include <map>
#include <string>
#include <vector>

namespace qins::python {

using Decisions = std::vector<const dataset::ReviewEntry*>;

// A review file read once for Python: its decisions in force, and its corrections found by the
// sample they correct, so that opening one sample of a corpus under review costs a look-up.
// Never changed once read; its decisions point into Entries.
struct LoadedReview {
    LoadedReview() = default;
    // Its decisions point into its own entries.
    LoadedReview(const LoadedReview&) = delete;
    LoadedReview& operator=(const LoadedReview&) = delete;

    std::string Path;
    std::string Folder; // the review file's folder, as apply finds the samples from it
    bool SkipBad = false;
    std::vector<dataset::ReviewEntry> Entries;
    std::vector<dataset::BadLine> BadLines; // left out (SkipBad)
    std::string TornLine;                   // the warning about a last line cut short
    Decisions InForce;
    // The corrections in force (flags change nothing), in file order, for each sample by its
    // absolute path with its links resolved: the sample is found however it is named.
    std::map<std::string, Decisions> Corrections;

    // The corrections of the sample at path; none when the review does not correct it.
    const Decisions* CorrectionsOf(const std::string& path) const;
};

// Why a review could not be read: the system's error number when the system refused it (0
// otherwise), whether it was for its bad lines, and the reason.
struct ReviewFailure {
    int Errno = 0;
    bool BadLines = false;
    std::string Reason;
};

// Reads the review file at path. False, with failure set, when it cannot be read, or when it
// has bad lines and skipBad is not set (the first bad line named).
bool LoadReview(const std::string& path, bool skipBad, LoadedReview& review,
                ReviewFailure& failure);

// The absolute path of path with the links of its existing part resolved: one name for a
// file, however it is named.
std::string ResolvedPath(const std::string& path);

} // namespace qins::python
