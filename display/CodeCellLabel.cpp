/*
 * Decodes a code's bytes for display and falls back to their hex digits when the result could not
 * be read.
 */
#include "display/CodeCellLabel.h"

#include "platform/CodeDecoding.h"

#include <algorithm>

namespace qins {

bool ShowsAsText(std::u32string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

CodeCellLabel LabelOfCodeBytes(const unsigned char* bytes, std::int32_t count) {
    // A negative count becomes 0 here; cast directly, it would turn into a huge size.
    const std::size_t size = static_cast<std::size_t>(std::max(count, 0));
    CodeCellLabel label{DecodeGb18030(bytes, size)};
    // U+FFFD is taken as the decoder's mark for bytes it could not read.
    if (label.Text.find(U'\uFFFD') == std::u32string::npos && ShowsAsText(label.Text))
        return label;
    constexpr std::u32string_view Digits = U"0123456789ABCDEF";
    label.Text.clear();
    label.InHex = true;
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0xB4 gives 11, "B", then 4, "4".
        label.Text += Digits[bytes[i] >> 4];
        label.Text += Digits[bytes[i] & 0xF];
    }
    return label;
}

CodeCellLabel LabelOfCode(const unsigned char* code) {
    return LabelOfCodeBytes(code, CodeByteCount(code));
}

} // namespace qins
