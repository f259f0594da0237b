#pragma once

#include <QString>
#include <cstdint>

namespace qins {

// The characters that the code bytes of a character stand for, read as GB18030 (a superset
// of GB2312 and GBK: 0xB0 0xA1 is U+554A). Each byte that does not begin a character shows
// as U+FFFD, and the bytes after it are read on from there.
QString DecodeCodeBytes(const unsigned char* bytes, std::int32_t count);

// A code's label (see LabelOfCodeBytes, the one rule), and whether it is the bytes in hex,
// which are written condensed to the cell.
struct CodeLabel {
    QString Text;
    bool InHex = false;
};

CodeLabel CodeLabelOf(const unsigned char* bytes, std::int32_t count);
QString CodeLabelText(const unsigned char* bytes, std::int32_t count);

// The same for a code as a character holds it: its bytes before a zero byte, at most two.
CodeLabel CodeLabelOf(const unsigned char* code);
QString CodeLabelText(const unsigned char* code);

} // namespace qins
