#pragma once

#include "dataset/engine/Histogram.h"
#include "dataset/suspects/Suspects.h"

#include <optional>

namespace qins::dataset {

// The corpus's own spread of shapes: how far its characters are from every code, their own
// included (NearestOfAll: so that a wrong label, near the code it should have, counts as any
// other character), in thousandths, and the 99th percentile of that distance.
class ShapeSpreadCount {
public:
    void Add(float distance);
    void Merge(const ShapeSpreadCount& other) { Counts.Merge(other.Counts); }
    double Quantile() const; // 0 without characters

private:
    Histogram Counts;
};

// A character is no character of the code set when its shape is farther than this from every
// code, its own included, times the corpus's quantile.
inline constexpr double OutlierReach = 1.8;

// The shape's distance from its own code's mean over all its samples, itself left out (the mean
// of the others is n / (n - 1) times as far); none as DistanceFromMean. Not from the nearest of
// the code's ways: those are drawn from a few of its shapes and fit its ordinary samples closer
// than its mean does, so the corpus's quantile would shrink while ink of no code stays as far.
std::optional<float> MeanLeftOut(const CodeModels& models, const CodeModels::SampleShape& shape);

// The distance of the shape from the nearest of every modelled code, its own included (own: its
// MeanLeftOut; another code's nearest way, or its mean when it has none, when nearer).
float NearestOfAll(const CodeModels& models, const CodeModels::SampleShape& shape, float own);

} // namespace qins::dataset
