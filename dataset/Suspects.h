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
#include <string_view>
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
    std::vector<std::array<std::int16_t, ShapeSize / 16>> CoarseMeans;
    std::vector<double> CoarseSquares;
    std::vector<std::array<std::int16_t, ShapeSize / 4>> FineMeans;
    std::vector<double> FineSquares;
    // Of each model, its first prototype and their number.
    std::vector<std::pair<std::size_t, std::size_t>> PrototypesOf;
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

// Below this score a character is no suspect: about as unusual as its code's samples get.
inline constexpr double DefaultMinScore = 2;

struct SuspectOptions {
    std::size_t Top = 100;             // the most suspect kept; 0 keeps every suspect
    double MinScore = DefaultMinScore; // characters scoring less are no suspects
    std::int64_t MinSamples = 5; // codes with fewer samples are judged by the lint rules alone
    RunOptions Run;
    // Set by another thread to stop a scan: the files left are skipped, and the result holds
    // what was found so far.
    const std::atomic<bool>* Cancel = nullptr;
    // Called on the calling thread, in path order, for every file of the second pass.
    std::function<void(const FoundFile&, const FileReport&)> OnFile;
};

// Pass one: reads every file and builds the model of each code, with its styles (Top and OnFile
// unused).
CodeModels BuildCodeModels(const std::vector<FoundFile>& files, const SuspectOptions& options);

// What would mend a suspect, in the terms of a review decision about the suspect's character
// (docs/formats.md): its action and that action's fields.
struct SuspectFix {
    enum class Kind { None, Relabel, MoveStrokes, Split, Merge };
    Kind Action = Kind::None;
    std::uint16_t Old = 0;             // relabel: the code now, and the code it should be
    std::uint16_t New = 0;             // relabel; split: the new character's code
    std::vector<std::int32_t> Strokes; // move-strokes, split: stroke indices of the page
    std::int32_t To = -1;              // move-strokes: the character of the line given them
};

// The review file's name of the action ("relabel", "move-strokes", "split", "merge"); empty
// for none.
std::string_view FixActionName(SuspectFix::Kind kind);
// The fix in words, for a person: "relabel to 广 (b9e3)", "give stroke 981 to char 12".
std::string DescribeFix(const SuspectFix& fix);

struct SuspectScore {
    double Score = 0;                       // 0: nothing suspect; higher is more suspect
    std::vector<std::string> Reasons;       // in words, most telling first
    std::optional<std::uint16_t> LooksLike; // the nearest other code, when nearer than its own
    SuspectFix Fix;                         // of the most telling reason that has one
};

// A better cut between two neighbours of a line: the strokes moved from one to the other (in
// the order listed, across the boundary), and how much better both then fit their codes (the
// fall of the sum of their distances from their codes' means, each in its code's spreads).
struct CutMove {
    std::int32_t Line = 0;
    std::int32_t Giver = 0; // the characters' places in their line
    std::int32_t Taker = 0;
    std::vector<std::int32_t> Strokes;
    double Gain = 0;
    bool Merge = false; // the taker is merged into the giver, the next character into this one
    // The giver (its own taker) is two characters under one label: Strokes, its last, are a
    // character of NewCode.
    bool Split = false;
    std::uint16_t NewCode = 0;
};

// How suspect one character is against its own code's model and every other code's, with the
// lint findings about it. A code without a model is judged by the findings alone. With a cut
// move about the character, the move explains its shape and stroke count: the giver is judged
// by the move (its fix), the taker by its findings alone.
SuspectScore ScoreCharacter(const CodeModels& models, const CharacterFeatures& character,
                            const std::vector<LintFinding>& ofThisChar,
                            const CutMove* cut = nullptr);

// Every pair of neighbours of the page's lines whose cut fits better moved by one or two strokes
// either way, or taken away (the two merged), the best move of each, and every character with
// about twice its code's strokes or size that fits better as two (split), for the characters of
// the page (FeaturesOfPage). Tried only where either character fits its code badly or has a stroke
// count its code's samples do not; a character of a code without a model is never moved.
std::vector<CutMove> BetterCuts(const CodeModels& models, const PageStore& store,
                                const std::vector<CharacterFeatures>& chars);

// What a suspect is about: one character's label or cut; a line whose labels are shifted along
// it; a page whose labels are another page's (their transcripts exchanged); ink far from every
// code, no character of the code set.
enum class SuspectKind { Character, ShiftedLine, SwappedPage, Outlier };

struct Suspect {
    SampleRef Where; // a line or a page: its first character
    std::uint16_t Code = 0;
    SuspectScore Score; // a shifted line, a swapped page, an outlier: Score.Fix is none
    SuspectKind Kind = SuspectKind::Character;
    // A shifted line: the review's shift-labels by this many places mends it.
    std::int32_t Shift = 0;
    // A swapped page: the page whose ink its labels fit (Line and Char 0).
    SampleRef OtherPage;
};

struct SuspectRun {
    std::vector<Suspect> Suspects; // most suspect first; ties in path order
    std::int64_t Characters = 0;   // characters scored
    std::size_t Codes = 0;         // distinct codes seen
    std::size_t ModelledCodes = 0; // codes with at least MinSamples samples
    // Every suspect at MinScore or more, kept or not, by its fix: the estimate of the wrong
    // labels (relabel) and the wrong cuts (move-strokes, split, merge) in the files.
    std::int64_t OverThreshold = 0;
    std::int64_t WrongLabels = 0;
    std::int64_t WrongCuts = 0;
    std::int64_t Outliers = 0; // characters far from every code (flag)
    bool Cancelled = false;
    CodeModels Models; // of the first pass, for what is drawn of the suspects after
};

// Both passes: every character scored, the Top most suspect kept in a bounded heap. The same
// result for any number of workers.
SuspectRun FindSuspects(const std::vector<FoundFile>& files, const SuspectOptions& options);

} // namespace qins::dataset
