#pragma once

#include "dataset/census/Census.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qins::dataset {

// A census kept whole in a JSON document, so that censuses of parts of a corpus taken apart
// (on other machines, at other times) merge into exactly the census of the whole: the counts,
// every histogram value by value, the code counts and the file statuses.

// The version of the document that this program writes and reads.
inline constexpr int CensusPartialVersion = 1;

// No document of a census part holds more bytes: the largest histograms a corpus can give
// write a few tens of MiB.
inline constexpr std::size_t LargestCensusPartial = std::size_t{64} << 20;

// The document, one JSON object with a new line at the end.
std::string PartialOfCensus(const Census& census);

// Reads a document written by PartialOfCensus of the same version into census; false, with
// why in problem, for anything else (another version, a document that is not a census, one
// larger than LargestCensusPartial, counts whose sums pass 2^63 - 1). The time it takes grows
// with the text's length alone.
bool CensusOfPartial(std::string_view text, Census& census, std::string& problem);

// Reads the document in the file at path, as CensusOfPartial does; a folder, a FIFO or a
// device is refused before it is read, and so is a file larger than LargestCensusPartial.
bool ReadCensusPartial(const std::string& path, Census& census, std::string& problem);

} // namespace qins::dataset
