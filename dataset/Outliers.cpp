/*
 * Keeps shape distances as whole thousandths in a histogram and reads their 99th percentile back
 * as a distance.
 */
#include "dataset/Outliers.h"

#include <cmath>

namespace qins::dataset {
namespace {

constexpr double Thousandths = 1000;

} // namespace

void ShapeSpreadCount::Add(float distance) {
    // A distance of 0.1234 is counted as 123, and Quantile divides by the same factor.
    Counts.Add(std::lround(distance * Thousandths));
}

double ShapeSpreadCount::Quantile() const {
    const std::optional<std::int64_t> quantile = Counts.AtPercent(99);
    return quantile ? static_cast<double>(*quantile) / Thousandths : 0;
}

float NearestOfAll(const CodeModels& models, const CodeModels::SampleShape& shape, float own) {
    const auto nearest = models.NearestOtherCode(shape, own);
    return nearest ? nearest->second : own;
}

} // namespace qins::dataset
