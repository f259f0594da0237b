#pragma once

#include <QString>
#include <cstdint>

namespace qins {
struct PageStore;
}

// A code as the dataset windows name it: "啊 (b0a1)", or the hex alone for one that does not
// decode to characters that show.
QString CodeName(std::uint16_t code);
// Its two bytes in lower-case hex, and its text as the window writes it in its cell.
QString CodeHex(std::uint16_t code);
QString CodeCellText(std::uint16_t code);
// The code of character c of line l of the page held.
std::uint16_t CodeOfCharacter(const qins::PageStore& store, std::int32_t line, std::int32_t c);
