/*
 * Turns the two-byte codes of one line round by a given shift, using a temporary list. The page is
 * written to only after every check has passed, so a refusal leaves it as it was.
 */
#include "dataset/review/ShiftLabels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace qins::dataset {

bool IsLabelShift(std::int64_t shift) {
    return shift != 0 && shift > -MaxCharsPerLine && shift < MaxCharsPerLine;
}

bool ShiftLineLabels(PageStore& store, std::int32_t line, std::int32_t shift,
                     std::string& problem) {
    if (store.FileKind != QINS) {
        problem = "the file's lines have no characters";
        return false;
    }
    if (line < 0 || line >= store.LineCount) {
        problem = "line " + std::to_string(line) + " is beyond the page's " +
                  std::to_string(store.LineCount) + " lines";
        return false;
    }
    TextLine& text = store.TextLines[static_cast<std::size_t>(line)];
    // IsLabelShift comes first and bounds the value before std::abs takes it. A shift as long as
    // the line would bring every code back to its place, so it is refused. An empty line also
    // fails here, which keeps n above zero for the remainders below.
    if (!IsLabelShift(shift) || std::abs(shift) >= text.CharCount) {
        problem = "line " + std::to_string(line) + " has " + std::to_string(text.CharCount) +
                  " characters: too few to shift its labels by " + std::to_string(shift);
        return false;
    }
    const auto n = static_cast<std::size_t>(text.CharCount);
    std::vector<std::array<unsigned char, 2>> codes(n);
    for (std::size_t i = 0; i < n; ++i)
        codes[i] = {text.Chars[i].Code[0], text.Chars[i].Code[1]};
    // Character i takes the code of i - shift: the list turned right by shift.
    const auto places = static_cast<std::size_t>(
        ((shift % static_cast<std::int64_t>(n)) + static_cast<std::int64_t>(n)) %
        static_cast<std::int64_t>(n));
    // With codes A B C D E, a shift of 2 gives D E A B C; a shift of -1 becomes 4 places and gives
    // B C D E A.
    std::rotate(codes.begin(), codes.end() - static_cast<std::ptrdiff_t>(places), codes.end());
    for (std::size_t i = 0; i < n; ++i) {
        text.Chars[i].Code[0] = codes[i][0];
        text.Chars[i].Code[1] = codes[i][1];
    }
    return true;
}

} // namespace qins::dataset
