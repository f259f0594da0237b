#pragma once

#include <string>
#include <string_view>

namespace qins {

// Text for a JSON string, which must be UTF-8: each byte that begins no valid UTF-8 sequence
// becomes U+FFFD. valid tells whether the bytes were valid as they stand.
std::string Utf8OrReplaced(std::string_view bytes, bool& valid);

// The characters in UTF-8.
std::string Utf8Of(std::u32string_view text);

// The bytes in lower-case hex, two digits each.
std::string HexOf(std::string_view bytes);

} // namespace qins
