/*
 * Turns a place in a sample file into text or JSON fields, leaving out or nulling negative
 * indexes.
 */
#include "tools/qinstool/PlaceOutput.h"

#include "output/JsonText.h"

namespace qins {

std::string PlaceText(std::int64_t page, std::int32_t line, std::int32_t character,
                      std::int32_t stroke) {
    std::string text = "page " + std::to_string(page);
    if (line >= 0)
        text += " line " + std::to_string(line);
    if (character >= 0)
        text += " char " + std::to_string(character);
    if (line < 0 && character < 0 && stroke >= 0)
        text += " stroke " + std::to_string(stroke);
    return text;
}

void AddPathFields(nlohmann::ordered_json& object, const std::string& path) {
    bool valid = true;
    // JSON strings have to be UTF-8, so the exact bytes of any other path are kept in path_hex.
    object["path"] = Utf8OrReplaced(path, valid);
    if (!valid)
        object["path_hex"] = HexOf(path);
}

nlohmann::ordered_json IndexOrNull(std::int32_t index) {
    return index >= 0 ? nlohmann::ordered_json(index) : nlohmann::ordered_json(nullptr);
}

} // namespace qins
