#pragma once

#include "dataset/suspects/Suspects.h"

#include <string>
#include <string_view>

namespace qins::dataset {

// "character", "shifted-line", "swapped-page", "outlier".
std::string_view SuspectKindName(SuspectKind kind);

// The category of the review's flag that stands for the fix of an outlier (bad-writing) or a
// swapped page (wrong-code), which no review action mends in one step; empty for other kinds.
std::string_view FlagCategoryOf(SuspectKind kind);

// The suspect's fix in words, whatever its kind: DescribeFix of a character's, "shift the
// labels of line 3 by +1", "flag as bad-writing".
std::string DescribeSuspectFix(const Suspect& suspect);

} // namespace qins::dataset
