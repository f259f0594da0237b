#pragma once

#include <string_view>

namespace qins {

// File names and extensions are bytes: case is ignored for the ASCII letters only, whatever
// the locale, as the folder search matches them.
inline unsigned char FoldAsciiCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i]))
            return false;
    return true;
}

inline bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           EqualsIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}

} // namespace qins
