#include "sample/FileKind.h"

#include "sample/PageStore.h"

#include <algorithm>
#include <cctype>

namespace qins {

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

std::optional<std::int32_t> FileKindFromPath(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = path.substr(dot + 1);
    if (EqualsIgnoringCase(extension, "qins"))
        return QINS;
    if (EqualsIgnoringCase(extension, "qinl"))
        return QINL;
    return std::nullopt;
}

std::string_view KindSuffix(std::int32_t kind) {
    return kind == QINL ? ".qinl" : ".qins";
}

std::string_view KindName(std::int32_t kind) {
    return kind == QINL ? "QINL" : "QINS";
}

std::string_view CannotOpenMessage(std::int32_t kind) {
    return kind == QINL ? "Cannot open the QINL file" : "Cannot open the QINS file";
}

} // namespace qins
