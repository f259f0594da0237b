#include "dataset/Suspects.h"

#include <algorithm>
#include <cmath>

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

// The nearest codes are sought first among means pooled over two by two cells, a quarter of the
// work; the nearest of those are then measured in full. The pooled distance is near the full
// one, so the nearest in full is nearly always among the first few pooled.
constexpr int CoarseGrid = ShapeGrid / 2;
constexpr std::size_t CoarseSize = CoarseGrid * CoarseGrid * ShapeDirections;
constexpr std::size_t CandidateCount = 16;
using FixedShape = std::array<std::int16_t, ShapeSize>;
using CoarseShape = std::array<std::int16_t, CoarseSize>;

// A sample's cells are summed (at most 4 x 255), a mean's averaged (at most 32767).
CoarseShape Pooled(const FixedShape& shape, int over) {
    CoarseShape pooled{};
    for (int row = 0; row < ShapeGrid; ++row)
        for (int column = 0; column < ShapeGrid; ++column)
            for (int d = 0; d < ShapeDirections; ++d) {
                std::int16_t& cell = pooled[static_cast<std::size_t>(
                    ((row / 2) * CoarseGrid + column / 2) * ShapeDirections + d)];
                cell = static_cast<std::int16_t>(
                    cell + shape[static_cast<std::size_t>(
                               (row * ShapeGrid + column) * ShapeDirections + d)] /
                               over);
            }
    return pooled;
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

std::optional<float> CodeModels::DistanceLeftOut(const SampleShape& shape) const {
    const CodeModel* model = Find(shape.Code);
    const std::optional<float> d = model ? Distance(*model, shape) : std::nullopt;
    if (!d || model->ShapeSamples < 2)
        return d;
    const auto n = static_cast<double>(model->ShapeSamples);
    return static_cast<float>(*d * n / (n - 1));
}

std::optional<std::pair<std::uint16_t, float>>
CodeModels::NearestOtherCode(const SampleShape& shape) const {
    // Ranked by |mean|^2 - 2 mean . sample / |sample|, the squared distance less the sample's
    // own 1; in whole numbers of the pooled cells, the same on every machine.
    const CoarseShape pooled = Pooled(shape.Cells, 1);
    const double pooledLength = std::sqrt(static_cast<double>(Dot(pooled, pooled)));
    if (pooledLength <= 0)
        return std::nullopt;
    std::vector<std::pair<double, std::size_t>> candidates;
    candidates.reserve(CandidateCount + 1);
    const auto worst = [](const auto& a, const auto& b) { return a < b; };
    for (std::size_t k = 0; k < CoarseMeans.size(); ++k) {
        if (Models[CoarseModel[k]].Code == shape.Code)
            continue;
        const double rank = static_cast<double>(CoarseSquares[k]) -
                            2 * FixedOne * Dot(pooled, CoarseMeans[k]) / pooledLength;
        if (candidates.size() == CandidateCount && !(rank < candidates.front().first))
            continue;
        candidates.emplace_back(rank, k);
        std::push_heap(candidates.begin(), candidates.end(), worst);
        if (candidates.size() > CandidateCount) {
            std::pop_heap(candidates.begin(), candidates.end(), worst);
            candidates.pop_back();
        }
    }
    std::optional<std::pair<std::uint16_t, float>> nearest;
    for (const auto& [rank, k] : candidates) {
        const CodeModel& other = Models[CoarseModel[k]];
        const std::optional<float> d = Distance(other, shape);
        if (d && (!nearest || *d < nearest->second ||
                  (*d == nearest->second && other.Code < nearest->first)))
            nearest = {{other.Code, *d}};
    }
    return nearest;
}

void CodeModels::Prepare(int /*jobs*/) {
    FixedMeans.assign(Models.size(), {});
    ModelledIndex.assign(std::size_t{1} << 16, -1);
    CoarseMeans.clear();
    CoarseSquares.clear();
    CoarseModel.clear();
    for (std::size_t m = 0; m < Models.size(); ++m) {
        for (std::size_t i = 0; i < ShapeSize; ++i)
            FixedMeans[m][i] =
                static_cast<std::int16_t>(std::lround(Models[m].MeanShape[i] * FixedOne));
        if (!Modelled(Models[m]))
            continue;
        ModelledIndex[Models[m].Code] = static_cast<std::int32_t>(m);
        if (Models[m].MeanLength <= 0)
            continue;
        CoarseMeans.push_back(Pooled(FixedMeans[m], 4));
        CoarseSquares.push_back(Dot(CoarseMeans.back(), CoarseMeans.back()));
        CoarseModel.push_back(m);
    }
}

} // namespace qins::dataset
