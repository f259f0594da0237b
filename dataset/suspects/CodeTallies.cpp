#include "dataset/suspects/CodeTallies.h"

#include "dataset/engine/ParallelFor.h"
#include "dataset/suspects/CodeStyles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qins::dataset {
namespace {

constexpr std::size_t StrokeBins = 64; // stroke counts from 63 up share the last bin
// Sizes by their base-2 logarithm in sixteenths, from a sixteenth of the page's median to
// sixteen times it.
constexpr int SizeStepsPerOctave = 16;
constexpr int SizeOctaves = 4;
constexpr std::size_t SizeBins = 2 * SizeOctaves * SizeStepsPerOctave;
// The shape sums hold at most this many samples, so that they never overflow; the mean of
// sixteen million samples is as good as that of more.
constexpr std::int64_t MaxShapeSamples = std::int64_t{1} << 24;

std::size_t SizeBin(float relativeSize) {
    const double steps =
        (std::log2(std::max(relativeSize, 1e-6f)) + SizeOctaves) * SizeStepsPerOctave;
    return static_cast<std::size_t>(
        std::clamp(std::floor(steps), 0.0, static_cast<double>(SizeBins - 1)));
}

// The bin at the nearest rank of a fraction of the samples.
template <std::size_t N>
std::size_t BinAt(const std::array<std::uint32_t, N>& counts, std::int64_t total, double fraction) {
    const auto rank = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::ceil(fraction * static_cast<double>(total))));
    std::int64_t seen = 0;
    for (std::size_t b = 0; b < N; ++b) {
        seen += counts[b];
        if (seen >= rank)
            return b;
    }
    return N - 1;
}

// The metric is learned from about this many sampled shapes in all (eight for each of the
// descriptor's dimensions), at least two and at most the whole sample of each code.
constexpr std::size_t MetricSamples = 8 * ShapeSize;
constexpr std::size_t LeastMetricSamplesOfACode = 2;

// A standard deviation from the quartiles, which a few wild samples do not move.
constexpr double QuartilesPerDeviation = 1.349;

} // namespace

struct CodeTallies::Tally {
    std::mutex Mutex;
    std::uint16_t Code = 0;
    std::int64_t Samples = 0;
    std::int64_t ShapeSamples = 0;
    std::array<std::uint32_t, ShapeSize> ShapeSums{};
    std::uint64_t SquareSum = 0;
    std::array<std::uint32_t, StrokeBins> Strokes{};
    std::array<std::uint32_t, SizeBins> Sizes{};
    StyleSketch Sketch; // for the code's ways of writing it
};

CodeTallies::CodeTallies() = default;
CodeTallies::~CodeTallies() = default;

CodeTallies::Tally& CodeTallies::TallyOf(std::uint16_t code) {
    std::atomic<Tally*>& slot = ByCode[code];
    if (Tally* tally = slot.load(std::memory_order_acquire))
        return *tally;
    const std::lock_guard lock(Creating);
    if (Tally* tally = slot.load(std::memory_order_relaxed))
        return *tally;
    Tally* tally = Owned.emplace_back(std::make_unique<Tally>()).get();
    tally->Code = code;
    slot.store(tally, std::memory_order_release);
    return *tally;
}

void CodeTallies::Add(const CharacterFeatures& character) {
    // Widened into an array of its own before the lock: the sums, written through, cannot be
    // the descriptor's bytes, so the compiler adds them eight at a time.
    std::array<std::uint32_t, ShapeSize> cells;
    std::uint64_t squares = 0;
    for (std::size_t i = 0; i < ShapeSize; ++i) {
        cells[i] = character.Shape.Cells[i];
        squares += cells[i] * cells[i];
    }
    const std::uint64_t hash = squares == 0 ? 0 : ShapeHash(character.Shape.Cells);
    Tally& tally = TallyOf(character.Code);
    const std::lock_guard lock(tally.Mutex);
    ++tally.Samples;
    ++tally.Strokes[std::min<std::size_t>(static_cast<std::size_t>(character.Strokes),
                                          StrokeBins - 1)];
    ++tally.Sizes[SizeBin(character.RelativeSize)];
    if (squares == 0 || tally.ShapeSamples == MaxShapeSamples)
        return;
    ++tally.ShapeSamples;
    tally.SquareSum += squares;
    tally.Sketch.Offer(hash, character.Shape.Cells);
    for (std::size_t i = 0; i < ShapeSize; ++i)
        tally.ShapeSums[i] += cells[i];
}

std::vector<CodeModel> CodeTallies::Models(int jobs) const {
    std::vector<CodeModel> models;
    std::vector<const Tally*> ofModel;
    for (std::size_t code = 0; code < ByCode.size(); ++code) {
        const Tally* tally = ByCode[code].load(std::memory_order_acquire);
        if (!tally)
            continue;
        CodeModel& model = models.emplace_back();
        ofModel.push_back(tally);
        model.Code = tally->Code;
        model.Samples = tally->Samples;
        const auto strokeAt = [&](double f) {
            return static_cast<double>(BinAt(tally->Strokes, tally->Samples, f));
        };
        model.MedianStrokes = static_cast<float>(strokeAt(0.5));
        model.StrokeSpread =
            static_cast<float>((strokeAt(0.75) - strokeAt(0.25)) / QuartilesPerDeviation);
        model.StrokeAgreement = static_cast<float>(
            static_cast<double>(tally->Strokes[static_cast<std::size_t>(model.MedianStrokes)]) /
            static_cast<double>(tally->Samples));
        // A size bin stands for its middle.
        const auto logSizeAt = [&](double f) {
            return (static_cast<double>(BinAt(tally->Sizes, tally->Samples, f)) + 0.5) /
                       SizeStepsPerOctave -
                   SizeOctaves;
        };
        model.MedianSize = static_cast<float>(std::exp2(logSizeAt(0.5)));
        model.SizeSpread = static_cast<float>((logSizeAt(0.75) - logSizeAt(0.25)) *
                                              std::numbers::ln2 / QuartilesPerDeviation);
        model.ShapeSamples = tally->ShapeSamples;
        if (tally->ShapeSamples == 0)
            continue;
        // The samples have length ShapeLength as descriptors: their sum over that and their
        // number is the mean of the shapes scaled to 1, and their squares give the spread.
        const double scale = 1.0 / (static_cast<double>(tally->ShapeSamples) * ShapeLength);
        double lengthSquared = 0;
        for (std::size_t i = 0; i < ShapeSize; ++i) {
            const double mean = tally->ShapeSums[i] * scale;
            model.MeanShape[i] = static_cast<float>(mean);
            lengthSquared += mean * mean;
        }
        model.MeanLength = static_cast<float>(std::sqrt(lengthSquared));
        const double meanSquare =
            static_cast<double>(tally->SquareSum) /
            (static_cast<double>(tally->ShapeSamples) * ShapeLength * ShapeLength);
        model.ShapeSpread =
            static_cast<float>(std::sqrt(std::max(0.0, meanSquare - lengthSquared)));
    }
    // The ways of each code on its own, so the threads only share the work.
    ParallelFor(jobs, models.size(), [&](std::size_t m) {
        if (models[m].ShapeSamples > 0)
            models[m].Styles = StylesOf(ofModel[m]->Sketch.Entries());
    });
    return models;
}

ShapeMetric CodeTallies::Metric(const std::vector<CodeModel>& models,
                                std::int64_t minSamples) const {
    std::vector<const CodeModel*> modelled;
    for (const CodeModel& model : models)
        if (model.Samples >= minSamples && model.ShapeSamples > 0 && model.MeanLength > 0)
            modelled.push_back(&model);
    if (modelled.empty())
        return {};
    const std::size_t ofEach =
        std::clamp(MetricSamples / modelled.size(), LeastMetricSamplesOfACode, StyleSketch::Size);
    WithinCodeScatter scatter;
    double freedom = 0;
    for (const CodeModel* model : modelled) {
        std::vector<StyleSketch::Entry> sample =
            ByCode[model->Code].load(std::memory_order_acquire)->Sketch.Entries();
        std::sort(sample.begin(), sample.end(),
                  [](const StyleSketch::Entry& a, const StyleSketch::Entry& b) {
                      return a.Hash < b.Hash || (a.Hash == b.Hash && a.Packed < b.Packed);
                  });
        sample.resize(std::min(sample.size(), ofEach));
        for (const StyleSketch::Entry& entry : sample) {
            std::array<float, ShapeSize> shape = UnitShape(entry.Cells());
            // Less the mean of the way it is nearest, or of its code.
            const std::array<float, ShapeSize>* mean = &model->MeanShape;
            double nearest = 0;
            for (std::size_t w = 0; w < model->Styles.size(); ++w) {
                double squares = 0;
                for (std::size_t i = 0; i < ShapeSize; ++i) {
                    const double d = shape[i] - model->Styles[w].Mean[i];
                    squares += d * d;
                }
                if (w == 0 || squares < nearest) {
                    nearest = squares;
                    mean = &model->Styles[w].Mean;
                }
            }
            for (std::size_t i = 0; i < ShapeSize; ++i)
                shape[i] -= (*mean)[i];
            scatter.Add(shape);
        }
        // Each mean is of the code's samples (or a way's), which the deviations from it fall
        // short of their variance by one in that many.
        const double ways = static_cast<double>(std::max<std::size_t>(1, model->Styles.size()));
        freedom += static_cast<double>(sample.size()) *
                   (1 - ways / static_cast<double>(model->ShapeSamples));
    }
    return scatter.Metric(freedom);
}

void CodeTallies::Model(CodeModels& models, int jobs) const {
    models.Models = Models(jobs);
    models.Metric = Metric(models.Models, std::max<std::int64_t>(models.MinSamples, 2));
    models.Prepare(jobs);
}

} // namespace qins::dataset
