#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qins {

// True when none of the characters is a control character, which shows nothing in a cell and
// would act on a terminal rather than show.
bool ShowsAsText(std::u32string_view text);

// How a code is written in its cell: the one rule of every label of a code, in the window, its
// docks, the gallery and the command line.
struct CodeCellLabel {
    std::u32string Text;
    bool InHex = false; // the bytes in hex, which are written condensed to the cell
};

// The characters the count bytes decode to (as GB18030), or, when a byte begins no character or
// a character is a control character, the bytes in upper-case hex ("FFFF" for 0xFF 0xFF, "07"
// for a one-byte code 0x07), so that the stored bytes can be read instead of marks that show
// nothing.
CodeCellLabel LabelOfCodeBytes(const unsigned char* bytes, std::int32_t count);

// The same for a code as a character holds it: its bytes before a zero byte, at most two.
CodeCellLabel LabelOfCode(const unsigned char* code);

} // namespace qins
