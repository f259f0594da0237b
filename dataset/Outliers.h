#pragma once

#include "dataset/Histogram.h"
#include "dataset/Suspects.h"

#include <optional>

namespace qins::dataset {

// The corpus's own spread of shapes: how far its characters are from the nearest mean of
// every code, their own included (so that a wrong label, near the code it should have, counts
// as any other character), in thousandths, and the 99th percentile of that distance.
class ShapeSpreadCount {
public:
    void Add(float distance);
    void Merge(const ShapeSpreadCount& other) { Counts.Merge(other.Counts); }
    double Quantile() const; // 0 without characters

private:
    Histogram Counts;
};

// A character is no character of the code set when its shape is farther than this from every
// code's mean, its own included, times the corpus's quantile.
inline constexpr double OutlierReach = 1.8;

// The distance of the shape from the nearest mean of every modelled code, its own included
// (own: its distance from its own code's mean, itself left out).
float NearestOfAll(const CodeModels& models, const CodeModels::SampleShape& shape, float own);

} // namespace qins::dataset
