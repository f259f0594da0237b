/*
 * Counts distances as whole thousandths and reads their 99th percentile back, and takes a shape's
 * own share in its code's mean out of its distance.
 */
#include "dataset/suspects/Outliers.h"

#include <cmath>

namespace qins::dataset {
namespace {

constexpr double Thousandths = 1000;

} // namespace

void ShapeSpreadCount::Add(float distance) {
    Counts.Add(std::lround(distance * Thousandths));
}

double ShapeSpreadCount::Quantile() const {
    const std::optional<std::int64_t> quantile = Counts.AtPercent(99);
    return quantile ? static_cast<double>(*quantile) / Thousandths : 0;
}

std::optional<float> MeanLeftOut(const CodeModels& models, const CodeModels::SampleShape& shape) {
    const CodeModel* model = models.Find(shape.Code);
    const std::optional<float> d = models.DistanceFromMean(shape);
    if (!model || !d)
        return std::nullopt;
    const auto n = static_cast<double>(model->ShapeSamples);
    // With 5 samples a distance of 0.8 becomes 0.8 * 5 / 4 = 1.0. A single sample has no others to
    // compare with and keeps its distance, which also keeps the divisor from being 0.
    return n >= 2 ? static_cast<float>(*d * n / (n - 1)) : *d;
}

float NearestOfAll(const CodeModels& models, const CodeModels::SampleShape& shape, float own) {
    const auto nearest = models.NearestOtherCode(shape, own);
    return nearest ? nearest->second : own;
}

} // namespace qins::dataset
