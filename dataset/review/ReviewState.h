#pragma once

#include "dataset/review/ReviewEntry.h"

#include <vector>

namespace qins::dataset {

// The state of a review is the replay of its entries. The decisions in force: every entry but
// the undo entries, in file order, less those undone by an undo in force (so undoing an undo
// does the decision again).
std::vector<const ReviewEntry*> DecisionsInForce(const std::vector<ReviewEntry>& entries);

// The flags in force among decisions: for each character (sample, page, line, char) its last
// flag, unless an unflag of it came later.
std::vector<const ReviewEntry*> FlagsInForce(const std::vector<const ReviewEntry*>& decisions);

} // namespace qins::dataset
