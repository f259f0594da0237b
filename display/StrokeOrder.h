#pragma once

#include "sample/PageStore.h"

#include <vector>

namespace qins {

// Where each stroke of the page held stands in the pen order of its own group, from 0 (the
// group's first stroke) to 1 (its last; 0 for a group of one): "Colour strokes by order" runs
// its ramp once per group, so that the strokes of one character read apart. A stroke's group
// is the first character that lists it on a QINS page, else the first text line that lists
// it, else the strokes that nothing lists, together. One entry per stroke in use.
std::vector<double> StrokeOrderPlaces(const PageStore& store);

} // namespace qins
