#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool stats with the arguments after "stats": the census of the files found (totals,
// distributions, the characters' box sizes and their codes). Exit status as qinstool check.
int RunStatsCommand(const std::vector<std::string>& args);

} // namespace qins
