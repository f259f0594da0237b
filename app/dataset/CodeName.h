#pragma once

#include <QString>
#include <cstdint>

namespace qins {
struct PageStore;
}

// A code as the dataset windows name it: "啊 (b0a1)", or the hex alone for one that does not
// decode.
QString CodeName(std::uint16_t code);
// The code's text as the viewer draws it, or its hex when it does not decode.
QString CodeLabel(std::uint16_t code);
// The code of character c of line l of the page held.
std::uint16_t CodeOfCharacter(const qins::PageStore& store, std::int32_t line, std::int32_t c);
