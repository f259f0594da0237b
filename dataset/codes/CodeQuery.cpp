/*
 * Reads what was typed as a code number, first as hex, then as text.
 */
#include "dataset/codes/CodeQuery.h"

#include "platform/CodeEncoding.h"

#include <charconv>

namespace qins::dataset {

std::optional<std::uint16_t> CodeOfHex(std::string_view hex) {
    if (hex.size() != 4)
        return std::nullopt;
    std::uint16_t code = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
    // from_chars stops at the first character that is no hex digit: "b0g1" parses as 0xb0 and is
    // refused because end falls short.
    if (error != std::errc() || end != hex.data() + hex.size())
        return std::nullopt;
    return code;
}

std::optional<std::uint16_t> CodeOfText(std::string_view utf8) {
    const std::optional<std::string> bytes = EncodeGb18030(utf8);
    if (!bytes || bytes->empty() || bytes->size() > 2)
        return std::nullopt;
    const auto first = static_cast<unsigned char>((*bytes)[0]);
    // "A" is the single byte 0x41 and gives 0x4100.
    const auto second = bytes->size() == 2 ? static_cast<unsigned char>((*bytes)[1]) : 0;
    return static_cast<std::uint16_t>(first << 8 | second);
}

std::optional<std::uint16_t> CodeOfQuery(std::string_view typed) {
    // Trying hex first hides no character: four hex digits are four bytes in GB18030, which
    // CodeOfText refuses.
    if (const std::optional<std::uint16_t> code = CodeOfHex(typed))
        return code;
    return CodeOfText(typed);
}

} // namespace qins::dataset
