#pragma once

#include <cstdint>
#include <string>

namespace qins::dataset {

// Where one character is.
struct SampleRef {
    std::string Path;
    std::int64_t PagePosition = 0; // 1-based position of the page in its file
    std::int32_t PageNumber = 0;   // the page number the record stores
    std::int32_t Line = 0;         // 0-based, as CharacterFeatures
    std::int32_t Char = 0;
};

} // namespace qins::dataset
