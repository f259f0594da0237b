#pragma once

#include "output/OutputPlan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qins {

// The outputs of sheets 1 to count: pattern with {n} put in (the sheet's number from 1), or
// pattern itself for one sheet without {n}; a refusal when several sheets would share one name.
// The outputs are then checked with the others' (RefusedOutputs).
std::vector<OutputRefusal> PlanSheetOutputs(const std::string& pattern, std::size_t count,
                                            std::vector<PlannedOutput>& planned);

} // namespace qins
