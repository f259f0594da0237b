#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qins::dataset {

// A character's code as one number, its first byte high (0xb0a1 for the bytes 0xB0 0xA1), as
// the census counts them; code points at a character record's two code bytes.
inline std::uint16_t CodeValue(const unsigned char* code) {
    return static_cast<std::uint16_t>(code[0] << 8 | code[1]);
}

// Four hex digits ("b0a1", either case) as a code; none for anything else.
std::optional<std::uint16_t> CodeOfHex(std::string_view hex);

// Text in UTF-8 as the code that the viewer decodes to it: its GB18030 bytes, which must be
// one or two (a single byte is the code's first, the second then 0); none otherwise.
std::optional<std::uint16_t> CodeOfText(std::string_view utf8);

// What a user types to name a code: four hex digits, or else one character.
std::optional<std::uint16_t> CodeOfQuery(std::string_view typed);

} // namespace qins::dataset
