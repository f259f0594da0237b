#pragma once

#include "sample/PageStore.h"

namespace qins {

// Sets the Box of every character of every text line: the exact smallest and largest x and y
// of the points of the character's own strokes. A character whose strokes hold no point keeps
// the start values (100000, -100000, -100000, 100000).
void ComputeCharBoxes(PageStore& store);

// Sets LabelBoxes[l][c], the cell in which character c of line l has its code written: 16 page
// units square, centred under the character's Box, its upper edge 4 units below the lowest
// ink. Run after ComputeCharBoxes.
void ComputeLabelBoxes(PageStore& store);

// Spreads the text lines apart: adds 100 - 20 l to the y of every point of every stroke that
// line l lists (once per listing) and sets SpacingApplied. Does nothing for a QINL file or
// while the shift is applied.
void ApplyLineSpacing(PageStore& store);

// Takes the shift back exactly and clears SpacingApplied. Does nothing for a QINL file or
// while the shift is not applied.
void RevertLineSpacing(PageStore& store);

} // namespace qins
