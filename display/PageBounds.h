#pragma once

#include "sample/PageStore.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace qins {

// The page held, as geometry and drawing walk it: every count clamped to what the store can
// hold and every stroke index that names no stroke skipped. The reader already guarantees
// this for what it reads; these guards keep members set any other way from reaching outside
// the store.

inline std::int32_t StrokesInUse(const PageStore& store) {
    return std::clamp<std::int32_t>(store.StrokeCount, 0, MaxStrokes);
}

inline std::int32_t LinesInUse(const PageStore& store) {
    return std::clamp<std::int32_t>(store.LineCount, 0, MaxLines);
}

inline std::int32_t CharsInUse(const TextLine& line) {
    return std::clamp<std::int32_t>(line.CharCount, 0, MaxCharsPerLine);
}

// The entries of a stroke-index list (none when it is null).
inline std::span<const std::int16_t> StrokeList(const StrokeIndexList& indices,
                                                std::int16_t count) {
    if (!indices || count <= 0)
        return {};
    return {indices.get(), static_cast<std::size_t>(count)};
}

// The points of stroke k: none when k names no stroke; cut at the end of InkPoints.
inline std::span<InkPoint> StrokePoints(PageStore& store, std::int32_t k) {
    if (k < 0 || k >= StrokesInUse(store))
        return {};
    const auto index = static_cast<std::size_t>(k);
    const std::int32_t start = std::clamp<std::int32_t>(store.StrokeStarts[index], 0, MaxPoints);
    const std::int32_t count =
        std::clamp<std::int32_t>(store.StrokePointCounts[index], 0, MaxPoints - start);
    return {store.InkPoints.data() + start, static_cast<std::size_t>(count)};
}

// How many points the page's strokes hold together, at most the store's capacity.
inline std::int32_t PointsInUse(const PageStore& store) {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < StrokesInUse(store); ++i)
        total += std::max<std::int32_t>(store.StrokePointCounts[static_cast<std::size_t>(i)], 0);
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, MaxPoints));
}

} // namespace qins
