#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool diff with the arguments after "diff": how the second file (or folder) differs from
// the first, page by page. Returns 0 when they are the same, 1 when they differ, 2 when a file
// cannot be opened or the command line is wrong.
int RunDiffCommand(const std::vector<std::string>& args);

} // namespace qins
