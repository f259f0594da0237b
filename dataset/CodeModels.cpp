#include "dataset/Suspects.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace qins::dataset {
namespace {

// How many nearest codes each code keeps: the others a mislabelled sample is likely to be.
constexpr std::size_t NearestCount = 8;

std::int32_t FixedDot(const ShapeDescriptor& shape,
                      const std::array<std::int16_t, ShapeSize>& mean) {
    std::int32_t dot = 0;
    for (std::size_t i = 0; i < ShapeSize; ++i)
        dot += static_cast<std::int32_t>(shape.Cells[i]) * mean[i];
    return dot;
}

float FloatDot(const std::array<float, ShapeSize>& a, const std::array<float, ShapeSize>& b) {
    // Partial sums in a row of lanes, so that the compiler may add them side by side.
    std::array<float, 16> lanes{};
    for (std::size_t i = 0; i < ShapeSize; i += lanes.size())
        for (std::size_t j = 0; j < lanes.size(); ++j)
            lanes[j] += a[i + j] * b[i + j];
    float sum = 0;
    for (const float lane : lanes)
        sum += lane;
    return sum;
}

} // namespace

bool CodeModels::Modelled(const CodeModel& model) const {
    // One sample is its own mean: a code needs two at least before one of them can stand out.
    return model.Samples >= std::max<std::int64_t>(MinSamples, 2);
}

const CodeModel* CodeModels::Find(std::uint16_t code) const {
    const auto found = std::lower_bound(
        Models.begin(), Models.end(), code,
        [](const CodeModel& model, std::uint16_t wanted) { return model.Code < wanted; });
    return found != Models.end() && found->Code == code && Modelled(*found) ? &*found : nullptr;
}

std::optional<float> CodeModels::Distance(const CodeModel& model,
                                          const CharacterFeatures& c) const {
    if (FixedMeans.size() != Models.size() || model.MeanLength <= 0)
        return std::nullopt;
    std::uint32_t squares = 0;
    for (const std::uint8_t v : c.Shape.Cells)
        squares += static_cast<std::uint32_t>(v) * v;
    // Dots alone have no direction, so no shape to compare.
    if (squares == 0)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(&model - Models.data());
    const double dot = FixedDot(c.Shape, FixedMeans[index]) / 32767.0 / std::sqrt(squares);
    const double length = model.MeanLength;
    return static_cast<float>(std::sqrt(std::max(0.0, 1 - 2 * dot + length * length)));
}

std::optional<float> CodeModels::DistanceFromMean(const CharacterFeatures& character) const {
    return DistanceFrom(character.Code, character);
}

std::optional<float> CodeModels::DistanceFrom(std::uint16_t code,
                                              const CharacterFeatures& character) const {
    const CodeModel* model = Find(code);
    return model ? Distance(*model, character) : std::nullopt;
}

void CodeModels::Prepare(int jobs) {
    FixedMeans.assign(Models.size(), {});
    std::vector<std::size_t> modelled;
    for (std::size_t m = 0; m < Models.size(); ++m) {
        for (std::size_t i = 0; i < ShapeSize; ++i)
            FixedMeans[m][i] =
                static_cast<std::int16_t>(std::lround(Models[m].MeanShape[i] * 32767));
        if (Modelled(Models[m]))
            modelled.push_back(m);
    }
    // Each code's list depends on the means alone, so the threads only share the work.
    const auto nearestOf = [&](std::size_t a) {
        CodeModel& model = Models[modelled[a]];
        std::vector<std::pair<float, std::uint16_t>> all;
        all.reserve(modelled.size());
        const float own = model.MeanLength * model.MeanLength;
        for (const std::size_t b : modelled) {
            if (b == modelled[a])
                continue;
            const CodeModel& other = Models[b];
            const float d = own + other.MeanLength * other.MeanLength -
                            2 * FloatDot(model.MeanShape, other.MeanShape);
            all.emplace_back(d, other.Code);
        }
        const std::size_t keep = std::min(NearestCount, all.size());
        std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep), all.end());
        model.Nearest.clear();
        for (std::size_t i = 0; i < keep; ++i)
            model.Nearest.push_back(all[i].second);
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
