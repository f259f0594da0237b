/*
 * Maps a path's extension to the QINS or QINL kind, and a kind back to its texts.
 */
#include "sample/FileKind.h"

#include "platform/AsciiCase.h"
#include "sample/PageStore.h"

namespace qins {

std::optional<std::int32_t> FileKindFromPath(std::string_view path) {
    // Only the last dot counts: "a.qinl.bak" yields "bak" and so no kind.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = path.substr(dot + 1);
    if (EqualsIgnoringAsciiCase(extension, "qins"))
        return QINS;
    if (EqualsIgnoringAsciiCase(extension, "qinl"))
        return QINL;
    return std::nullopt;
}

std::string_view KindSuffix(std::int32_t kind) {
    // Here and below, a value other than QINL gets the QINS text.
    return kind == QINL ? ".qinl" : ".qins";
}

std::string_view KindName(std::int32_t kind) {
    return kind == QINL ? "QINL" : "QINS";
}

std::string_view CannotOpenMessage(std::int32_t kind) {
    return kind == QINL ? "Cannot open the QINL file" : "Cannot open the QINS file";
}

} // namespace qins
