#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool export PATH... --format jsonl|inkml [-o OUT] [the dataset options]: every page of
// every file, in path and page order. Exit status 0, 1 when a page was damaged (still
// exported), 2 when a file could not be opened or an output written (the others still are).
int RunExportCommand(const std::vector<std::string>& args);

} // namespace qins
