#pragma once

#include "dataset/suspects/CodeSamples.h"
#include "display/CharacterInk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qins::dataset {

// The samples of a gallery kept compactly, for cells drawn when they come into sight: each
// sample's place, and its ink quantized to 256 steps across its box (the points that fall on
// the step of the one before kept once), in a few contiguous pools. Tens of thousands of
// samples take a few hundred bytes each, and released they go back to the system whole rather
// than as scattered pieces. The features and findings that order them by suspicion are kept
// only until the order is taken.
class GallerySamples {
public:
    // Keeps the sample; it is number Size() - 1 from then on.
    void Add(const CodeSample& sample);
    std::size_t Size() const { return Entries.size(); }
    SampleRef Place(std::size_t k) const;
    // The ink of sample k as drawn: within a 256th of its box of the ink read.
    CharacterInk Ink(std::size_t k) const;
    // The samples in the order of their suspicion against the models (SuspicionOrder); the
    // features and findings go then.
    std::vector<std::size_t> SuspicionOrder(const CodeModels& models);
    // Everything released.
    void Clear();
    // The bytes the pools hold.
    std::size_t Bytes() const;

private:
    struct Entry {
        std::int64_t Page = 0;
        std::size_t PointsAt = 0; // into Points, two bytes a point
        std::uint32_t Path = 0;   // into Paths
        std::int32_t PageNumber = 0;
        std::int32_t Line = 0;
        std::int32_t Char = 0;
        std::uint32_t StrokesAt = 0;
        std::uint32_t StrokeCount = 0;
        CharBox Box{0, 0, 0, 0};
    };
    std::vector<std::string> Paths;
    std::vector<Entry> Entries;
    std::vector<std::uint8_t> Points;
    std::vector<std::uint32_t> StrokeSizes;
    std::vector<CharacterFeatures> Features;
    // Only the samples that have findings, by number.
    std::vector<std::pair<std::size_t, std::vector<LintFinding>>> Findings;
};

} // namespace qins::dataset
