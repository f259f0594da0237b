#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qins::dataset {

// Thrown, before anything changes, by a count or a merge that would take a count or a total
// of a census past 2^63 - 1.
class CountOverflow : public std::overflow_error {
public:
    CountOverflow() : std::overflow_error("its counts would add up past 2^63 - 1") {}
};

// Whether a + b stays within 64 bits.
bool SumFits(std::int64_t a, std::int64_t b);

// How often each whole value from 0 up was seen, for exact ranks over any number of values in
// memory that grows with the largest value only. Its total stays within 2^63 - 1.
class Histogram {
public:
    void Add(std::int64_t value); // below 0 counts as 0
    // count more of value (both at least 0), as a kept census gives them back.
    void Add(std::int64_t value, std::int64_t count);
    void Merge(const Histogram& other);
    // Whether Merge(other) keeps the total within 2^63 - 1.
    bool CanMerge(const Histogram& other) const;

    std::int64_t Count() const { return Total; }
    // The value at the nearest rank: the smallest value with at least percent (0 to 100) of
    // all values at or below it (50 the median, 90 the 90th percentile); none without values.
    std::optional<std::int64_t> AtPercent(std::int64_t percent) const;
    std::optional<std::int64_t> Min() const;
    std::optional<std::int64_t> Max() const;
    // How often each value from 0 up was seen; values past the end were not.
    const std::vector<std::int64_t>& CountsByValue() const { return Counts; }

private:
    std::vector<std::int64_t> Counts;
    std::int64_t Total = 0;
};

} // namespace qins::dataset
