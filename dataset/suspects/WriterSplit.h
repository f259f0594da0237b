#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qins::dataset {

// The three parts of a corpus a recogniser is made and judged with.
inline constexpr int SplitCount = 3;
inline constexpr std::array<const char*, SplitCount> SplitNames{"train", "validation", "test"};

// One sample file to place: its writer and what it holds.
struct SplitFile {
    std::string Path;
    std::string Writer;
    std::int64_t Characters = 0;
    // What the ratios share out: its characters, or its text lines when it holds no character
    // (a QINL file).
    std::int64_t Size = 0;
    std::vector<std::uint16_t> Codes; // the codes it holds, each once, ascending
};

struct SplitRequest {
    std::array<std::int64_t, SplitCount> Ratios{80, 10, 10}; // not all zero
    std::uint64_t Seed = 0;
    // Writers whose split is fixed already (an earlier split of the corpus): they stay.
    std::map<std::string, int> Placed;
};

struct SplitPart {
    std::vector<std::string> Paths; // in byte order
    std::int64_t Characters = 0;
    std::int64_t Codes = 0;
    std::int64_t Writers = 0;
};

struct CorpusSplit {
    std::array<SplitPart, SplitCount> Parts;
    std::vector<std::uint16_t> Uncovered; // codes no writer that could go to train holds
};

// Places every writer, with all its files, in one split: the writers in the request's Placed
// where they are; then, rarest code first, one writer that holds a code train lacks into
// train, so that train holds every code its writers allow; then each other writer, in an order
// drawn from the seed, where it brings the sizes of the splits closest to the ratios. The
// same files and request give the same split on every machine.
CorpusSplit SplitByWriter(const std::vector<SplitFile>& files, const SplitRequest& request);

} // namespace qins::dataset
