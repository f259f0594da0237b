#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qins {

// How many bytes of a character's code are written as its label: the code as a
// zero-terminated byte string of at most two bytes, so both, the first alone, or none.
std::int32_t CodeByteCount(const unsigned char* code);

// The characters that the bytes stand for, read as GB18030 (a superset of GB2312 and GBK:
// 0xB0 0xA1 is U+554A). Each byte that does not begin a character becomes U+FFFD, and the
// bytes after it are read on from there.
std::u32string DecodeGb18030(const unsigned char* bytes, std::size_t count);

} // namespace qins
