#pragma once

#include "display/CharacterInk.h"
#include "sample/PageStore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qins::dataset {

// A point in the file's own coordinates: file units, y growing down the page as written.
struct FilePoint {
    std::int32_t x;
    std::int32_t y;
};

// A box in file coordinates, edges included.
struct FileBox {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
};

// The reader keeps x / 10 and -y / 10; this is the file's own point again.
FilePoint FileCoordinates(const InkPoint& point);

// The points of stroke k of the page held; none when k names no stroke.
std::span<const InkPoint> PointsOfStroke(const PageStore& store, std::int32_t k);

// The strokes an index list names that the page has, each once, in the order first listed.
std::vector<std::int32_t> DistinctStrokes(const PageStore& store, const StrokeIndexList& indices,
                                          std::int16_t count);

// The ink of the strokes as one character would hold it, in the order given (each once): for
// a cut drawn as a fix would make it.
CharacterInk InkOfStrokes(const PageStore& store, std::span<const std::int32_t> strokes);

// The box round the points of the strokes; none when they hold no point.
std::optional<FileBox> InkBox(const PageStore& store, std::span<const std::int32_t> strokes);

} // namespace qins::dataset
