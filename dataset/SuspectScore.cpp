#include "dataset/CodeLabel.h"
#include "dataset/Suspects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qins::dataset {
namespace {

// What a structural finding adds: as much as a shape well outside its code's.
constexpr double FindingWeight = 3;
// Below these, a sample is as its code's others are.
constexpr double UsualShapeDeviations = 2;
constexpr double UsualCountDeviations = 3;
// The least spreads taken, so that a code whose samples are all alike does not call every
// small difference unusual.
constexpr float LeastShapeSpread = 0.02f;
constexpr float LeastStrokeSpread = 0.5f;
constexpr float LeastSizeSpread = 0.1f;
// Nearer another code's mean than its own: the strongest sign of a wrong label.
constexpr double LooksLikeWeight = 2;
constexpr double MostFromCounts = 3;

std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

struct Reason {
    double Weight;
    std::string Text;
};

void JudgeShape(const CodeModels& models, const CodeModel& model, const CharacterFeatures& c,
                std::vector<Reason>& reasons, SuspectScore& score) {
    const std::optional<CodeModels::SampleShape> shape = models.ShapeOf(c);
    const std::optional<float> own = shape ? models.DistanceFromMean(*shape) : std::nullopt;
    if (!own)
        return;
    const double spread = std::max(model.ShapeSpread, LeastShapeSpread);
    const double deviations = *own / spread;
    if (deviations > UsualShapeDeviations)
        reasons.push_back({deviations - UsualShapeDeviations,
                           "shape " + Fixed(deviations, 1) +
                               " times as far from its code's mean as its samples are"});
    // A sample nearer its own mean than its code's samples are on the whole is taken as what
    // it says it is: another mean nearer still is a likeness of the two codes, not of it.
    if (deviations <= 1)
        return;
    if (const auto nearer = models.NearerCode(*shape, *own)) {
        score.LooksLike = nearer->first;
        reasons.push_back({LooksLikeWeight + (*own - nearer->second) / spread,
                           "looks like " + CodeLabel(*score.LooksLike) + " (" +
                               CodeHexOf(*score.LooksLike) + ")"});
    }
}

void JudgeCounts(const CodeModel& model, const CharacterFeatures& c, std::vector<Reason>& reasons) {
    const double strokeDifference = std::abs(static_cast<double>(c.Strokes) - model.MedianStrokes);
    const double strokeDeviations =
        strokeDifference / std::max(model.StrokeSpread, LeastStrokeSpread);
    if (strokeDifference >= 1 && strokeDeviations > UsualCountDeviations)
        reasons.push_back({std::min(MostFromCounts, (strokeDeviations - UsualCountDeviations) / 2),
                           std::to_string(c.Strokes) + " strokes where its code has " +
                               Fixed(model.MedianStrokes, 0)});
    if (c.RelativeSize <= 0 || model.MedianSize <= 0)
        return;
    const double ratio = c.RelativeSize / model.MedianSize;
    const double sizeDeviations =
        std::abs(std::log(ratio)) / std::max(model.SizeSpread, LeastSizeSpread);
    if (sizeDeviations > UsualCountDeviations)
        reasons.push_back({std::min(MostFromCounts, (sizeDeviations - UsualCountDeviations) / 2),
                           Fixed(ratio, 2) + " times its code's usual size"});
}

} // namespace

SuspectScore ScoreCharacter(const CodeModels& models, const CharacterFeatures& character,
                            const std::vector<LintFinding>& ofThisChar) {
    SuspectScore score;
    std::vector<Reason> reasons;
    for (const LintFinding& finding : ofThisChar)
        reasons.push_back({FindingWeight, std::string(finding.Rule) + ": " + finding.Detail});
    // A code with too few samples has no model: its samples are never unusual.
    if (const CodeModel* model = models.Find(character.Code); model && character.HasInk()) {
        JudgeShape(models, *model, character, reasons, score);
        JudgeCounts(*model, character, reasons);
    }
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const Reason& a, const Reason& b) { return a.Weight > b.Weight; });
    for (Reason& reason : reasons) {
        score.Score += reason.Weight;
        score.Reasons.push_back(std::move(reason.Text));
    }
    return score;
}

} // namespace qins::dataset
