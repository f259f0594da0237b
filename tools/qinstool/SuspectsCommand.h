#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool suspects with the arguments after "suspects": the characters most likely labelled
// or cut wrongly, most suspect first. Returns what check returns for the same files.
int RunSuspectsCommand(const std::vector<std::string>& args);

} // namespace qins
