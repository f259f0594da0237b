#pragma once

#include "output/OutputFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qins {

// The files that sheets 1 to count go to: pattern with {n} put in (the sheet's number from 1),
// or pattern itself for one sheet without {n}. All are checked before any is written; none,
// with why in problem, when several sheets would share one name or one may not be written.
std::vector<std::string> PlanSheetOutputs(const std::string& pattern, std::size_t count,
                                          const FileIdentities& inputs, std::string& problem);

} // namespace qins
