#pragma once

#include <string>

namespace qins::dataset {

// The SHA-256 of the file's bytes in lower-case hex, read in large blocks; false, with why in
// error, when the file cannot be read.
bool Sha256OfFile(const std::string& path, std::string& digest, std::string& error);

} // namespace qins::dataset
