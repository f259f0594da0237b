/*
 * Counts whole values in a vector indexed by value, and reads exact ranks back by walking it from
 * 0 up. Adding and merging work out the checked total first, so an overflow throws with the counts
 * untouched. Total stays the sum of Counts, which the rank walk relies on.
 */
#include "dataset/engine/Histogram.h"

#include <algorithm>

namespace qins::dataset {

namespace {

std::int64_t CheckedSum(std::int64_t a, std::int64_t b) {
    if (!SumFits(a, b))
        throw CountOverflow();
    return a + b;
}

} // namespace

bool SumFits(std::int64_t a, std::int64_t b) {
    // The builtin reports the overflow; a plain signed a + b past the range would be undefined.
    std::int64_t sum = 0;
    return !__builtin_add_overflow(a, b, &sum);
}

void Histogram::Add(std::int64_t value) {
    Add(value, 1);
}

void Histogram::Add(std::int64_t value, std::int64_t count) {
    // Leaving here also keeps a count of 0 from growing the vector.
    if (count <= 0)
        return;
    const std::int64_t total = CheckedSum(Total, count);
    const auto index = static_cast<std::size_t>(std::max<std::int64_t>(value, 0));
    if (index >= Counts.size())
        Counts.resize(index + 1);
    // No value's count exceeds the total.
    Counts[index] += count;
    Total = total;
}

bool Histogram::CanMerge(const Histogram& other) const {
    return SumFits(Total, other.Total);
}

void Histogram::Merge(const Histogram& other) {
    const std::int64_t total = CheckedSum(Total, other.Total);
    if (other.Counts.size() > Counts.size())
        Counts.resize(other.Counts.size());
    // Each sum is at most the new total, so none can overflow.
    for (std::size_t i = 0; i < other.Counts.size(); ++i)
        Counts[i] += other.Counts[i];
    Total = total;
}

std::optional<std::int64_t> Histogram::AtPercent(std::int64_t percent) const {
    if (Total == 0)
        return std::nullopt;
    // The rank ceil(percent * Total / 100), without the product, which passes 64 bits for the
    // totals a merge reaches: percent * Total = 100 * percent * (Total / 100) + percent *
    // (Total % 100), the first term a whole multiple of 100.
    const std::int64_t share = std::clamp<std::int64_t>(percent, 0, 100);
    // For 7 values at 50 percent: 50 * 0 + (350 + 99) / 100 = 4, the fourth smallest. At 0 percent
    // the floor of 1 picks the smallest value, which Min relies on.
    const std::int64_t rank =
        std::max<std::int64_t>(1, share * (Total / 100) + (share * (Total % 100) + 99) / 100);
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < Counts.size(); ++i) {
        seen += Counts[i];
        if (seen >= rank)
            return static_cast<std::int64_t>(i);
    }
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
