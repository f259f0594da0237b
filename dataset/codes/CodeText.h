#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qins::dataset {

// A character's code as the commands write it for scripts. code points at the two code bytes
// followed by a zero byte, as a character record holds them.

// The two code bytes in lower-case hex ("b0a1").
std::string CodeHex(const unsigned char* code);

// The code as the viewer decodes it for its cell (the bytes before a zero byte, as GB18030:
// "" for a first byte 0); none when the bytes do not decode.
std::optional<std::u32string> CodeText(const unsigned char* code);

// The same in UTF-8.
std::optional<std::string> CodeTextUtf8(const unsigned char* code);

// The text in UTF-8 when it decodes to characters that show (no control characters, which
// would act on a terminal rather than show); none otherwise.
std::optional<std::string> ShownCodeTextUtf8(const unsigned char* code);

// "qins" or "qinl", the kind's name for scripts.
const char* KindKey(std::int32_t kind);

} // namespace qins::dataset
