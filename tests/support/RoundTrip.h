#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qins::fixture {

// Reads every page of the file with the reader and writes the header and every page back with
// the writer, each page with the lead of its record. None when the file does not open or a
// page is damaged: only what is read as sound must come back as it was.
std::optional<std::vector<unsigned char>> RewrittenFile(const std::vector<unsigned char>& bytes,
                                                        std::int32_t kind);

} // namespace qins::fixture
