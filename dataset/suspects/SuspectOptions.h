#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/FileStatus.h"
#include "dataset/engine/OrderedRun.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qins::dataset {

// Outcome of reading one file in a pass, for the caller to report.
struct FileReport {
    FileStatus Status = FileStatus::Sound;
    std::string Error; // why it cannot be opened
    struct Damage {
        std::int64_t PagePosition;
        std::string Detail; // as DescribePageDamage
    };
    std::vector<Damage> Damaged;
};

// Below this score a character is no suspect: about as unusual as its code's samples get.
inline constexpr double DefaultMinScore = 2;

struct SuspectOptions {
    std::size_t Top = 100;             // the most suspect kept; 0 keeps every suspect
    double MinScore = DefaultMinScore; // characters scoring less are no suspects
    std::int64_t MinSamples = 5; // codes with fewer samples are judged by the lint rules alone
    RunOptions Run;
    // Set by another thread to stop a scan: the files left are skipped, and the result holds
    // what was found so far.
    const std::atomic<bool>* Cancel = nullptr;
    // Called on the calling thread, in path order, for every file of the second pass.
    std::function<void(const FoundFile&, const FileReport&)> OnFile;
};

} // namespace qins::dataset
