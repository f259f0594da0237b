#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/Worker.h"
#include "dataset/review/PageDiff.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qins::dataset {

// The pages at one position of two files that differ, and how.
struct PageDifference {
    std::int64_t Position = 0; // 1-based, in both files
    std::vector<PageChange> Changes;
};

// How the second of two sample files differs from the first.
struct FileComparison {
    std::string Error;          // set when either file could not be opened: nothing compared
    bool HeadersDiffer = false; // the header's length or any of its bytes
    std::int64_t PagesBefore = 0;
    std::int64_t PagesAfter = 0;
    std::vector<PageDifference> Pages;
    // Pages of either file read with damage, compared on what the reader kept: "before page
    // 3: cut-short" and the like, for the user to know.
    std::vector<std::string> Damage;

    bool Same() const {
        return Error.empty() && !HeadersDiffer && PagesBefore == PagesAfter && Pages.empty();
    }
};

// Reads before in the worker's store and after in second, page by page side by side, and
// compares them at each position (the pages of the longer file beyond the shorter are counted
// only). Both are read as before's kind.
FileComparison CompareFiles(Worker& worker, PageStore& second, const FoundFile& before,
                            const FoundFile& after);

// Two sets of found files matched by their paths relative to the folder each was found in.
struct FilePair {
    std::string Relative;
    std::optional<FoundFile> Before;
    std::optional<FoundFile> After;
};

// The files of both folders in byte order of their relative paths; a pair with one side only
// for a file found on one side only.
std::vector<FilePair> PairByRelativePath(const std::string& beforeFolder,
                                         const std::vector<FoundFile>& before,
                                         const std::string& afterFolder,
                                         const std::vector<FoundFile>& after);

} // namespace qins::dataset
