#pragma once

#include <algorithm>
#include <cstdint>

namespace qins {

// A rectangle of pixels, right and bottom edges excluded.
struct PixelClip {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
};

namespace line_detail {

// Along the major axis u one pixel a step, i from 0 up to du (the end point excluded); across
// it v moves by the offset floor((i dv + du / 2) / du), the nearest pixel with halves rounded
// away from the start. The steps whose pixel lies in [uLo, uHi) x [vLo, vHi) are found by
// division, so a line of four billion pixels costs no more than its visible part.
template <class Plot>
void WalkLine(std::int64_t u0, std::int64_t v0, std::uint64_t du, std::uint64_t dv, int su, int sv,
              std::int64_t uLo, std::int64_t uHi, std::int64_t vLo, std::int64_t vHi, Plot&& plot) {
    const std::uint64_t half = du / 2;
    std::int64_t first = 0;
    auto end = static_cast<std::int64_t>(du);
    const bool inside = u0 >= uLo && u0 < uHi && v0 >= vLo && v0 < vHi;
    const std::int64_t u1 = u0 + su * end, v1 = v0 + sv * static_cast<std::int64_t>(dv);
    if (!inside || u1 < uLo || u1 >= uHi || v1 < vLo || v1 >= vHi) {
        if (su > 0) {
            first = std::max(first, uLo - u0);
            end = std::min(end, uHi - u0);
        } else {
            first = std::max(first, u0 - uHi + 1);
            end = std::min(end, u0 - uLo + 1);
        }
        std::int64_t kLo = sv > 0 ? vLo - v0 : v0 - vHi + 1;
        std::int64_t kHi = sv > 0 ? vHi - 1 - v0 : v0 - vLo;
        kLo = std::max<std::int64_t>(kLo, 0);
        kHi = std::min(kHi, static_cast<std::int64_t>(dv));
        if (kLo > kHi || first >= end)
            return;
        if (dv > 0) {
            // offset(i) >= kLo from i = ceil((kLo du - half) / dv); offset(i) <= kHi before
            // i = ceil(((kHi + 1) du - half) / dv). The products stay below 2^64.
            const auto ceilDiv = [dv](std::uint64_t a) {
                return static_cast<std::int64_t>((a + dv - 1) / dv);
            };
            if (kLo > 0)
                first = std::max(first, ceilDiv(static_cast<std::uint64_t>(kLo) * du - half));
            end = std::min(end, ceilDiv(static_cast<std::uint64_t>(kHi + 1) * du - half));
        }
        if (first >= end)
            return;
    }
    const std::uint64_t start = static_cast<std::uint64_t>(first) * dv + half;
    std::int64_t u = u0 + su * first;
    std::int64_t v = v0 + sv * static_cast<std::int64_t>(start / du);
    std::uint64_t rest = start % du;
    for (std::int64_t i = first; i < end; ++i) {
        plot(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v));
        u += su;
        rest += dv;
        if (rest >= du) {
            rest -= du;
            v += sv;
        }
    }
}

} // namespace line_detail

// The line rule of the drawing context, as Windows draws a line: the pixels from (x0, y0) up
// to, but not including, (x1, y1), one for each step along the longer axis; a line to its own
// start has none. So a polyline drawn segment by segment sets each joint once, and the last
// point of a stroke is left to the next segment. Only the pixels inside clip are visited.
template <class Plot>
void ForEachLinePixel(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      const PixelClip& clip, Plot&& plot) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    const auto adx = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
    const auto ady = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    if (adx == 0 && ady == 0)
        return;
    if (adx >= ady)
        line_detail::WalkLine(x0, y0, adx, ady, sx, sy, clip.Left, clip.Right, clip.Top,
                              clip.Bottom, plot);
    else
        line_detail::WalkLine(y0, x0, ady, adx, sy, sx, clip.Top, clip.Bottom, clip.Left,
                              clip.Right, [&plot](std::int32_t y, std::int32_t x) { plot(x, y); });
}

} // namespace qins
