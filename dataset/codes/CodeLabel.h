#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qins::dataset {

// A code kept as its two bytes in one number (first byte high), as the suspects and features
// hold it, turned back into what CodeText.h takes: the two bytes and a zero byte.
std::array<unsigned char, 3> CodeBytes(std::uint16_t code);

// The two code bytes in lower-case hex ("b0a1").
std::string CodeHexOf(std::uint16_t code);

// The code as the window writes it in its cell (LabelOfCode, the one rule), in UTF-8: the
// decoded text, or its bytes in upper-case hex ("FFFF") when they do not decode or decode to a
// control character.
std::string CodeLabel(std::uint16_t code);

} // namespace qins::dataset
