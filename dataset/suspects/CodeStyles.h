#pragma once

#include "dataset/suspects/CharacterFeatures.h"
#include "dataset/suspects/Suspects.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qins::dataset {

// A code written in two or three ways has a mean for each. The ways are found on a sample of
// the code's shapes that does not depend on the order they come in: the ones with the lowest
// ShapeHash (a bottom-k sample), which any worker may offer in any order.

// A hash of a shape's cells: the same shape, the same hash, on every run.
std::uint64_t ShapeHash(const std::array<std::uint8_t, ShapeSize>& cells);

// The shape scaled to length 1 (all zero stays all zero).
std::array<float, ShapeSize> UnitShape(const std::array<float, ShapeSize>& cells);

// The shapes of a code with the lowest hashes, at most Size of them, each kept in four bits a
// cell (of its largest cell): memory per code, never per character (Size half descriptors).
class StyleSketch {
public:
    static constexpr std::size_t Size = 16;
    struct Entry {
        std::uint64_t Hash = 0;
        std::uint8_t Largest = 0;                         // the largest cell, which 15 stands for
        std::array<std::uint8_t, ShapeSize / 2> Packed{}; // two cells a byte, the first low
        // The cells as kept, in the descriptor's scale.
        std::array<float, ShapeSize> Cells() const;
    };
    // Keeps the shape when its hash is among the lowest (ties by what is kept of the cells, so
    // that the same shapes offered in any order leave the same sample).
    void Offer(std::uint64_t hash, const std::array<std::uint8_t, ShapeSize>& cells);
    const std::vector<Entry>& Entries() const { return Heap; }

private:
    std::vector<Entry> Heap; // a max-heap by (Hash, Largest, Packed)
};

// The ways the sampled shapes fall into: a clustering of them (k-means for k = 2 and 3, every
// sample tried as a seed, in the shapes scaled to length 1), kept only when each way holds a few
// samples and the split takes away most of their squared distance from the mean (a code written
// one way, split in two, loses only the part along one of its many directions). Empty when one
// mean stands for the code.
std::vector<CodeModel::Style> StylesOf(const std::vector<StyleSketch::Entry>& sample);

} // namespace qins::dataset
