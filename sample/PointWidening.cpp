#include "sample/PointWidening.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qins {
namespace {

// Points converted together, as many as fill one vector register with their raw values: loaded
// all before any is stored, so that the block's output, twice as long as its input, may cover
// its own raw points in place. Small, so that the scalar tail of a short stroke stays short.
constexpr std::size_t Block = 4;
// Points whose extremes are taken together, in one register.
constexpr std::size_t ExtentBlock = 4;

std::int16_t DecodeInt16(const unsigned char* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// Dividing a 16-bit value as a float by 10 gives, for every one of them, the same float as the
// division in double rounded to float; -y / 10 is y / -10, so the sign needs no step of its own.
InkPoint Widened(std::int16_t x, std::int16_t y) {
    return {static_cast<float>(x) / 10.0f, static_cast<float>(y) / -10.0f};
}

} // namespace

void WidenPoints(const unsigned char* raw, InkPoint* points, std::size_t count) {
    std::size_t j = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // A plain loop over a block of values in memory order (x, y, x, y, ...), which the
        // compiler turns into vector conversions and divisions.
        for (; j + Block <= count; j += Block) {
            std::int16_t values[2 * Block];
            std::memcpy(values, raw + 4 * j, sizeof values);
            float widened[2 * Block];
            for (std::size_t v = 0; v < 2 * Block; v += 2) {
                widened[v] = static_cast<float>(values[v]) / 10.0f;
                widened[v + 1] = static_cast<float>(values[v + 1]) / -10.0f;
            }
            std::memcpy(points + j, widened, sizeof widened);
        }
    }
    for (; j < count; ++j)
        points[j] = Widened(DecodeInt16(raw + 4 * j), DecodeInt16(raw + 4 * j + 2));
}

void WidenPoints(const std::int16_t* values, InkPoint* points, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j)
        points[j] = Widened(values[2 * j], values[2 * j + 1]);
}

void StorePoints(const unsigned char* raw, std::int16_t* values, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memmove(values, raw, 4 * count);
    } else {
        // Each value is read before its own two bytes are written.
        for (std::size_t v = 0; v < 2 * count; ++v)
            values[v] = DecodeInt16(raw + 2 * v);
    }
}

StrokeExtent ExtentOfPoints(const unsigned char* raw, std::size_t count) {
    StrokeExtent extent = NoExtent;
    std::size_t j = 0;
#if defined(__SSE2__)
    // Four points a register, lanes x y x y ...: minima and maxima by lane, then across the
    // lanes of each coordinate. Kept in registers, as the compiler's own vectors of a plain
    // loop were not.
    if (count >= ExtentBlock) {
        __m128i low = _mm_set1_epi16(INT16_MAX);
        __m128i high = _mm_set1_epi16(INT16_MIN);
        const auto take = [&](std::size_t at) {
            const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + 4 * at));
            low = _mm_min_epi16(low, values);
            high = _mm_max_epi16(high, values);
        };
        for (; j + ExtentBlock <= count; j += ExtentBlock)
            take(j);
        // The tail as the last four points, some of them taken twice: extremes do not mind.
        if (j < count)
            take(count - ExtentBlock);
        j = count;
        // Fold the four points of each register into the first: lanes 0 (x) and 1 (y).
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
        high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(1, 0, 3, 2)));
        high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
        extent = {static_cast<std::int16_t>(_mm_extract_epi16(low, 0)),
                  static_cast<std::int16_t>(_mm_extract_epi16(high, 0)),
                  static_cast<std::int16_t>(_mm_extract_epi16(low, 1)),
                  static_cast<std::int16_t>(_mm_extract_epi16(high, 1))};
    }
#endif
    for (; j < count; ++j) {
        const std::int16_t x = DecodeInt16(raw + 4 * j);
        const std::int16_t y = DecodeInt16(raw + 4 * j + 2);
        extent = {std::min(extent.MinX, x), std::max(extent.MaxX, x), std::min(extent.MinY, y),
                  std::max(extent.MaxY, y)};
    }
    return extent;
}

} // namespace qins
