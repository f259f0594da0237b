#pragma once

#include "dataset/review/ReviewEntry.h"
#include "sample/PageStore.h"

#include <string>

namespace qins::dataset {

// Makes the decision on the page the store holds (the page it names), as the earlier
// decisions on the page left it: a relabel sets the code; move-strokes takes the strokes from
// the character and gives them to another of its line, or to a new character right after it;
// a split is that move to a new character; a merge gives the next character's strokes to the
// character and removes the next; new-char puts a character with the code new and the strokes
// (of the line or of no line, in no character) at char, the characters from there one on (char
// may be the line's count: after the last); delete-char removes the character, giving its
// strokes to the neighbour to, or leaving them in the line in no character. Flags and keeps
// change nothing. False, with why in problem and the page unchanged, when the decision no longer
// fits the page: a line, character or stroke beyond it, a code other than the one relabelled, a
// stroke the character does not list, no room for another character, a character that would list
// more strokes than its 16-bit count can hold. The problem reads as a sentence after the decision's
// place, in a message or a status bar.
bool ApplyDecision(PageStore& store, const ReviewEntry& decision, std::string& problem);

} // namespace qins::dataset
