// Steps timed on the steady clock, reported as their median in the counter median_ms: on a
// shared machine the median moves less with a stray slow step than the mean does.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace qins::bench {

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline void ReportMedian(benchmark::State& state, std::vector<double>& milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
}

// Runs step once an iteration and reports the median of its times.
template <class Step> void Timed(benchmark::State& state, Step step) {
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        milliseconds.push_back(MillisecondsSince(start));
    }
    ReportMedian(state, milliseconds);
}

} // namespace qins::bench
