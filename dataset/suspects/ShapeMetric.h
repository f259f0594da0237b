#pragma once

#include "dataset/suspects/CharacterFeatures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qins::dataset {

// Distances between shapes (scaled to length 1) in the space whitened by the pooled within-code
// covariance: the directions in which a code's samples differ among themselves weigh less than
// those in which only codes differ. Regularised: a ridge of a share of the mean variance, the
// strongest directions that hold most of the variance kept each with its own, the rest taken as
// one variance (their mean), so that nothing is measured in a direction the samples left empty.
class ShapeMetric {
public:
    bool Empty() const { return Kept == 0; }
    std::size_t Dimensions() const { return Kept; }
    // The shape's coordinates along the kept directions (Dimensions() values to `out`).
    void Project(const std::array<float, ShapeSize>& unit, float* out) const;
    // The squared whitened distance of two shapes, from their coordinates and the square of
    // their plain distance.
    double Squared(const float* a, const float* b, double plainSquared) const;

private:
    friend class WithinCodeScatter;
    std::size_t Kept = 0;
    std::vector<float> Axes;    // Kept rows of ShapeSize
    std::vector<float> Weights; // of each kept direction: 1 / (its variance + the ridge) - Rest
    double Rest = 0;            // of every direction: 1 / (the mean variance left + the ridge)
};

// The pooled scatter of deviations (each a sample less its own code's or way's mean), summed in
// blocks in the order added, so that the same deviations give the same metric.
class WithinCodeScatter {
public:
    WithinCodeScatter();
    ~WithinCodeScatter();
    WithinCodeScatter(const WithinCodeScatter&) = delete;
    WithinCodeScatter& operator=(const WithinCodeScatter&) = delete;

    void Add(const std::array<float, ShapeSize>& deviation);
    // The metric of the scatter over the degrees of freedom it holds; empty when too few.
    ShapeMetric Metric(double freedom);

private:
    void Flush();
    struct Sums;
    std::unique_ptr<Sums> Held;
};

} // namespace qins::dataset
