#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool split with the arguments after "split": writer-disjoint train, validation and test
// lists of the files found, written into a folder. Returns 0 when they are written and every
// code is in train, 1 when a code cannot be or a page is damaged, 2 when a file cannot be
// opened, a list cannot be written or would move a writer, or the command line is wrong.
int RunSplitCommand(const std::vector<std::string>& args);

} // namespace qins
