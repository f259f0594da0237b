#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <vector>

namespace qins {

// The ink of one character, copied out of the page that held it, so that it can be drawn after
// the store has moved on: its own strokes' points in page units, each stroke once however often
// the character lists it, in the order it lists them.
struct CharacterInk {
    std::vector<InkPoint> Points;
    std::vector<std::int32_t> StrokeSizes; // points of each stroke, one after the other
    CharBox Box{0, 0, 0, 0};               // round every point; all 0 when there is none
};

// The box round the points (y up: Top the highest); all 0 when there is none.
CharBox BoxRound(const std::vector<InkPoint>& points);

// The ink of character c of text line l of the page held.
CharacterInk InkOfCharacter(const PageStore& store, std::int32_t line, std::int32_t character);

} // namespace qins
