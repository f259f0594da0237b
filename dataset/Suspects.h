#pragma once

#include "dataset/CharacterFeatures.h"
#include "dataset/FileSearch.h"
#include "dataset/FileStatus.h"
#include "dataset/LintRules.h"
#include "dataset/OrderedRun.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qins::dataset {

// Where one character is.
struct SampleRef {
    std::string Path;
    std::int64_t PagePosition = 0; // 1-based position of the page in its file
    std::int32_t PageNumber = 0;   // the page number the record stores
    std::int32_t Line = 0;         // 0-based, as CharacterFeatures
    std::int32_t Char = 0;
};

// What a set of files says about each code: built by the first pass, read by the second. Memory
// grows with the number of codes seen, never with the characters. Codes are their two bytes, so
// codes that do not decode are kept apart by their bytes like any other.
struct CodeModel {
    std::uint16_t Code = 0;
    std::int64_t Samples = 0; // characters with ink of this code
    float MedianStrokes = 0;
    float StrokeSpread = 0; // a robust standard deviation (from the quartiles)
    float MedianSize = 0;   // of RelativeSize
    float SizeSpread = 0;   // of the logarithm of RelativeSize
    // The mean of the samples' shapes, each scaled to length 1 (ShapeDistance's terms).
    std::array<float, ShapeSize> MeanShape{};
    float MeanLength = 0; // of MeanShape: below 1 as far as the samples differ
    // The root mean square distance of the samples' shapes from MeanShape.
    float ShapeSpread = 0;
    // The codes whose mean shapes are nearest, nearest first (only codes with a model).
    std::vector<std::uint16_t> Nearest;
};

class CodeModels {
public:
    // After Models are filled, before anything is asked: finds each modelled code's nearest
    // codes, on jobs threads (as RunOptions::Jobs), the same for any number.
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
    // Of the nearest codes of the shape's code, the one whose mean is nearest the shape, with
    // its distance, when that is below ownDistance; none otherwise.
    std::optional<std::pair<std::uint16_t, float>> NearerCode(const SampleShape& shape,
                                                              float ownDistance) const;

    std::int64_t MinSamples = 5;
    std::int64_t Characters = 0; // every character seen, with ink or not
    // Every code seen with ink, in code order; those with fewer than MinSamples samples have
    // counts but are not found by Find.
    std::vector<CodeModel> Models;

private:
    std::optional<float> Distance(const CodeModel& model, const SampleShape& shape) const;
    bool Modelled(const CodeModel& model) const;

    // MeanShape in fixed point (1 is 32767), by model, for quick distances.
    std::vector<std::array<std::int16_t, ShapeSize>> FixedMeans;
    // Into Models by code, -1 for codes without a model (as MinSamples was at Prepare).
    std::vector<std::int32_t> ModelledIndex;
};

// Outcome of reading one file in a pass, for the caller to report.
struct FileReport {
    FileStatus Status = FileStatus::Sound;
    std::string Error; // why it cannot be opened
    struct Damage {
        std::int64_t PagePosition;
        std::string Detail; // as DescribePageDamage
    };
    std::vector<Damage> Damaged;
};

struct SuspectOptions {
    std::size_t Top = 100;       // the most suspect kept; 0 keeps every suspect
    std::int64_t MinSamples = 5; // codes with fewer samples are judged by the lint rules alone
    RunOptions Run;
    // Set by another thread to stop a scan: the files left are skipped, and the result holds
    // what was found so far.
    const std::atomic<bool>* Cancel = nullptr;
    // Called on the calling thread, in path order, for every file of the second pass.
    std::function<void(const FoundFile&, const FileReport&)> OnFile;
};

// Pass one: reads every file and builds the model of each code (Top and OnFile unused).
CodeModels BuildCodeModels(const std::vector<FoundFile>& files, const SuspectOptions& options);

struct SuspectScore {
    double Score = 0;                       // 0: nothing suspect; higher is more suspect
    std::vector<std::string> Reasons;       // in words, most telling first
    std::optional<std::uint16_t> LooksLike; // a code whose mean shape is nearer than its own
};

// How suspect one character is against its own code's model and its code's nearest codes, with
// the lint findings about it. A code without a model is judged by the findings alone.
SuspectScore ScoreCharacter(const CodeModels& models, const CharacterFeatures& character,
                            const std::vector<LintFinding>& ofThisChar);

struct Suspect {
    SampleRef Where;
    std::uint16_t Code = 0;
    SuspectScore Score;
};

struct SuspectRun {
    std::vector<Suspect> Suspects; // most suspect first; ties in path order
    std::int64_t Characters = 0;   // characters scored
    std::size_t Codes = 0;         // distinct codes seen
    std::size_t ModelledCodes = 0; // codes with at least MinSamples samples
    bool Cancelled = false;
    CodeModels Models; // of the first pass, for what is drawn of the suspects after
};

// Both passes: every character scored, the Top most suspect kept in a bounded heap. The same
// result for any number of workers.
SuspectRun FindSuspects(const std::vector<FoundFile>& files, const SuspectOptions& options);

} // namespace qins::dataset
