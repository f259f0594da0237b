#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qins::dataset {

// The review action that mends a line whose labels were put one or more places off its ink:
// its name in the review file, and the entry's own key, the shift (a non-zero integer, the
// places the codes move to the right).
inline constexpr std::string_view ShiftLabelsName = "shift-labels";
inline constexpr const char* ShiftKey = "shift";

// The shifts an entry may hold: none is no decision, and a line holds fewer characters than
// this many places either way.
bool IsLabelShift(std::int64_t shift);

// Moves the codes of the line by shift places along it: character i takes the code character
// i - shift had, and the codes pushed off one end come in at the other, so that no code is lost
// and a shift by -shift undoes it. Strokes stay. False, with why in problem and the line
// unchanged, when the line is not on the page or has no more characters than the shift moves.
bool ShiftLineLabels(PageStore& store, std::int32_t line, std::int32_t shift, std::string& problem);

} // namespace qins::dataset
