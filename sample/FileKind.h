#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qins {

// The kind a path's extension selects: the text after the last '.' of the whole path,
// compared without regard to ASCII case ("qins" or "qinl"); none for any other extension.
std::optional<std::int32_t> FileKindFromPath(std::string_view path);

// ".qins" or ".qinl": the suffix that names files of a kind.
std::string_view KindSuffix(std::int32_t kind);

// "QINS" or "QINL".
std::string_view KindName(std::int32_t kind);

// The message shown when a file of the kind cannot be opened.
std::string_view CannotOpenMessage(std::int32_t kind);

} // namespace qins
