#include "dataset/suspects/StrokeInk.h"

#include "display/PageBounds.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace qins::dataset {

namespace {

// Rounds half away from zero, as lround does, without its call.
std::int32_t Rounded(double v) {
    return static_cast<std::int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

} // namespace

FilePoint FileCoordinates(const InkPoint& point) {
    return {Rounded(point.x * 10.0), Rounded(-static_cast<double>(point.y) * 10.0)};
}

std::span<const InkPoint> PointsOfStroke(const PageStore& store, std::int32_t k) {
    // StrokePoints only reads the store; it hands out spans the drawing may write through.
    return StrokePoints(const_cast<PageStore&>(store), k);
}

std::vector<std::int32_t> DistinctStrokes(const PageStore& store, const StrokeIndexList& indices,
                                          std::int16_t count) {
    std::vector<std::int32_t> strokes;
    for (const std::int16_t k : StrokeList(indices, count))
        if (k >= 0 && k < StrokesInUse(store) &&
            std::find(strokes.begin(), strokes.end(), k) == strokes.end())
            strokes.push_back(k);
    return strokes;
}

CharacterInk InkOfStrokes(const PageStore& store, std::span<const std::int32_t> strokes) {
    CharacterInk ink;
    for (const std::int32_t k : strokes) {
        const std::span<const InkPoint> points = PointsOfStroke(store, k);
        ink.Points.insert(ink.Points.end(), points.begin(), points.end());
        ink.StrokeSizes.push_back(static_cast<std::int32_t>(points.size()));
    }
    ink.Box = BoxRound(ink.Points);
    return ink;
}

std::optional<FileBox> InkBox(const PageStore& store, std::span<const std::int32_t> strokes) {
    // Turning points into file coordinates keeps their order (y the other way round), so the
    // box is found among the points as read and only its edges are turned.
    bool any = false;
    float left = 0, right = 0, low = 0, high = 0;
    for (const std::int32_t k : strokes) {
        const std::span<const InkPoint> points = PointsOfStroke(store, k);
        if (points.empty())
            continue;
        if (!any) {
            left = right = points[0].x;
            low = high = points[0].y;
            any = true;
        }
        std::size_t i = 0;
#if defined(__SSE2__)
        // Two points a register, lanes x y x y: a stroke's extremes by lane, then across the
        // two points. The tail as the last two points, one of them taken twice.
        if (points.size() >= 2) {
            const auto at = [&](std::size_t j) { return _mm_loadu_ps(&points[j].x); };
            __m128 least = at(0);
            __m128 most = least;
            for (i = 2; i + 2 <= points.size(); i += 2) {
                least = _mm_min_ps(least, at(i));
                most = _mm_max_ps(most, at(i));
            }
            least = _mm_min_ps(least, at(points.size() - 2));
            most = _mm_max_ps(most, at(points.size() - 2));
            least = _mm_min_ps(least, _mm_movehl_ps(least, least));
            most = _mm_max_ps(most, _mm_movehl_ps(most, most));
            alignas(16) float lanes[2][4];
            _mm_store_ps(lanes[0], least);
            _mm_store_ps(lanes[1], most);
            left = std::min(left, lanes[0][0]);
            low = std::min(low, lanes[0][1]);
            right = std::max(right, lanes[1][0]);
            high = std::max(high, lanes[1][1]);
            i = points.size();
        }
#endif
        for (; i < points.size(); ++i) {
            left = std::min(left, points[i].x);
            right = std::max(right, points[i].x);
            low = std::min(low, points[i].y);
            high = std::max(high, points[i].y);
        }
    }
    if (!any)
        return std::nullopt;
    const FilePoint topLeft = FileCoordinates({left, high});
    const FilePoint bottomRight = FileCoordinates({right, low});
    return FileBox{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

} // namespace qins::dataset
