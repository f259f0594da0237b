#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/FileStatus.h"
#include "dataset/engine/OrderedRun.h"
#include "dataset/suspects/CharacterFeatures.h"
#include "dataset/suspects/LintRules.h"
#include "dataset/suspects/Suspects.h"
#include "display/CharacterInk.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qins::dataset {

// One character of the code looked for, with its ink as read (no line spacing), its features
// and what the structural rules find about it, for its suspicion.
struct CodeSample {
    SampleRef Where;
    CharacterInk Ink;
    CharacterFeatures Features;
    std::vector<LintFinding> Findings;
};

// What one file gave: its samples in page and line order, and how reading it went.
struct FileSamples {
    std::vector<CodeSample> Samples;
    FileStatus Status = FileStatus::Sound;
    std::string Messages; // what went wrong, a line each, for standard error
};

// Reads every file on the workers and hands the samples of the code (first byte high) that
// each holds to found, on the calling thread, file after file in the order of files. Stops
// early, taking no file more, once cancel (when given) is set; false then. With models, the
// models of every code are built in the same reading, as BuildCodeModels builds them (with
// models->MinSamples), for SuspicionOrder: the files are read once, not twice.
bool ScanCodeSamples(const std::vector<FoundFile>& files, std::uint16_t code, const RunOptions& run,
                     const std::atomic<bool>* cancel,
                     const std::function<void(const FoundFile&, FileSamples&)>& found,
                     CodeModels* models = nullptr);

// The samples' places in the order of their suspicion against the models, most suspect first,
// ties in the order given (path order when they come from a scan).
std::vector<std::size_t> SuspicionOrder(const CodeModels& models,
                                        const std::vector<CodeSample>& samples);

} // namespace qins::dataset
