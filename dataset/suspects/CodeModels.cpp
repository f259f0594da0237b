#include "dataset/suspects/CodeModels.h"

#include "dataset/engine/ParallelFor.h"
#include "dataset/suspects/CodeStyles.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qins::dataset {
namespace {

// Partial sums in a row of lanes, so that the compiler may add them side by side. Every term
// is at least 0 and the shapes have lengths of at most ShapeLength and 32767, so no sum
// overflows.
template <class A, class B, std::size_t N>
std::int32_t Dot(const std::array<A, N>& a, const std::array<B, N>& b) {
    std::array<std::int32_t, 8> lanes{};
    static_assert(N % lanes.size() == 0);
    for (std::size_t i = 0; i < N; i += lanes.size())
        for (std::size_t j = 0; j < lanes.size(); ++j)
            lanes[j] += static_cast<std::int32_t>(a[i + j]) * static_cast<std::int32_t>(b[i + j]);
    std::int32_t sum = 0;
    for (const std::int32_t lane : lanes)
        sum += lane;
    return sum;
}

constexpr double FixedOne = 32767;

// The same for whole numbers of 16 bits, eight at a time where the machine has the
// instructions: the products of a pair are summed into 32 bits, which the shapes' lengths keep
// from overflowing.
template <std::size_t N>
std::int32_t Dot16(const std::array<std::int16_t, N>& a, const std::array<std::int16_t, N>& b) {
    static_assert(N % 8 == 0);
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (std::size_t i = 0; i < N; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + i));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(x, y));
    }
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
#else
    return Dot(a, b);
#endif
}

// The codes are searched through two pooled views of the shapes first: 2 x 2 cells of the grid
// (ShapeSize / 4 values) and 4 x 4 cells (ShapeSize / 16). A pooled cell is the sum of the
// cells it pools over the root of their number, so a distance between pooled shapes is never
// more than the full one: a code whose pooled distance is already too far is passed over, and
// the search finds exactly the nearest code of those within reach.
template <int Over>
constexpr std::size_t PooledSize = static_cast<std::size_t>(ShapeSize / (Over * Over));

template <int Over>
std::array<std::int16_t, PooledSize<Over>>
PooledSums(const std::array<std::int16_t, ShapeSize>& cells) {
    constexpr int grid = ShapeGrid / Over;
    std::array<std::int32_t, PooledSize<Over>> sums{};
    for (int row = 0; row < ShapeGrid; ++row)
        for (int column = 0; column < ShapeGrid; ++column)
            for (int d = 0; d < ShapeDirections; ++d)
                sums[static_cast<std::size_t>(
                    ((row / Over) * grid + column / Over) * ShapeDirections + d)] +=
                    cells[static_cast<std::size_t>((row * ShapeGrid + column) * ShapeDirections +
                                                   d)];
    std::array<std::int16_t, PooledSize<Over>> pooled;
    for (std::size_t i = 0; i < pooled.size(); ++i)
        pooled[i] = static_cast<std::int16_t>(sums[i]);
    return pooled;
}

// A mean pooled the same way, in fixed point.
template <int Over>
std::array<std::int16_t, PooledSize<Over>> PooledMean(const std::array<float, ShapeSize>& mean) {
    constexpr int grid = ShapeGrid / Over;
    std::array<double, PooledSize<Over>> sums{};
    for (int row = 0; row < ShapeGrid; ++row)
        for (int column = 0; column < ShapeGrid; ++column)
            for (int d = 0; d < ShapeDirections; ++d)
                sums[static_cast<std::size_t>(
                    ((row / Over) * grid + column / Over) * ShapeDirections + d)] +=
                    mean[static_cast<std::size_t>((row * ShapeGrid + column) * ShapeDirections +
                                                  d)];
    std::array<std::int16_t, PooledSize<Over>> pooled;
    for (std::size_t i = 0; i < pooled.size(); ++i)
        pooled[i] = static_cast<std::int16_t>(std::lround(sums[i] / Over * FixedOne));
    return pooled;
}

// The squared length of a fixed-point shape, as 1 for 1.
template <std::size_t N> double FixedSquares(const std::array<std::int16_t, N>& shape) {
    return Dot16(shape, shape) / (FixedOne * FixedOne);
}

// The rounding of the pooled means to fixed point may bring a pooled distance a little over
// the full one: the bound is widened by this much.
constexpr double PoolingSlack = 1e-3;

// The distance of a sample scaled to length 1 from a fixed-point mean of the given length.
float FixedDistance(const CodeModels::SampleShape& shape,
                    const std::array<std::int16_t, ShapeSize>& mean, double length) {
    const double dot = Dot16(shape.Cells, mean) / FixedOne / shape.Length;
    return static_cast<float>(std::sqrt(std::max(0.0, 1 - 2 * dot + length * length)));
}

// A way's mean was made of a few samples, known by their hashes: the one measured may be one of
// them. Zero for a code without ways, whose mean holds every sample.
std::uint64_t HashOf(const CodeModel& model, const CodeModels::SampleShape& shape) {
    if (model.Styles.empty())
        return 0;
    std::array<std::uint8_t, ShapeSize> cells;
    for (std::size_t i = 0; i < ShapeSize; ++i)
        cells[i] = static_cast<std::uint8_t>(shape.Cells[i]);
    return ShapeHash(cells);
}

// Whether the sample may be one of those the prototype's mean was made of: the mean of a code's
// every sample holds this one; a way's, only its members.
bool MadeOf(const CodeModel& model, std::int32_t style, std::uint64_t hash) {
    if (style < 0)
        return true;
    const std::vector<std::uint64_t>& members =
        model.Styles[static_cast<std::size_t>(style)].Members;
    return std::binary_search(members.begin(), members.end(), hash);
}

// With a metric, the ratio is judged among this many of the plainly nearest shapes of other
// codes: the metric reorders near codes, and the plain search keeps its cost.
constexpr std::size_t MetricShortlist = 4;

} // namespace

bool CodeModels::Modelled(const CodeModel& model) const {
    // One sample is its own mean: a code needs two at least before one of them can stand out.
    return model.Samples >= std::max<std::int64_t>(MinSamples, 2);
}

const CodeModel* CodeModels::Find(std::uint16_t code) const {
    if (ModelledIndex.empty() || ModelledIndex[code] < 0)
        return nullptr;
    return &Models[static_cast<std::size_t>(ModelledIndex[code])];
}

std::optional<CodeModels::SampleShape> CodeModels::ShapeOf(const CharacterFeatures& c) const {
    if (!Find(c.Code))
        return std::nullopt;
    // As whole numbers of the means' width, which the compiler multiplies eight at a time;
    // widened from a copy of the bytes of its own, which the shape written cannot be, so that
    // they too go eight at a time.
    const std::array<std::uint8_t, ShapeSize> bytes = c.Shape.Cells;
    std::optional<SampleShape> shape(std::in_place);
    shape->Code = c.Code;
    for (std::size_t i = 0; i < ShapeSize; ++i)
        shape->Cells[i] = bytes[i];
    const std::int32_t squares = Dot16(shape->Cells, shape->Cells);
    // Dots alone have no direction, so no shape to compare.
    if (squares == 0)
        return std::nullopt;
    shape->Length = std::sqrt(static_cast<double>(squares));
    return shape;
}

std::optional<float> CodeModels::Distance(const CodeModel& model, const SampleShape& shape) const {
    if (FixedMeans.size() != Models.size() || model.MeanLength <= 0)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(&model - Models.data());
    return FixedDistance(shape, FixedMeans[index], model.MeanLength);
}

std::optional<float> CodeModels::DistanceFromMean(const CharacterFeatures& character) const {
    const std::optional<SampleShape> shape = ShapeOf(character);
    return shape ? DistanceFromMean(*shape) : std::nullopt;
}

std::optional<float> CodeModels::DistanceFromMean(const SampleShape& shape) const {
    const CodeModel* model = Find(shape.Code);
    return model ? Distance(*model, shape) : std::nullopt;
}

std::optional<CodeModels::OwnFit> CodeModels::FitOf(const SampleShape& shape) const {
    const CodeModel* model = Find(shape.Code);
    if (!model || PrototypesOf.size() != Models.size())
        return std::nullopt;
    const auto [first, count] = PrototypesOf[static_cast<std::size_t>(model - Models.data())];
    const std::uint64_t hash = HashOf(*model, shape);
    std::optional<OwnFit> best;
    double bestDeviations = 0;
    for (std::size_t p = first; p < first + count; ++p) {
        const Prototype& prototype = Prototypes[p];
        const float d = FixedDistance(shape, prototype.Fixed, prototype.Length);
        const auto n = static_cast<double>(prototype.Samples);
        const float left = MadeOf(*model, prototype.Style, hash) && n >= 2
                               ? static_cast<float>(d * n / (n - 1))
                               : d;
        const double deviations = left / std::max(prototype.Spread, 1e-6f);
        if (best && !(deviations < bestDeviations))
            continue;
        best = OwnFit{d, left, prototype.Spread};
        bestDeviations = deviations;
    }
    return best;
}

std::optional<std::pair<std::uint16_t, float>>
CodeModels::NearestOtherCode(const SampleShape& shape, float within) const {
    const std::vector<std::pair<std::size_t, float>> nearest = NearestOthers(shape, within, 1);
    if (nearest.empty())
        return std::nullopt;
    return std::pair{Models[Prototypes[nearest[0].first].Model].Code, nearest[0].second};
}

std::optional<CodeModels::LookAlike> CodeModels::LookAlikeOf(const SampleShape& shape, float within,
                                                             float leftOut) const {
    const bool whitened = !Metric.Empty() && !Projected.empty();
    const std::vector<std::pair<std::size_t, float>> nearest =
        NearestOthers(shape, within, whitened ? MetricShortlist : 1);
    if (nearest.empty())
        return std::nullopt;
    if (!whitened)
        return LookAlike{Models[Prototypes[nearest[0].first].Model].Code, leftOut,
                         nearest[0].second};
    const std::size_t dimensions = Metric.Dimensions();
    std::array<float, ShapeSize> unit;
    for (std::size_t i = 0; i < ShapeSize; ++i)
        unit[i] = static_cast<float>(shape.Cells[i] / shape.Length);
    std::vector<float> coordinates(dimensions);
    Metric.Project(unit, coordinates.data());
    const auto distance = [&](std::size_t p) {
        const float plain = FixedDistance(shape, Prototypes[p].Fixed, Prototypes[p].Length);
        return std::sqrt(Metric.Squared(coordinates.data(), Projected.data() + p * dimensions,
                                        static_cast<double>(plain) * plain));
    };
    // Its own code's nearest shape in the metric, as if the sample were left out of it.
    const CodeModel& model = *Find(shape.Code);
    const std::uint64_t hash = HashOf(model, shape);
    const auto [first, count] = PrototypesOf[static_cast<std::size_t>(&model - Models.data())];
    std::optional<LookAlike> alike;
    double own = 0;
    for (std::size_t p = first; p < first + count; ++p) {
        const auto n = static_cast<double>(Prototypes[p].Samples);
        double d = distance(p);
        if (MadeOf(model, Prototypes[p].Style, hash) && n >= 2)
            d *= n / (n - 1);
        own = p == first ? d : std::min(own, d);
    }
    // The shortlist is nearest first, ties to the lower code: a later equal leaves the first.
    for (const auto& candidate : nearest) {
        const double d = distance(candidate.first);
        if (!alike || d < alike->Other)
            alike = LookAlike{Models[Prototypes[candidate.first].Model].Code, own, d};
    }
    return alike;
}

std::vector<std::pair<std::size_t, float>>
CodeModels::NearestOthers(const SampleShape& shape, float within, std::size_t most) const {
    const auto fine = PooledSums<2>(shape.Cells);
    const auto coarse = PooledSums<4>(shape.Cells);
    // The sample's pooled views, scaled as its full shape is (to length 1) and pooled as the
    // means are (over the root of the cells' number).
    const double fineScale = 1 / (2 * shape.Length * FixedOne);
    const double coarseScale = 1 / (4 * shape.Length * FixedOne);
    const double fineSquares = Dot16(fine, fine) / (4 * shape.Length * shape.Length);
    const double coarseSquares = Dot16(coarse, coarse) / (16 * shape.Length * shape.Length);
    // No other code's shape is nearer the sample than the nearest of them is to one of its own
    // code's, less the sample's distance from that one: often none is within reach at all.
    if (const CodeModel* own = Find(shape.Code); own && PrototypesOf.size() == Models.size()) {
        const auto [first, count] = PrototypesOf[static_cast<std::size_t>(own - Models.data())];
        for (std::size_t p = first; p < first + count; ++p)
            if (Prototypes[p].NearestOther -
                    FixedDistance(shape, Prototypes[p].Fixed, Prototypes[p].Length) >=
                within)
                return {};
    }
    double reach = static_cast<double>(within) * within + PoolingSlack;
    std::vector<std::pair<std::size_t, float>> nearest;
    // In code order: an equal distance later leaves the lower code.
    for (std::size_t k = 0; k < Prototypes.size(); ++k) {
        if (coarseSquares + CoarseSquares[k] - 2 * Dot16(coarse, CoarseMeans[k]) * coarseScale >=
            reach)
            continue;
        const Prototype& prototype = Prototypes[k];
        const CodeModel& other = Models[prototype.Model];
        if (other.Code == shape.Code ||
            fineSquares + FineSquares[k] - 2 * Dot16(fine, FineMeans[k]) * fineScale >= reach)
            continue;
        const float d = FixedDistance(shape, prototype.Fixed, prototype.Length);
        if ((nearest.size() == most && !(d < nearest.back().second)) || !(d < within))
            continue;
        // In order of distance, an equal one after those before it.
        const auto at =
            std::upper_bound(nearest.begin(), nearest.end(), d,
                             [](float value, const std::pair<std::size_t, float>& kept) {
                                 return value < kept.second;
                             });
        nearest.insert(at, {k, d});
        if (nearest.size() > most)
            nearest.pop_back();
        if (nearest.size() == most)
            reach =
                static_cast<double>(nearest.back().second) * nearest.back().second + PoolingSlack;
    }
    return nearest;
}

void CodeModels::Prepare(int jobs) {
    FixedMeans.assign(Models.size(), {});
    ModelledIndex.assign(std::size_t{1} << 16, -1);
    PrototypesOf.assign(Models.size(), {0, 0});
    Prototypes.clear();
    CoarseMeans.clear();
    CoarseSquares.clear();
    FineMeans.clear();
    FineSquares.clear();
    const auto fixed = [](const std::array<float, ShapeSize>& mean) {
        std::array<std::int16_t, ShapeSize> cells;
        for (std::size_t i = 0; i < ShapeSize; ++i)
            cells[i] = static_cast<std::int16_t>(std::lround(mean[i] * FixedOne));
        return cells;
    };
    const auto add = [&](std::size_t m, std::int32_t style,
                         const std::array<float, ShapeSize>& mean, float length, float spread,
                         std::int64_t samples) {
        Prototype& prototype = Prototypes.emplace_back();
        prototype.Model = m;
        prototype.Style = style;
        prototype.Fixed = fixed(mean);
        prototype.Length = length;
        prototype.Spread = spread;
        prototype.Samples = samples;
        FineMeans.push_back(PooledMean<2>(mean));
        FineSquares.push_back(FixedSquares(FineMeans.back()));
        CoarseMeans.push_back(PooledMean<4>(mean));
        CoarseSquares.push_back(FixedSquares(CoarseMeans.back()));
    };
    for (std::size_t m = 0; m < Models.size(); ++m) {
        const CodeModel& model = Models[m];
        FixedMeans[m] = fixed(model.MeanShape);
        if (!Modelled(model))
            continue;
        ModelledIndex[model.Code] = static_cast<std::int32_t>(m);
        if (model.MeanLength <= 0)
            continue;
        PrototypesOf[m].first = Prototypes.size();
        if (model.Styles.empty())
            add(m, -1, model.MeanShape, model.MeanLength, model.ShapeSpread, model.ShapeSamples);
        for (std::size_t w = 0; w < model.Styles.size(); ++w) {
            const CodeModel::Style& style = model.Styles[w];
            add(m, static_cast<std::int32_t>(w), style.Mean, style.MeanLength, style.Spread,
                style.Samples);
        }
        PrototypesOf[m].second = Prototypes.size() - PrototypesOf[m].first;
    }
    // Each shape's nearest shape of another code, through the pooled views first as a sample's
    // search goes; each on its own, so the threads only share the work.
    const auto nearestOf = [&](std::size_t a) {
        // The others by their pooled distance, a bound from below of the full one: the nearest
        // few measured in full first, which nearly always hold the nearest; the rest after,
        // passed over by their bounds.
        std::vector<std::pair<double, std::size_t>> bounds;
        bounds.reserve(Prototypes.size());
        for (std::size_t b = 0; b < Prototypes.size(); ++b)
            if (Prototypes[b].Model != Prototypes[a].Model)
                bounds.emplace_back(CoarseSquares[a] + CoarseSquares[b] -
                                        2 * Dot16(CoarseMeans[a], CoarseMeans[b]) /
                                            (FixedOne * FixedOne),
                                    b);
        const std::size_t first = std::min<std::size_t>(32, bounds.size());
        const auto firstEnd = bounds.begin() + static_cast<std::ptrdiff_t>(first);
        std::nth_element(bounds.begin(), firstEnd, bounds.end());
        std::sort(bounds.begin(), firstEnd);
        const std::array<std::int16_t, ShapeSize>& mean = Prototypes[a].Fixed;
        const double meanSquares = FixedSquares(mean);
        double best = 4; // no two means of length 1 at most are farther apart
        for (const auto& [bound, b] : bounds) {
            if (bound >= best + PoolingSlack ||
                FineSquares[a] + FineSquares[b] -
                        2 * Dot16(FineMeans[a], FineMeans[b]) / (FixedOne * FixedOne) >=
                    best + PoolingSlack)
                continue;
            const std::array<std::int16_t, ShapeSize>& other = Prototypes[b].Fixed;
            best = std::min(best, meanSquares + FixedSquares(other) -
                                      2 * Dot16(mean, other) / (FixedOne * FixedOne));
        }
        // A little under, for the rounding of the means to fixed point.
        Prototypes[a].NearestOther =
            static_cast<float>(std::max(0.0, std::sqrt(std::max(0.0, best)) - 1e-3));
    };
    // Each prototype's coordinates in the metric, once.
    const std::size_t dimensions = Metric.Dimensions();
    Projected.assign(Prototypes.size() * dimensions, 0);
    const auto project = [&](std::size_t a) {
        const CodeModel& model = Models[Prototypes[a].Model];
        Metric.Project(Prototypes[a].Style < 0
                           ? model.MeanShape
                           : model.Styles[static_cast<std::size_t>(Prototypes[a].Style)].Mean,
                       Projected.data() + a * dimensions);
    };
    ParallelFor(jobs, Prototypes.size(), [&](std::size_t a) {
        nearestOf(a);
        if (dimensions > 0)
            project(a);
    });
}

} // namespace qins::dataset
