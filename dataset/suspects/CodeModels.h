#pragma once

#include "dataset/suspects/CharacterFeatures.h"
#include "dataset/suspects/ShapeMetric.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qins::dataset {

// What a set of files says about each code: built by the first pass, read by the second. Memory
// grows with the number of codes seen, never with the characters. Codes are their two bytes, so
// codes that do not decode are kept apart by their bytes like any other.
struct CodeModel {
    std::uint16_t Code = 0;
    std::int64_t Samples = 0;      // characters with ink of this code
    std::int64_t ShapeSamples = 0; // of those, the ones with a shape, in MeanShape
    float MedianStrokes = 0;
    float StrokeSpread = 0;    // a robust standard deviation (from the quartiles)
    float StrokeAgreement = 0; // the share of the samples with the median stroke count
    float MedianSize = 0;      // of RelativeSize
    float SizeSpread = 0;      // of the logarithm of RelativeSize
    // The mean of the samples' shapes, each scaled to length 1 (ShapeDistance's terms).
    std::array<float, ShapeSize> MeanShape{};
    float MeanLength = 0; // of MeanShape: below 1 as far as the samples differ
    // The root mean square distance of the samples' shapes from MeanShape.
    float ShapeSpread = 0;
    // The code's ways of writing it, when its samples fall in two or three (CodeTallies: a
    // clustering of a sample of them): each way's mean (scaled as MeanShape), the spread a
    // sample shows about it, and the samples it was made of (their number and ShapeHash, in
    // order, so that one of them is measured as if left out). Empty when MeanShape alone
    // stands for the code.
    struct Style {
        std::array<float, ShapeSize> Mean{};
        float MeanLength = 0;
        float Spread = 0;
        std::int64_t Samples = 0;
        std::vector<std::uint64_t> Members;
    };
    std::vector<Style> Styles;
};

class CodeModels {
public:
    // After Models are filled, before anything is asked: readies the means for the search of
    // every code (jobs as RunOptions::Jobs; the result is the same for any number).
    void Prepare(int jobs);

    // The model of a code with at least MinSamples samples (and 2) when Prepare ran; null
    // otherwise, and before Prepare.
    const CodeModel* Find(std::uint16_t code) const;
    // A character's shape made ready to be measured against the codes' means, once for all
    // the means it is measured against.
    struct SampleShape {
        std::uint16_t Code = 0;
        std::array<std::int16_t, ShapeSize> Cells; // every one written by ShapeOf
        double Length = 0;
    };
    // None when its code has no model, or it has no shape (no ink, or dots alone).
    std::optional<SampleShape> ShapeOf(const CharacterFeatures& character) const;

    // How far the character's shape is from its own code's mean shape, in ShapeDistance's
    // terms; none when its code has no model, or it or its code's samples have no shape (no
    // ink, or dots alone). The sample of a code nearest its mean is its most typical one.
    std::optional<float> DistanceFromMean(const CharacterFeatures& character) const;
    std::optional<float> DistanceFromMean(const SampleShape& shape) const;
    // How the shape fits its own code: its distance from the nearest of the code's shapes (its
    // styles when it has them, its mean otherwise; nearest in that shape's spreads), the same
    // as if the sample were left out of that shape's tally (the mean of the others is farther
    // from it by n / (n - 1)), and that shape's spread. None as DistanceFromMean.
    struct OwnFit {
        float Distance = 0;
        float LeftOut = 0;
        float Spread = 0;
    };
    std::optional<OwnFit> FitOf(const SampleShape& shape) const;
    // Of every modelled code but the shape's own, the one with a shape (a style, or the mean of a
    // code without styles) nearest the sample, with its distance, when that is below within; ties
    // go to the lower code. None otherwise.
    std::optional<std::pair<std::uint16_t, float>> NearestOtherCode(const SampleShape& shape,
                                                                    float within) const;
    // The other code the sample looks most like, of those with a shape within `within` (the
    // few nearest of them, when there is a Metric, judged in it), with the sample's distance from
    // its own code (leftOut, or in the Metric the same for its nearest shape there) and from
    // that code's nearest shape, for their ratio. None when no other code is within reach.
    struct LookAlike {
        std::uint16_t Code = 0;
        double Own = 0;
        double Other = 0;
    };
    std::optional<LookAlike> LookAlikeOf(const SampleShape& shape, float within,
                                         float leftOut) const;

    std::int64_t MinSamples = 5;
    std::int64_t Characters = 0; // every character seen, with ink or not
    // Every code seen with ink, in code order; those with fewer than MinSamples samples have
    // counts but are not found by Find.
    std::vector<CodeModel> Models;
    // The whitening of the shapes learned from the codes' samples (CodeTallies), read by
    // LookAlikeOf when set before Prepare; empty: plain distances.
    ShapeMetric Metric;

private:
    std::optional<float> Distance(const CodeModel& model, const SampleShape& shape) const;
    // The nearest few shapes of other codes within reach (their prototypes, nearest first).
    std::vector<std::pair<std::size_t, float>> NearestOthers(const SampleShape& shape, float within,
                                                             std::size_t most) const;
    bool Modelled(const CodeModel& model) const;

    // MeanShape in fixed point (1 is 32767), by model, for quick distances.
    std::vector<std::array<std::int16_t, ShapeSize>> FixedMeans;
    // The shapes searched, each modelled code's styles (or its mean) in code order: in fixed
    // point, pooled over 4 x 4 and 2 x 2 cells (with their squared lengths) for the first
    // looks of the search, each view apart so that the first, read for every shape, lies close
    // together; and the distance of each from the nearest shape of another code.
    struct Prototype {
        std::size_t Model = 0;
        std::int32_t Style = -1; // into the model's Styles; -1 for its mean
        std::array<std::int16_t, ShapeSize> Fixed;
        double Length = 0;
        float Spread = 0;
        std::int64_t Samples = 0;
        float NearestOther = 0;
    };
    std::vector<Prototype> Prototypes;
    // Each prototype's coordinates in Metric (its Dimensions() each, in prototype order).
    std::vector<float> Projected;
    std::vector<std::array<std::int16_t, ShapeSize / 16>> CoarseMeans;
    std::vector<double> CoarseSquares;
    std::vector<std::array<std::int16_t, ShapeSize / 4>> FineMeans;
    std::vector<double> FineSquares;
    // Of each model, its first prototype and their number.
    std::vector<std::pair<std::size_t, std::size_t>> PrototypesOf;
    // Into Models by code, -1 for codes without a model (as MinSamples was at Prepare).
    std::vector<std::int32_t> ModelledIndex;
};

} // namespace qins::dataset
