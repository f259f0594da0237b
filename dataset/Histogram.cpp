/*
 * Counts whole numbers in a vector indexed by the value itself, with a running total from which
 * percentiles are found. Memory therefore grows with the largest value, not with the number of
 * values.
 */
#include "dataset/Histogram.h"

#include <algorithm>

namespace qins::dataset {

void Histogram::Add(std::int64_t value) {
    Add(value, 1);
}

void Histogram::Add(std::int64_t value, std::int64_t count) {
    if (count <= 0)
        return;
    // Negative values are counted as 0.
    const auto index = static_cast<std::size_t>(std::max<std::int64_t>(value, 0));
    if (index >= Counts.size())
        Counts.resize(index + 1);
    Counts[index] += count;
    Total += count;
}

void Histogram::Merge(const Histogram& other) {
    if (other.Counts.size() > Counts.size())
        Counts.resize(other.Counts.size());
    for (std::size_t i = 0; i < other.Counts.size(); ++i)
        Counts[i] += other.Counts[i];
    Total += other.Total;
}

std::optional<std::int64_t> Histogram::AtPercent(std::int64_t percent) const {
    if (Total == 0)
        return std::nullopt;
    // The rank is rounded up and is at least 1: the 99th percentile of 250 values is the 248th
    // smallest, and percent 0 gives the smallest, which Min relies on.
    const std::int64_t rank = std::max<std::int64_t>(1, (percent * Total + 99) / 100);
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < Counts.size(); ++i) {
        seen += Counts[i];
        if (seen >= rank)
            return static_cast<std::int64_t>(i);
    }
    // Reached only when the rank exceeds the total, as with a percent above 100.
    return Max();
}

std::optional<std::int64_t> Histogram::Min() const {
    return AtPercent(0);
}

std::optional<std::int64_t> Histogram::Max() const {
    for (std::size_t i = Counts.size(); i > 0; --i)
        if (Counts[i - 1] > 0)
            return static_cast<std::int64_t>(i - 1);
    return std::nullopt;
}

} // namespace qins::dataset
