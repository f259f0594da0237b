#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace qins {

// Calls visit(k, length) for each run of equal entries of a stroke-index list, in list order.
// A list that names one stroke over and over is passed a block of entries at a time, so that
// it costs little more than reading it; a list of distinct strokes, one entry at a time.
template <typename Visit>
void ForEachStrokeRun(std::span<const std::int16_t> entries, Visit visit) {
    constexpr std::ptrdiff_t Block = 32;
    const std::int16_t* p = entries.data();
    const std::int16_t* const last = p + entries.size();
    while (p != last) {
        const std::int16_t k = *p;
        const std::int16_t* const first = p++;
        // A block is compared four entries to a word, the words' differences gathered, with no
        // exit inside the block.
        const std::uint64_t four = 0x0001000100010001u * static_cast<std::uint16_t>(k);
        while (last - p >= Block && *p == k) {
            std::uint64_t differ = 0;
            for (std::ptrdiff_t i = 0; i < Block; i += 4) {
                std::uint64_t word;
                std::memcpy(&word, p + i, sizeof word);
                differ |= word ^ four;
            }
            if (differ != 0)
                break;
            p += Block;
        }
        while (p != last && *p == k)
            ++p;
        visit(k, static_cast<std::int32_t>(p - first));
    }
}

} // namespace qins
