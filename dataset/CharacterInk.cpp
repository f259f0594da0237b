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
    std::optional<FileBox> box;
    for (const std::int32_t k : strokes)
        for (const InkPoint& ink : PointsOfStroke(store, k)) {
            const FilePoint p = FileCoordinates(ink);
            if (!box)
                box = FileBox{p.x, p.y, p.x, p.y};
            box->Left = std::min(box->Left, p.x);
            box->Top = std::min(box->Top, p.y);
            box->Right = std::max(box->Right, p.x);
            box->Bottom = std::max(box->Bottom, p.y);
        }
    return box;
}

} // namespace qins::dataset
