#pragma once

#include "dataset/suspects/LabelFit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qins::dataset {

// A page many of whose characters fit their codes badly, kept after the scoring pass to be
// compared with the other such pages: its labels may be another page's.
struct PageLabels {
    SampleRef Where;                       // Line and Char 0
    std::vector<std::int32_t> LineLengths; // characters a line
    std::vector<std::uint16_t> Codes;      // every character's, in FeaturesOfPage's order
    PageFits Fits;
};

// Whether a page fits so badly that it is kept for the test: many of its characters (those
// not already explained otherwise, unexplained true) fit their codes badly, three quarters of
// those measured at least, and they are far from their codes' means on average.
bool ManyFitBadly(const PageFits& fits, const std::vector<bool>& unexplained);

// Two pages with the same lines of the same lengths whose labels each fit the other's ink much
// better: their transcripts exchanged. Explained: the characters of each page whose ink fits
// the other page's code better, whose suspects the swap stands for.
struct PageSwap {
    std::size_t First = 0; // indices into the pages compared, First before Second
    std::size_t Second = 0;
    double Gain = 0; // the fall of both pages' misfits, in their codes' spreads
    std::vector<bool> ExplainedFirst;
    std::vector<bool> ExplainedSecond;
    std::int32_t Measured = 0; // characters compared on both pages, and fitting better
    std::int32_t Fitting = 0;
};

// The swaps among the pages, each page in one at most: for each page in order, the best of
// the later pages not yet in a swap.
std::vector<PageSwap> SwappedPages(const CodeModels& models, const std::vector<PageLabels>& pages);

} // namespace qins::dataset
