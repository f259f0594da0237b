#pragma once

#include "dataset/suspects/CharacterFeatures.h"
#include "dataset/suspects/ShapeMetric.h"
#include "dataset/suspects/Suspects.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qins::dataset {

// The first pass's sums per code, added to by every worker at once. Every sum is a whole
// number, so the result does not depend on the order in which the workers add.
class CodeTallies {
public:
    CodeTallies();
    ~CodeTallies();
    CodeTallies(const CodeTallies&) = delete;
    CodeTallies& operator=(const CodeTallies&) = delete;

    // Adds a character with ink; safe from any thread.
    void Add(const CharacterFeatures& character);

    // The models of every code added, in code order (jobs as RunOptions::Jobs, for the ways
    // each code is written in; the result is the same for any number).
    std::vector<CodeModel> Models(int jobs = 1) const;
    // The whitening of the shapes (ShapeMetric) learned from each modelled code's sampled shapes
    // (its StyleSketch, the lowest hashes first), each less its nearest way's mean or its code's:
    // of the models Models gave, those with at least minSamples samples. The same for any order
    // the characters were added in.
    ShapeMetric Metric(const std::vector<CodeModel>& models, std::int64_t minSamples) const;
    // Both into the models (as their MinSamples is), and the models prepared.
    void Model(CodeModels& models, int jobs) const;

private:
    struct Tally;
    Tally& TallyOf(std::uint16_t code);

    std::array<std::atomic<Tally*>, 1 << 16> ByCode{};
    std::mutex Creating;
    std::vector<std::unique_ptr<Tally>> Owned;
};

} // namespace qins::dataset
