#pragma once

#include <QString>
#include <cstdint>

namespace qins {

// The characters that the code bytes of a character stand for, read as GB18030 (a superset
// of GB2312 and GBK: 0xB0 0xA1 is U+554A). Each byte that does not begin a character shows
// as U+FFFD, and the bytes after it are read on from there.
QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count);

// The text a code is written as on the page: the characters it decodes to, or, when any of its
// bytes begins no character, the bytes in upper-case hex ("FFFF" for 0xFF 0xFF), so that the
// stored bytes can be read instead of replacement marks.
QString CodeLabelText(const unsigned char* bytes, std::int32_t count);

// The same, and whether it is the bytes in hex, which are written condensed to the cell.
struct CodeLabel {
    QString Text;
    bool InHex = false;
};

CodeLabel CodeLabelOf(const unsigned char* bytes, std::int32_t count);

} // namespace qins
