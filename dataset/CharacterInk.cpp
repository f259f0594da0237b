#include "dataset/CharacterInk.h"

#include "display/PageBounds.h"

#include <algorithm>
#include <cmath>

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
        for (const InkPoint& ink : points) {
            left = std::min(left, ink.x);
            right = std::max(right, ink.x);
            low = std::min(low, ink.y);
            high = std::max(high, ink.y);
        }
    }
    if (!any)
        return std::nullopt;
    const FilePoint topLeft = FileCoordinates({left, high});
    const FilePoint bottomRight = FileCoordinates({right, low});
    return FileBox{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

} // namespace qins::dataset
