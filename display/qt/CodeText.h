#pragma once

#include <QString>
#include <cstdint>

namespace qins {

// The characters that the code bytes of a character stand for, read as GB18030 (a superset
// of GB2312 and GBK: 0xB0 0xA1 is U+554A). Each byte that does not begin a character shows
// as U+FFFD, and the bytes after it are read on from there.
QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count);

} // namespace qins
