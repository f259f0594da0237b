#pragma once

#include <cstdint>

namespace qins {

// A fault of the page's structure, by what it concerns: one stroke (Stroke 0 or more), else one
// character (Char 0 or more), else one text line. Indices are 0-based, as in the store.
struct FaultMark {
    std::int32_t Line = -1;
    std::int32_t Char = -1;
    std::int32_t Stroke = -1;
};

} // namespace qins
