#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool check with the arguments after "check": reads every page of every file found and
// writes the damaged pages and the files that cannot be opened (text), or one object for
// each file (jsonl), in path order. Returns 0 when every file is sound, 1 when a page is
// damaged and every file could be opened, 2 when a file cannot be opened or the command line
// is wrong.
int RunCheckCommand(const std::vector<std::string>& args);

} // namespace qins
