#include "dataset/codes/CodeLabel.h"

#include "dataset/codes/CodeText.h"
#include "output/JsonText.h"

#include <cctype>

namespace qins::dataset {

std::array<unsigned char, 3> CodeBytes(std::uint16_t code) {
    return {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF), 0};
}

std::string CodeHexOf(std::uint16_t code) {
    return CodeHex(CodeBytes(code).data());
}

std::string CodeLabel(std::uint16_t code) {
    const auto text = CodeText(CodeBytes(code).data());
    if (text && ShowsAsText(*text))
        return Utf8Of(*text);
    std::string hex = CodeHexOf(code);
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

} // namespace qins::dataset
