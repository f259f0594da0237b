/*
 * Measures each character of a QINS page: its strokes and points, its box, and a descriptor of how
 * much ink runs in which direction in each cell of a grid laid over it. FeaturesOfPage walks the
 * lines and hands each character to DescribeInk, which sums the pen segments, smooths the sums and
 * packs them into bytes. Relative sizes come last, because they need the median over the whole
 * page. ShapeDistance compares two finished descriptors.
 */
#include "dataset/CharacterFeatures.h"

#include "dataset/CharacterInk.h"
#include "display/PageBounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qins::dataset {
namespace {

using ShapeSums = std::array<float, ShapeSize>;

// Row by row, with the directions of a cell side by side. Pooled in CodeModels.cpp works out the
// same layout on its own, so the two must change together.
std::size_t CellIndex(int row, int column, int direction) {
    return static_cast<std::size_t>((row * ShapeGrid + column) * ShapeDirections + direction);
}

// Adds one pen segment, in grid units, to the cells it passes, in pieces of at most a quarter
// cell so that a long segment lands in every cell it crosses.
void AddSegment(ShapeSums& sums, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    if (length <= 0)
        return;
    // Directions count counter-clockwise with y growing up the page; grid rows grow down.
    double bin = std::atan2(-dy, dx) / (std::numbers::pi / 4);
    // atan2 gives negative angles for segments running down the page: dx 0 and dy 1 make bin -2,
    // which wraps round to the direction counted from the other side.
    if (bin < 0)
        bin += ShapeDirections;
    // The remainder is needed because a tiny negative bin can round to exactly ShapeDirections in
    // the addition above.
    const int low = static_cast<int>(bin) % ShapeDirections;
    const int high = (low + 1) % ShapeDirections;
    // The length is shared between the two nearest directions: bin 2.25 gives three quarters to
    // direction 2 and one quarter to 3, so a slight turn of the pen shifts weight gradually.
    const double toHigh = bin - std::floor(bin);
    // A length of 1.1 cells makes 5 pieces of 0.22, which add up to the whole length again.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length * 4)));
    const double piece = length / pieces;
    for (int p = 0; p < pieces; ++p) {
        const double t = (p + 0.5) / pieces;
        // Ink along the right or bottom edge of the box has the coordinate ShapeGrid, one past the
        // last cell; the clamp keeps it in that cell.
        const int column = std::clamp(static_cast<int>(x0 + dx * t), 0, ShapeGrid - 1);
        const int row = std::clamp(static_cast<int>(y0 + dy * t), 0, ShapeGrid - 1);
        sums[CellIndex(row, column, low)] += static_cast<float>(piece * (1 - toHigh));
        sums[CellIndex(row, column, high)] += static_cast<float>(piece * toHigh);
    }
}

ShapeSums Smoothed(const ShapeSums& sums) {
    constexpr std::array<float, 3> weight{1, 2, 1};
    ShapeSums out{};
    for (int row = 0; row < ShapeGrid; ++row)
        for (int column = 0; column < ShapeGrid; ++column)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = row + dr;
                    const int c = column + dc;
                    if (r < 0 || r >= ShapeGrid || c < 0 || c >= ShapeGrid)
                        continue;
                    // The centre weighs 4, a side neighbour 2 and a corner 1. The sums are not
                    // divided by 16, as Quantized rescales them anyway.
                    const float w = weight[static_cast<std::size_t>(dr + 1)] *
                                    weight[static_cast<std::size_t>(dc + 1)];
                    for (int d = 0; d < ShapeDirections; ++d)
                        out[CellIndex(row, column, d)] += w * sums[CellIndex(r, c, d)];
                }
    return out;
}

ShapeDescriptor Quantized(const ShapeSums& sums) {
    ShapeDescriptor shape;
    double squares = 0;
    for (const float v : sums)
        squares += static_cast<double>(v) * v;
    // Without any segment there is no length to divide by, so the shape stays as constructed.
    if (squares <= 0)
        return shape;
    // Brings the cells to a Euclidean length of ShapeLength, so the amount of ink drops out: sums
    // of 3 and 4 alone become 0.6 and 0.8 of it.
    const double scale = ShapeLength / std::sqrt(squares);
    for (std::size_t i = 0; i < sums.size(); ++i)
        shape.Cells[i] =
            static_cast<std::uint8_t>(std::min<long>(255, std::lround(sums[i] * scale)));
    return shape;
}

void DescribeInk(const PageStore& store, const std::vector<std::int32_t>& strokes,
                 CharacterFeatures& features) {
    // No box means that none of the strokes has a point; the features then keep their initial
    // values.
    const std::optional<FileBox> box = InkBox(store, strokes);
    if (!box)
        return;
    for (const std::int32_t k : strokes)
        features.Points += static_cast<std::int32_t>(PointsOfStroke(store, k).size());
    features.Left = box->Left;
    features.Top = box->Top;
    features.Right = box->Right;
    features.Bottom = box->Bottom;
    const double width = static_cast<double>(box->Right) - box->Left;
    const double height = static_cast<double>(box->Bottom) - box->Top;
    // The floor of 1 keeps a straight stroke finite: width 0 and height 40 give 0.025.
    features.Aspect = static_cast<float>(std::max(width, 1.0) / std::max(height, 1.0));
    // The longer side fills the grid; the shorter one is centred in it.
    const double side = std::max({width, height, 1.0});
    const double scale = ShapeGrid / side;
    // For a box 40 wide and 80 high the side is 80 and x0 lies 20 left of the box, so the ink
    // fills the middle half of the columns.
    const double x0 = box->Left - (side - width) / 2;
    const double y0 = box->Top - (side - height) / 2;
    ShapeSums sums{};
    for (const std::int32_t k : strokes) {
        const std::span<const InkPoint> points = PointsOfStroke(store, k);
        // Segments join points within one stroke, never across strokes. A stroke of one point adds
        // none, though it counts in Points and in the box.
        for (std::size_t i = 1; i < points.size(); ++i) {
            const FilePoint a = FileCoordinates(points[i - 1]);
            const FilePoint b = FileCoordinates(points[i]);
            AddSegment(sums, (a.x - x0) * scale, (a.y - y0) * scale, (b.x - x0) * scale,
                       (b.y - y0) * scale);
        }
    }
    features.Shape = Quantized(Smoothed(sums));
}

double Diagonal(const CharacterFeatures& c) {
    // Widened before subtracting, so edges far apart cannot overflow.
    return std::hypot(static_cast<double>(c.Right) - c.Left, static_cast<double>(c.Bottom) - c.Top);
}

void SetRelativeSizes(std::vector<CharacterFeatures>& characters) {
    std::vector<double> diagonals;
    for (const CharacterFeatures& c : characters)
        if (c.HasInk())
            diagonals.push_back(Diagonal(c));
    if (diagonals.empty())
        return;
    // For an even number this is the upper of the two middle values: of 10, 20, 30 and 40 it picks
    // 30.
    const auto middle = diagonals.begin() + static_cast<std::ptrdiff_t>(diagonals.size() / 2);
    std::nth_element(diagonals.begin(), middle, diagonals.end());
    // A page of dots alone has no size to compare with: one file unit stands in.
    const double median = std::max(*middle, 1.0);
    for (CharacterFeatures& c : characters)
        if (c.HasInk())
            c.RelativeSize = static_cast<float>(Diagonal(c) / median);
}

} // namespace

std::vector<CharacterFeatures> FeaturesOfPage(const PageStore& store) {
    std::vector<CharacterFeatures> characters;
    if (store.FileKind != QINS)
        return characters;
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
            CharacterFeatures& features = characters.emplace_back();
            // The first byte is the high one: 0x12 and 0x34 make 0x1234.
            features.Code = static_cast<std::uint16_t>(record.Code[0] << 8 | record.Code[1]);
            features.Line = l;
            features.Char = c;
            // Repeated and out-of-range indices are dropped here, so no stroke's ink is counted
            // twice in a character.
            const std::vector<std::int32_t> strokes =
                DistinctStrokes(store, record.StrokeIndices, record.StrokeCount);
            features.Strokes = static_cast<std::int32_t>(strokes.size());
            DescribeInk(store, strokes, features);
        }
    }
    SetRelativeSizes(characters);
    return characters;
}

float ShapeDistance(const ShapeDescriptor& a, const ShapeDescriptor& b) {
    std::uint64_t ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.Cells.size(); ++i) {
        ab += static_cast<std::uint32_t>(a.Cells[i]) * b.Cells[i];
        aa += static_cast<std::uint32_t>(a.Cells[i]) * a.Cells[i];
        bb += static_cast<std::uint32_t>(b.Cells[i]) * b.Cells[i];
    }
    // Two empty shapes count as equal, and an empty one is at distance 1 from any other.
    if (aa == 0 || bb == 0)
        return aa == bb ? 0.0f : 1.0f;
    const double cosine =
        static_cast<double>(ab) / std::sqrt(static_cast<double>(aa) * static_cast<double>(bb));
    // The distance between the two shapes scaled to length 1: 0 for equal directions, about 1.414
    // with no cell in common. The max catches a cosine rounded just above 1, whose root would be
    // NaN.
    return static_cast<float>(std::sqrt(std::max(0.0, 2 - 2 * cosine)));
}

} // namespace qins::dataset
