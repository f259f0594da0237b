/*
 * Turns raw bytes into valid UTF-8, code points into UTF-8, and bytes into hex digits.
 * Utf8OrReplaced walks its input by SequenceLength, which judges one sequence at a time and
 * returns 0 where none begins. The functions share no state.
 */
#include "output/JsonText.h"

#include <cstdint>

namespace qins {
namespace {

// The length of the valid UTF-8 sequence at the start of bytes, or 0: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
std::size_t SequenceLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The caller must pass at least one byte.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is checked first, so that byte(1) is not read past the end of a sequence cut
    // short.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string Utf8OrReplaced(std::string_view bytes, bool& valid) {
    valid = true;
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = SequenceLength(bytes);
        if (length == 0) {
            valid = false;
            text += "\xEF\xBF\xBD";
            // Only one byte is passed over, so that a valid character after a broken start is
            // kept: E2 82 41 gives U+FFFD twice, then "A".
            bytes.remove_prefix(1);
        } else {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string Utf8Of(std::u32string_view text) {
    std::string utf8;
    const auto put = [&](std::uint32_t byte) { utf8 += static_cast<char>(byte); };
    for (const char32_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            // Six bits go in each following byte, the rest in the lead: U+00E9 gives C3 A9, and in
            // the three-byte form U+20AC gives E2 82 AC.
            put(0xC0 | code >> 6);
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | code >> 12);
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | code >> 18);
            put(0x80 | (code >> 12 & 0x3F));
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::string HexOf(std::string_view bytes) {
    constexpr const char* Digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside Digits.
        const auto byte = static_cast<unsigned char>(c);
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0xF];
    }
    return hex;
}

} // namespace qins
