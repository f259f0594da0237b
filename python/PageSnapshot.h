#pragma once

#include "sample/PageStore.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qins::python {

// A page copied out of the store as it was read, so that it outlives the store's next page
// and any later change of the file. Python's arrays are views into these vectors.
struct PageSnapshot {
    struct Character {
        std::array<unsigned char, 3> Code; // the two code bytes, then a zero byte
        std::vector<std::int16_t> Strokes;
    };
    struct Line {
        std::vector<std::int16_t> Strokes;
        std::vector<Character> Chars; // QINS pages only
    };

    std::int32_t Kind = QINS;
    std::int32_t Number = 0;   // the page number stored in the record
    std::int32_t Position = 0; // the page's place in the file, from 1
    std::uint64_t Offset = 0;  // the byte at which its record begins
    // Every point of the page, x then y, in file units as stored.
    std::vector<std::int16_t> FilePoints;
    std::vector<std::int32_t> StrokeStarts;
    std::vector<std::int32_t> StrokeCounts;
    std::vector<Line> Lines;
    PageDamage Damage;
};

// The page the store holds, read with PointReading::Stored.
PageSnapshot SnapshotOfPage(const PageStore& store);

} // namespace qins::python
