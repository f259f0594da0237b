#include "dataset/suspects/CharacterFeatures.h"

#include "dataset/suspects/StrokeInk.h"
#include "display/PageBounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace qins::dataset {
namespace {

using ShapeSums = std::array<float, ShapeSize>;

// The sums while the pen is followed: the grid with a border of empty cells round it, so that
// smoothing needs no test at the edges.
constexpr std::size_t PaddedRow = (ShapeGrid + 2) * ShapeDirections;
using PaddedSums = std::array<float, (ShapeGrid + 2) * PaddedRow>;

std::size_t PaddedIndex(int row, int column, int direction) {
    return static_cast<std::size_t>(row + 1) * PaddedRow +
           static_cast<std::size_t>((column + 1) * ShapeDirections + direction);
}

// A pen segment as the sum of its two nearest of the 8 directions: along the nearer axis by
// the difference of its extents, along the diagonal between by the smaller extent (times the
// root of 2, the diagonal's length per unit of each axis). No angle or length is needed.
struct DirectionParts {
    int Axis;
    int Diagonal;
    float OnAxis;
    float OnDiagonal;
};

DirectionParts PartsOf(float right, float up) {
    const float across = std::abs(right);
    const float along = std::abs(up);
    const int axis = across >= along ? (right >= 0 ? 0 : 4) : (up >= 0 ? 2 : 6);
    const int diagonal = right >= 0 ? (up >= 0 ? 1 : 7) : (up >= 0 ? 3 : 5);
    return {axis, diagonal, std::abs(across - along),
            std::min(across, along) * std::numbers::sqrt2_v<float>};
}

// Adds one pen segment, in grid units, to the cells it passes, in pieces of at most one cell
// along either axis, so that a long segment lands in every cell it crosses; the usual step,
// under a cell, is one piece, at the cell of its middle.
void AddSegment(PaddedSums& sums, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float extent = std::max(std::abs(dx), std::abs(dy));
    if (extent <= 0)
        return;
    // Directions count with y growing up the page; grid rows grow down.
    const DirectionParts parts = PartsOf(dx, -dy);
    const int cells = static_cast<int>(extent);
    const int pieces = std::max(1, cells + (static_cast<float>(cells) < extent ? 1 : 0));
    const float share = 1 / static_cast<float>(pieces);
    const float onAxis = parts.OnAxis * share;
    const float onDiagonal = parts.OnDiagonal * share;
    for (int p = 0; p < pieces; ++p) {
        const float t = (static_cast<float>(p) + 0.5f) * share;
        // Shared between the four cells round the piece's middle by how near their centres
        // are, so that a stroke on a cell's edge counts the same on either side of it.
        const float gx = std::clamp(x0 + dx * t - 0.5f, 0.0f, ShapeGrid - 1.0f);
        const float gy = std::clamp(y0 + dy * t - 0.5f, 0.0f, ShapeGrid - 1.0f);
        const int column = std::min(static_cast<int>(gx), ShapeGrid - 2);
        const int row = std::min(static_cast<int>(gy), ShapeGrid - 2);
        const float fx = gx - static_cast<float>(column);
        const float fy = gy - static_cast<float>(row);
        const float weights[2][2] = {{(1 - fy) * (1 - fx), (1 - fy) * fx},
                                     {fy * (1 - fx), fy * fx}};
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k) {
                sums[PaddedIndex(row + r, column + k, parts.Axis)] += onAxis * weights[r][k];
                sums[PaddedIndex(row + r, column + k, parts.Diagonal)] +=
                    onDiagonal * weights[r][k];
            }
    }
}

// The 1 2 1 kernel along the rows, then along the columns: the 3 x 3 kernel in two passes.
// A cell's neighbour in the next column is ShapeDirections values on, in the next row a padded
// row on; the border holds nothing.
ShapeSums Smoothed(const PaddedSums& sums) {
    constexpr std::size_t next = ShapeDirections;
    PaddedSums across; // only the values written here are read below
    for (std::size_t i = next; i < sums.size() - next; ++i)
        across[i] = sums[i - next] + 2 * sums[i] + sums[i + next];
    ShapeSums out;
    for (std::size_t row = 0; row < ShapeGrid; ++row) {
        const std::size_t from = (row + 1) * PaddedRow + next;
        float* into = out.data() + row * ShapeGrid * ShapeDirections;
        for (std::size_t i = 0; i < ShapeGrid * ShapeDirections; ++i)
            into[i] =
                across[from + i - PaddedRow] + 2 * across[from + i] + across[from + i + PaddedRow];
    }
    return out;
}

ShapeDescriptor Quantized(const ShapeSums& sums) {
    ShapeDescriptor shape;
    // Partial sums side by side, which the compiler may add at once.
    std::array<float, 8> lanes{};
    for (std::size_t i = 0; i < ShapeSize; i += lanes.size())
        for (std::size_t j = 0; j < lanes.size(); ++j)
            lanes[j] += sums[i + j] * sums[i + j];
    float squares = 0;
    for (const float lane : lanes)
        squares += lane;
    if (squares <= 0)
        return shape;
    const float scale = ShapeLength / std::sqrt(squares);
    for (std::size_t i = 0; i < sums.size(); ++i)
        // Through a 32-bit whole number, which the compiler converts four at a time.
        shape.Cells[i] = static_cast<std::uint8_t>(
            static_cast<std::int32_t>(std::min(255.0f, sums[i] * scale + 0.5f)));
    return shape;
}

// Moment normalisation with slant correction: the pen path centred on its centroid, sheared by the
// x-y covariance over the y variance so that it stands upright, and scaled in x and in y by its
// spreads, so that each writer's slant, width and height are taken out before the shape is
// read. The path's spread of one fills MomentCells cells either side of the centre.
constexpr float MomentCells = 2;
// A shear past this is taken as the character's own diagonal, not the writer's slant.
constexpr double MostShear = 0.7;
// The narrower spread is at least this share of the wider, so that a single bar stays a bar.
constexpr double LeastSpreadShare = 0.25;

struct Normalisation {
    float CentreX, CentreY, Shear, ScaleX, ScaleY;
    // A point as read (y up the page) on the grid (rows down).
    std::pair<float, float> operator()(const InkPoint& ink) const {
        const float y = -ink.y - CentreY;
        const float x = ink.x - CentreX - Shear * y;
        return {x * ScaleX + ShapeGrid / 2.0f, y * ScaleY + ShapeGrid / 2.0f};
    }
};

std::optional<Normalisation> NormalisationOf(const PageStore& store,
                                             const std::vector<std::int32_t>& strokes) {
    // The points of the strokes: a pen sampled at an even pace lays them along its path as
    // the path's length would weigh it. A stroke of one point, a dot, has no path.
    double weight = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const std::int32_t k : strokes) {
        const std::span<const InkPoint> points = PointsOfStroke(store, k);
        if (points.size() < 2)
            continue;
        weight += static_cast<double>(points.size());
        for (const InkPoint& point : points) {
            const double x = point.x, y = -point.y;
            sx += x;
            sy += y;
            sxx += x * x;
            syy += y * y;
            sxy += x * y;
        }
    }
    if (weight <= 0)
        return std::nullopt;
    const double cx = sx / weight, cy = sy / weight;
    const double vxx = std::max(0.0, sxx / weight - cx * cx);
    const double vyy = std::max(0.0, syy / weight - cy * cy);
    const double vxy = sxy / weight - cx * cy;
    const double shear = vyy > 0 ? std::clamp(vxy / vyy, -MostShear, MostShear) : 0.0;
    const double uprightX = std::max(0.0, vxx - 2 * shear * vxy + shear * shear * vyy);
    double spreadX = std::sqrt(uprightX), spreadY = std::sqrt(vyy);
    const double least = std::max(LeastSpreadShare * std::max(spreadX, spreadY), 1e-3);
    spreadX = std::max(spreadX, least);
    spreadY = std::max(spreadY, least);
    return Normalisation{static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(shear),
                         static_cast<float>(MomentCells / spreadX),
                         static_cast<float>(MomentCells / spreadY)};
}

void DescribeInk(const PageStore& store, const std::vector<std::int32_t>& strokes,
                 CharacterFeatures& features) {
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
    features.Aspect = static_cast<float>(std::max(width, 1.0) / std::max(height, 1.0));
    const std::optional<Normalisation> onGrid = NormalisationOf(store, strokes);
    if (!onGrid)
        return; // dots alone: no pen path to follow
    PaddedSums sums{};
    for (const std::int32_t k : strokes) {
        const std::span<const InkPoint> points = PointsOfStroke(store, k);
        if (points.empty())
            continue;
        // The pen is followed in steps of three quarters of a cell at least: the points
        // between add little a step does not, and dense strokes cost no more than sparse ones.
        constexpr float leastStep = 0.75f * 0.75f; // squared
        auto [x, y] = (*onGrid)(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [nextX, nextY] = (*onGrid)(points[i]);
            const float dx = nextX - x;
            const float dy = nextY - y;
            if (dx * dx + dy * dy < leastStep && i + 1 < points.size())
                continue;
            AddSegment(sums, x, y, nextX, nextY);
            x = nextX;
            y = nextY;
        }
    }
    features.Shape = Quantized(Smoothed(sums));
}

double Diagonal(const CharacterFeatures& c) {
    return std::hypot(static_cast<double>(c.Right) - c.Left, static_cast<double>(c.Bottom) - c.Top);
}

void SetRelativeSizes(std::vector<CharacterFeatures>& characters) {
    std::vector<double> diagonals;
    for (const CharacterFeatures& c : characters)
        if (c.HasInk())
            diagonals.push_back(Diagonal(c));
    if (diagonals.empty())
        return;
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
    std::size_t count = 0;
    for (std::int32_t l = 0; l < LinesInUse(store); ++l)
        count += static_cast<std::size_t>(CharsInUse(store.TextLines[static_cast<std::size_t>(l)]));
    characters.reserve(count);
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
            CharacterFeatures& features = characters.emplace_back();
            features.Code = static_cast<std::uint16_t>(record.Code[0] << 8 | record.Code[1]);
            features.Line = l;
            features.Char = c;
            features.StrokeList = DistinctStrokes(store, record.StrokeIndices, record.StrokeCount);
            features.Strokes = static_cast<std::int32_t>(features.StrokeList.size());
            DescribeInk(store, features.StrokeList, features);
        }
    }
    SetRelativeSizes(characters);
    return characters;
}

CharacterFeatures FeaturesOfStrokes(const PageStore& store, std::uint16_t code,
                                    std::vector<std::int32_t> strokes) {
    CharacterFeatures features;
    features.Code = code;
    features.StrokeList = std::move(strokes);
    features.Strokes = static_cast<std::int32_t>(features.StrokeList.size());
    DescribeInk(store, features.StrokeList, features);
    return features;
}

float ShapeDistance(const ShapeDescriptor& a, const ShapeDescriptor& b) {
    std::uint64_t ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.Cells.size(); ++i) {
        ab += static_cast<std::uint32_t>(a.Cells[i]) * b.Cells[i];
        aa += static_cast<std::uint32_t>(a.Cells[i]) * a.Cells[i];
        bb += static_cast<std::uint32_t>(b.Cells[i]) * b.Cells[i];
    }
    if (aa == 0 || bb == 0)
        return aa == bb ? 0.0f : 1.0f;
    const double cosine =
        static_cast<double>(ab) / std::sqrt(static_cast<double>(aa) * static_cast<double>(bb));
    return static_cast<float>(std::sqrt(std::max(0.0, 2 - 2 * cosine)));
}

} // namespace qins::dataset
