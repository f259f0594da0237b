#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool duplicates with the arguments after "duplicates": the files, pages and characters
// found more than once among the files, and with --across those that cross splits and the
// writers found in two splits. Returns 0 when nothing is found, 1 when something is (a damaged
// page included) and every file could be opened, 2 when a file cannot be opened or the command
// line is wrong.
int RunDuplicatesCommand(const std::vector<std::string>& args);

} // namespace qins
