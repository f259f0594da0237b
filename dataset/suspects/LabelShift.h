#pragma once

#include "dataset/suspects/LabelFit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qins::dataset {

// A line whose labels fit its ink much better moved along it: each character taking the code
// of the character Shift places before it (after it for a negative shift), the codes pushed off
// one end coming in at the other (the review's shift-labels).
struct LineShift {
    std::int32_t Line = 0;
    std::int32_t Shift = 0;
    double Gain = 0; // the fall of the sum of the line's misfits, in their codes' spreads
    // The characters (their indices in the page's features) whose suspects the shift explains:
    // those whose ink fits better the code that comes to them, and those whose code fits better
    // the ink it goes to.
    std::vector<std::size_t> Explained;
    std::int32_t Measured = 0; // characters compared, and of those, fitting better shifted
    std::int32_t Fitting = 0;
};

// The shifts by one or two places either way of the page's lines (FeaturesOfPage, with their
// fits) that explain them, the best of each line. Tried only on lines where several characters
// fit their codes badly.
std::vector<LineShift> ShiftedLines(const CodeModels& models,
                                    const std::vector<CharacterFeatures>& chars,
                                    const PageFits& fits);

} // namespace qins::dataset
