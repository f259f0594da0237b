#pragma once

#include "sample/PageStore.h"

namespace qins {

// How many times one text line may list one stroke and still have each listing shift it on its
// own, rounded to a float after each. Written files list a stroke once; beyond this the repeats
// are added up in double and applied in one step per point, so that a page of repeated
// listings spreads in time linear in its points and listings.
inline constexpr int MaxSteppedListings = 4;

// Sets the Box of every character of every text line: the exact smallest and largest x and y
// of the points of the character's own strokes, each stroke counted once however often the
// character lists it. A character whose strokes hold no point keeps the start values
// (100000, -100000, -100000, 100000).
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

// Whether the spreading of the page held adds some stroke's repeated listings in one step: a
// QINS page on which a text line lists one stroke more than MaxSteppedListings times.
bool SpreadsRepeatsInOneStep(const PageStore& store);

} // namespace qins
