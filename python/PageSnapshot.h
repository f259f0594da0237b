#pragma once

#include "sample/PageStore.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qins::python {

// A page copied out of the store as it was read, so that it outlives the store's next page
// and any later change of the file. Python's arrays are views into its vectors, which are few
// (one of 16-bit values, one of 32-bit values, the lines and the characters) so that a page
// costs few allocations however many lines and characters it has.
struct PageSnapshot {
    // A run of Values, or of Characters.
    struct Run {
        std::size_t First = 0;
        std::size_t Count = 0;
    };
    struct Character {
        std::array<unsigned char, 3> Code; // the two code bytes, then a zero byte
        Run Strokes;
    };
    struct Line {
        Run Strokes;
        Run Chars; // of Characters; QINS pages only
    };

    std::int32_t Kind = QINS;
    std::int32_t Number = 0;   // the page number stored in the record
    std::int32_t Position = 0; // the page's place in the file, from 1
    std::uint64_t Offset = 0;  // the byte at which its record begins
    std::size_t PointCount = 0;
    // Every point of the page, x then y in file units as stored, then the stroke indices of
    // each line and character.
    std::vector<std::int16_t> Values;
    // Each stroke's first point, then each stroke's point count.
    std::vector<std::int32_t> StrokeValues;
    std::vector<Line> Lines;
    std::vector<Character> Characters;
    PageDamage Damage;

    std::span<const std::int16_t> FilePoints() const { return {Values.data(), 2 * PointCount}; }
    std::span<const std::int32_t> StrokeStarts() const {
        return {StrokeValues.data(), StrokeValues.size() / 2};
    }
    std::span<const std::int32_t> StrokeCounts() const {
        return {StrokeValues.data() + StrokeValues.size() / 2, StrokeValues.size() / 2};
    }
    std::span<const std::int16_t> Indices(Run run) const {
        return {Values.data() + run.First, run.Count};
    }
    std::span<const Character> CharsOf(const Line& line) const {
        return {Characters.data() + line.Chars.First, line.Chars.Count};
    }
};

// The page the store holds, read with PointReading::Stored.
PageSnapshot SnapshotOfPage(const PageStore& store);

} // namespace qins::python
