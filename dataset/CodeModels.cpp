#include "dataset/Suspects.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace qins::dataset {
namespace {

// How many nearest codes each code keeps: the others a mislabelled sample is likely to be.
constexpr std::size_t NearestCount = 8;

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

// The nearest codes are sought first among means pooled over two by two cells, a quarter of the
// work; the nearest of those are then measured in full.
constexpr int CoarseGrid = ShapeGrid / 2;
constexpr std::size_t CoarseSize = CoarseGrid * CoarseGrid * ShapeDirections;
constexpr std::size_t CandidateCount = 4 * NearestCount;
using FixedShape = std::array<std::int16_t, ShapeSize>;
using CoarseShape = std::array<std::int16_t, CoarseSize>;

CoarseShape Pooled(const FixedShape& shape) {
    CoarseShape pooled{};
    for (int row = 0; row < ShapeGrid; ++row)
        for (int column = 0; column < ShapeGrid; ++column)
            for (int d = 0; d < ShapeDirections; ++d) {
                std::int16_t& cell = pooled[static_cast<std::size_t>(
                    ((row / 2) * CoarseGrid + column / 2) * ShapeDirections + d)];
                cell = static_cast<std::int16_t>(
                    cell + shape[static_cast<std::size_t>(
                               (row * ShapeGrid + column) * ShapeDirections + d)] /
                               4);
            }
    return pooled;
}

// Squared distances of codes' means, in fixed point, from their dots.
template <std::size_t N>
std::int64_t SquaredDistance(const std::array<std::int16_t, N>& a, std::int64_t aa,
                             const std::array<std::int16_t, N>& b, std::int64_t bb) {
    return aa + bb - 2 * static_cast<std::int64_t>(Dot(a, b));
}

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
    const std::int32_t squares = Dot(shape->Cells, shape->Cells);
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
    const double dot = Dot(shape.Cells, FixedMeans[index]) / FixedOne / shape.Length;
    const double length = model.MeanLength;
    return static_cast<float>(std::sqrt(std::max(0.0, 1 - 2 * dot + length * length)));
}

std::optional<float> CodeModels::DistanceFromMean(const CharacterFeatures& character) const {
    const std::optional<SampleShape> shape = ShapeOf(character);
    return shape ? DistanceFromMean(*shape) : std::nullopt;
}

std::optional<float> CodeModels::DistanceFromMean(const SampleShape& shape) const {
    const CodeModel* model = Find(shape.Code);
    return model ? Distance(*model, shape) : std::nullopt;
}

std::optional<std::pair<std::uint16_t, float>> CodeModels::NearerCode(const SampleShape& shape,
                                                                      float ownDistance) const {
    const CodeModel* own = Find(shape.Code);
    if (!own)
        return std::nullopt;
    std::optional<std::pair<std::uint16_t, float>> nearest;
    for (const std::uint16_t code : own->Nearest) {
        const CodeModel* other = Find(code);
        const std::optional<float> d = other ? Distance(*other, shape) : std::nullopt;
        if (d && *d < ownDistance && (!nearest || *d < nearest->second))
            nearest = {{code, *d}};
    }
    return nearest;
}

void CodeModels::Prepare(int jobs) {
    FixedMeans.assign(Models.size(), {});
    ModelledIndex.assign(std::size_t{1} << 16, -1);
    std::vector<std::size_t> modelled;
    for (std::size_t m = 0; m < Models.size(); ++m) {
        for (std::size_t i = 0; i < ShapeSize; ++i)
            FixedMeans[m][i] =
                static_cast<std::int16_t>(std::lround(Models[m].MeanShape[i] * FixedOne));
        if (Modelled(Models[m])) {
            ModelledIndex[Models[m].Code] = static_cast<std::int32_t>(m);
            modelled.push_back(m);
        }
    }
    std::vector<CoarseShape> coarse;
    std::vector<std::int64_t> coarseSquares, fullSquares;
    for (const std::size_t m : modelled) {
        coarse.push_back(Pooled(FixedMeans[m]));
        coarseSquares.push_back(Dot(coarse.back(), coarse.back()));
        fullSquares.push_back(Dot(FixedMeans[m], FixedMeans[m]));
    }
    // Each code's list depends on the means alone, so the threads only share the work. Ties
    // go to the lower code.
    const auto nearestOf = [&](std::size_t a) {
        std::vector<std::pair<std::int64_t, std::size_t>> all;
        all.reserve(modelled.size());
        for (std::size_t b = 0; b < modelled.size(); ++b)
            if (b != a)
                all.emplace_back(
                    SquaredDistance(coarse[a], coarseSquares[a], coarse[b], coarseSquares[b]), b);
        const std::size_t candidates = std::min(CandidateCount, all.size());
        std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(candidates),
                          all.end());
        all.resize(candidates);
        for (auto& [distance, b] : all)
            distance = SquaredDistance(FixedMeans[modelled[a]], fullSquares[a],
                                       FixedMeans[modelled[b]], fullSquares[b]);
        const std::size_t keep = std::min(NearestCount, all.size());
        std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep), all.end());
        CodeModel& model = Models[modelled[a]];
        model.Nearest.clear();
        for (std::size_t i = 0; i < keep; ++i)
            model.Nearest.push_back(Models[modelled[all[i].second]].Code);
    };
    const std::size_t threads = std::max<std::size_t>(1, std::min(JobCount(jobs), modelled.size()));
    std::vector<std::jthread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::size_t a = t; a < modelled.size(); a += threads)
                nearestOf(a);
        });
}

} // namespace qins::dataset
