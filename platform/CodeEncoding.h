#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qins {

// The GB18030 bytes of UTF-8 text, the way round of DecodeGb18030; none when the text is not
// UTF-8 or holds a character that GB18030 cannot write.
std::optional<std::string> EncodeGb18030(std::string_view utf8);

} // namespace qins
