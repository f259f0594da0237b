#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qins::dataset {

// The rules on a page's structure, by their stable names for scripts.
namespace lint {
inline constexpr std::string_view LineWithoutCharacters = "line-without-characters";
inline constexpr std::string_view CharacterWithoutStrokes = "character-without-strokes";
inline constexpr std::string_view StrokeInNoCharacter = "stroke-in-no-character"; // QINS
inline constexpr std::string_view StrokeInNoLine = "stroke-in-no-line";
inline constexpr std::string_view StrokeInTwoCharacters = "stroke-in-two-characters";
inline constexpr std::string_view StrokeNotInItsLine = "stroke-not-in-its-line";
inline constexpr std::string_view OverlappingCharacters = "overlapping-characters";
inline constexpr std::string_view OutOfWritingOrder = "out-of-writing-order";
} // namespace lint

// One thing wrong with a page's structure. Indices are 0-based, as in the store.
struct LintFinding {
    std::int32_t Line = -1;   // -1 when the finding is not about a line
    std::int32_t Char = -1;   // -1 when not about a character
    std::int32_t Stroke = -1; // -1 when not about one stroke
    std::string_view Rule;    // one of the names above
    std::string Detail;       // in words, for people
};

// Every finding on the page held, as read (no line spacing): by line, then character, in file
// order, the page's strokes last. A finding about two characters belongs to the later one (its
// Detail names the earlier one). On a damaged page, which lost the records that list its
// strokes, the strokes in no line are one finding, and so are those in no character (Stroke -1
// when they are more than one; Detail says how many).
std::vector<LintFinding> LintPage(const PageStore& store);

} // namespace qins::dataset
