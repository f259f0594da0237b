#pragma once

#include "dataset/review/ReviewEntry.h"
#include "display/CharacterIndex.h"
#include "sample/PageStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qins::dataset {

// What a reviewer's gesture on the reviewed page comes to: the entries to write, in order,
// each placed on the page as the entries before it leave it (their sample and page are the
// caller's to fill in); a refusal; or a question whose yes writes the entries.
struct GestureDecision {
    enum class Kind { Decided, Refused, NeedsConfirmation };
    Kind What = Kind::Refused;
    std::vector<ReviewEntry> Entries;
    std::string Why; // the refusal, or the question; a sentence for a message
};

// A Shift+click on a stroke while the character selected is selected: a stroke of a neighbour
// moves to the selected character (a neighbour left with no stroke is deleted, which asks
// first); a stroke of the selected character is split off into a new character after it, with
// its code (which asks first); anything else is refused.
GestureDecision StrokeClicked(const PageStore& page, CharRef selected, std::int32_t stroke);

// The strokes given to character to of the line (its index on the page as it is): moved from
// the characters of the line that hold them, a character left with no stroke deleted (which
// asks first); strokes in no character joined to it. Strokes of another line's characters, or
// none that it does not hold already, are refused.
GestureDecision GiveStrokes(const PageStore& page, std::int32_t line,
                            const std::vector<std::int32_t>& strokes, std::int32_t to);

// The strokes given to a new character of the line with the code: after the first character
// that gives strokes, or, made of strokes in no character, where the line lists them.
GestureDecision GiveStrokesToNew(const PageStore& page, std::int32_t line,
                                 const std::vector<std::int32_t>& strokes, CodeBytes code);

// The character deleted, its strokes given to the neighbour to (char - 1 or char + 1) or left
// in the line in no character.
GestureDecision DeleteCharacter(const PageStore& page, CharRef character,
                                std::optional<std::int32_t> to);

// The character merged with the next, keeping its own code or, with keepNext, the next's (a
// merge and a relabel); refused for the line's last character.
GestureDecision MergeWithNext(const PageStore& page, CharRef character, bool keepNext);

// The character given the code (refused when it has it already).
GestureDecision Relabel(const PageStore& page, CharRef character, CodeBytes code);

// The strokes of the page that no character of any line lists.
std::vector<std::int32_t> StrokesInNoCharacter(const PageStore& page);

} // namespace qins::dataset
