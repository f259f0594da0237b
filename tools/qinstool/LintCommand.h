#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool lint with the arguments after "lint": every structural finding on every page of
// every file found, in path order. Returns 0 when nothing is found, 1 when something is (a
// damaged page included) and every file could be opened, 2 when a file cannot be opened or
// the command line is wrong.
int RunLintCommand(const std::vector<std::string>& args);

} // namespace qins
