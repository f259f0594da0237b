#pragma once

#include <string>

namespace qins {

// Says what is wrong with the command line on standard error, then how the command is used;
// returns the exit status of a wrong command line, 2.
int UsageError(const std::string& problem, const char* usage);

} // namespace qins
