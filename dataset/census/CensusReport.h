#pragma once

#include "dataset/census/Census.h"

#include <cstddef>
#include <string>

namespace qins::dataset {

// What `qinstool stats` prints of a census, so that every way of taking one (a run, a merge of
// kept parts, the Python module) says it alike. codeLimit: how many codes to list, most
// frequent first.

// The table, each line ending in a new line.
std::string CensusText(const Census& census, std::size_t codeLimit);

// One JSON object, indented by two, with a new line at the end.
std::string CensusJson(const Census& census, std::size_t codeLimit);

} // namespace qins::dataset
