#pragma once

#include <string>
#include <vector>

namespace qins {

// qinstool apply with the arguments after "apply": writes a corrected copy of every sample that
// a review's decisions correct, under OUTDIR at the sample's path relative to the review, or
// with --flags lists the flags in force. Everything is planned before the first write. Returns
// 0 when done, 1 when done with bad decisions left out (--skip-bad), 2 when refused or on an
// error.
int RunApplyCommand(const std::vector<std::string>& args);

} // namespace qins
