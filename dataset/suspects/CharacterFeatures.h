#pragma once

#include "sample/PageStore.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qins::dataset {

// The shape of a character's ink, small and of fixed size, so that two samples of one character
// written by different people lie close together and two different characters do not.
//
// The character's points, in file coordinates, are scaled into a square of ShapeGrid x ShapeGrid
// cells: the longer side of the box fills the square and the shorter side is centred in it, so
// the aspect ratio is kept. The pen is followed in steps of three quarters of a cell or more (the
// points between are passed over). Every step is taken as the sum of its two nearest of
// ShapeDirections pen directions (0 is rightward, then counter-clockwise in steps of 45
// degrees, y growing up the page), an axis and a diagonal, and adds each part's length to the
// cells it passes in that direction. The grid is then smoothed with a 3 x 3 kernel per
// direction, so that a stroke drawn half a cell away still overlaps, and scaled to the length
// ShapeLength (the root of the sum of the squares), no cell above 255, so that the sum of many
// shapes over their number and ShapeLength is close to the mean of the shapes each scaled to
// length 1. Pen lifts add nothing. Cell index:
// (row * ShapeGrid + column) * ShapeDirections + direction, row 0 at the top of the box.
inline constexpr int ShapeGrid = 8;
inline constexpr int ShapeDirections = 8;
inline constexpr int ShapeSize = ShapeGrid * ShapeGrid * ShapeDirections;
inline constexpr int ShapeLength = 640;

struct ShapeDescriptor {
    std::array<std::uint8_t, ShapeSize> Cells{}; // all zero for a character without ink
};

// One character of a page as read (the file's own coordinates, before any line spacing).
struct CharacterFeatures {
    std::uint16_t Code = 0; // the two code bytes, the first high
    std::int32_t Line = 0;  // 0-based indices into the page's lines and the line's characters
    std::int32_t Char = 0;
    std::int32_t Strokes = 0;             // distinct strokes it lists that the page has
    std::vector<std::int32_t> StrokeList; // those strokes, each once, in the order listed
    std::int32_t Points = 0;              // the points of those strokes
    // The box of those points in file units (y grows down the page, as written); all zero for
    // a character without ink.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    // The box's diagonal over the median diagonal of the page's characters that have ink; 0
    // without ink.
    float RelativeSize = 0;
    // Width over height of the box (both at least one file unit); 0 without ink.
    float Aspect = 0;
    ShapeDescriptor Shape;

    bool HasInk() const { return Points > 0; }
};

// Every character of the page held, line by line in file order; none for a QINL page.
std::vector<CharacterFeatures> FeaturesOfPage(const PageStore& store);

// The strokes of the page as if one character of the code listed them (RelativeSize, which
// needs the page's other characters, left 0): for a cut tried in place of the file's.
CharacterFeatures FeaturesOfStrokes(const PageStore& store, std::uint16_t code,
                                    std::vector<std::int32_t> strokes);

// How far apart two shapes are: the Euclidean distance between the descriptors, each scaled to
// length 1; from 0 (the same shape) to sqrt(2) (no cell in common). 0 when both have no ink, 1
// when one of them has none.
float ShapeDistance(const ShapeDescriptor& a, const ShapeDescriptor& b);

} // namespace qins::dataset
