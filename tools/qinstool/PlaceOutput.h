#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace qins {

// Where a finding or a suspect is, as lint and suspects write it: "page K line L char C", each
// part left out when it does not apply (-1), and "stroke S" for a finding about a stroke
// alone. Lines and characters count from 0, as the window's inspector does.
std::string PlaceText(std::int64_t page, std::int32_t line, std::int32_t character,
                      std::int32_t stroke = -1);

// "path", and "path_hex" when the path is not UTF-8, as check writes them.
void AddPathFields(nlohmann::ordered_json& object, const std::string& path);

// The number, or null for -1.
nlohmann::ordered_json IndexOrNull(std::int32_t index);

} // namespace qins
