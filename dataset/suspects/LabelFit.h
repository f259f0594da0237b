#pragma once

#include "dataset/suspects/Suspects.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qins::dataset {

// A character fits its code badly from here, in its code's spreads: farther from its code's mean
// than the code's samples are on the whole (a wrong label in a corpus of many is not much farther:
// the wrong labels widen the spreads they are measured in).
inline constexpr double BadFitSpreads = 1;

// A code's shape spread, at least the least the score takes: a code whose samples are all
// alike does not call every small difference unusual.
double SpreadOf(const CodeModel& model);

// The character's shape made ready to be measured against any code's mean, whether its own code
// has a model or not; none without a shape (no ink, dots alone) or with no code modelled at all.
std::optional<CodeModels::SampleShape> ShapeForAnyCode(const CodeModels& models,
                                                       const CharacterFeatures& character);

// How far the shape is from code's mean, in code's spreads: as if left out of the tally when
// code is the character's own (the shape's Code), for it is in it. None when code has no model.
std::optional<double> FitTo(const CodeModels& models, const CodeModels::SampleShape& shape,
                            std::uint16_t code);

// Every character of a page as FeaturesOfPage lists them, made ready once for the tests that
// measure its ink against other codes than its own: its shape, and its fit to its own code.
struct PageFits {
    std::vector<std::optional<CodeModels::SampleShape>> Shapes;
    std::vector<std::optional<double>> Own;
};
PageFits FitsOfPage(const CodeModels& models, const std::vector<CharacterFeatures>& chars);

} // namespace qins::dataset
