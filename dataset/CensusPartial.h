#pragma once

#include "dataset/Census.h"

#include <string>
#include <string_view>

namespace qins::dataset {

// A census kept whole in a JSON document, so that censuses of parts of a corpus taken apart
// (on other machines, at other times) merge into exactly the census of the whole: the counts,
// every histogram value by value, the code counts and the file statuses.

// The version of the document that this program writes and reads.
inline constexpr int CensusPartialVersion = 1;

// The document, one JSON object with a new line at the end.
std::string PartialOfCensus(const Census& census);

// Reads a document written by PartialOfCensus of the same version into census; false, with
// why in problem, for anything else (another version, a document that is not a census).
bool CensusOfPartial(std::string_view text, Census& census, std::string& problem);

} // namespace qins::dataset
