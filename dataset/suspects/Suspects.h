#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/suspects/CodeModels.h"
#include "dataset/suspects/SampleRef.h"
#include "dataset/suspects/SuspectCuts.h"
#include "dataset/suspects/SuspectFix.h"
#include "dataset/suspects/SuspectOptions.h"
#include "dataset/suspects/SuspectScore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qins::dataset {

// Pass one: reads every file and builds the model of each code, with its styles (Top and OnFile
// unused).
CodeModels BuildCodeModels(const std::vector<FoundFile>& files, const SuspectOptions& options);

// What a suspect is about: one character's label or cut; a line whose labels are shifted along
// it; a page whose labels are another page's (their transcripts exchanged); ink far from every
// code, no character of the code set.
enum class SuspectKind { Character, ShiftedLine, SwappedPage, Outlier };

struct Suspect {
    SampleRef Where; // a line or a page: its first character
    std::uint16_t Code = 0;
    SuspectScore Score; // a shifted line, a swapped page, an outlier: Score.Fix is none
    SuspectKind Kind = SuspectKind::Character;
    // A shifted line: the review's shift-labels by this many places mends it.
    std::int32_t Shift = 0;
    // A swapped page: the page whose ink its labels fit (Line and Char 0).
    SampleRef OtherPage;
};

struct SuspectRun {
    std::vector<Suspect> Suspects; // most suspect first; ties in path order
    std::int64_t Characters = 0;   // characters scored
    std::size_t Codes = 0;         // distinct codes seen
    std::size_t ModelledCodes = 0; // codes with at least MinSamples samples
    // Every suspect at MinScore or more, kept or not, by its fix: the estimate of the wrong
    // labels (relabel) and the wrong cuts (move-strokes, split, merge) in the files.
    std::int64_t OverThreshold = 0;
    std::int64_t WrongLabels = 0;
    std::int64_t WrongCuts = 0;
    std::int64_t Outliers = 0; // characters far from every code (flag)
    bool Cancelled = false;
    CodeModels Models; // of the first pass, for what is drawn of the suspects after
};

// Both passes: every character scored, the Top most suspect kept in a bounded heap. The same
// result for any number of workers.
SuspectRun FindSuspects(const std::vector<FoundFile>& files, const SuspectOptions& options);

} // namespace qins::dataset
