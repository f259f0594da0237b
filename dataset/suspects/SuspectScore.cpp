#include "dataset/suspects/SuspectScore.h"

#include "dataset/codes/CodeLabel.h"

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
// The main sign of a wrong label: the sample's distance from its own code's mean (itself left
// out) over its distance from the nearest mean of any other code. Above RatioStart it adds
// RatioWeight times the excess; at 1 the other code is as near as its own.
constexpr double RatioStart = 0.8;
constexpr double RatioWeight = 10;
constexpr double MostRatio = 10;
constexpr double MostFromCounts = 3;
// What a better cut adds for each spread the two characters gain.
constexpr double CutWeight = 2;
// The stroke count and the size say something only where a code's samples agree on them: a code
// some write cursively has no one stroke count, and some codes come in any size.
constexpr float LeastStrokeAgreement = 0.75f;
constexpr float MostAgreedSizeSpread = 0.3f;

std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

struct Reason {
    double Weight;
    std::string Text;
    SuspectFix Fix;
};

SuspectFix Relabel(std::uint16_t from, std::uint16_t to) {
    SuspectFix fix;
    fix.Action = SuspectFix::Kind::Relabel;
    fix.Old = from;
    fix.New = to;
    return fix;
}

void JudgeShape(const CodeModels& models, const CharacterFeatures& c, std::vector<Reason>& reasons,
                SuspectScore& score) {
    const std::optional<CodeModels::SampleShape> shape = models.ShapeOf(c);
    const std::optional<CodeModels::OwnFit> own = shape ? models.FitOf(*shape) : std::nullopt;
    if (!own)
        return;
    const double spread = std::max(own->Spread, LeastShapeSpread);
    const double deviations = own->Distance / spread;
    // A sample nearer its own code's shape than its code's samples are on the whole is taken as
    // what it says it is, and no other code is looked for.
    if (deviations <= 1)
        return;
    // Only a code nearer than RatioStart of its own distance adds anything: the search reaches
    // no farther.
    const double left = own->LeftOut;
    const auto nearest =
        models.LookAlikeOf(*shape, static_cast<float>(left / RatioStart), static_cast<float>(left));
    const SuspectFix fix = nearest ? Relabel(c.Code, nearest->Code) : SuspectFix{};
    if (deviations > UsualShapeDeviations)
        reasons.push_back({deviations - UsualShapeDeviations,
                           "shape " + Fixed(deviations, 1) +
                               " times as far from its code's shape as its samples are",
                           fix});
    if (!nearest)
        return;
    // A sample on another code's mean is as wrong as one can be: the ratio stops at MostRatio.
    const double ratio =
        nearest->Own >= MostRatio * nearest->Other ? MostRatio : nearest->Own / nearest->Other;
    if (ratio <= RatioStart)
        return;
    score.LooksLike = nearest->Code;
    reasons.push_back({RatioWeight * (ratio - RatioStart),
                       "looks like " + CodeLabel(nearest->Code) + " (" + CodeHexOf(nearest->Code) +
                           "): " + Fixed(ratio, 2) + " times as near its mean as its own code's",
                       fix});
}

void JudgeCounts(const CodeModel& model, const CharacterFeatures& c, std::vector<Reason>& reasons) {
    const double strokeDifference = std::abs(static_cast<double>(c.Strokes) - model.MedianStrokes);
    const double strokeDeviations =
        strokeDifference / std::max(model.StrokeSpread, LeastStrokeSpread);
    if (model.StrokeAgreement >= LeastStrokeAgreement && strokeDifference >= 1 &&
        strokeDeviations > UsualCountDeviations)
        reasons.push_back({std::min(MostFromCounts, (strokeDeviations - UsualCountDeviations) / 2),
                           std::to_string(c.Strokes) + " strokes where its code has " +
                               Fixed(model.MedianStrokes, 0),
                           {}});
    if (c.RelativeSize <= 0 || model.MedianSize <= 0 || model.SizeSpread > MostAgreedSizeSpread)
        return;
    const double ratio = c.RelativeSize / model.MedianSize;
    const double sizeDeviations =
        std::abs(std::log(ratio)) / std::max(model.SizeSpread, LeastSizeSpread);
    if (sizeDeviations > UsualCountDeviations)
        reasons.push_back({std::min(MostFromCounts, (sizeDeviations - UsualCountDeviations) / 2),
                           Fixed(ratio, 2) + " times its code's usual size",
                           {}});
}

} // namespace

std::string_view FixActionName(SuspectFix::Kind kind) {
    switch (kind) {
    case SuspectFix::Kind::None:
        return "";
    case SuspectFix::Kind::Relabel:
        return "relabel";
    case SuspectFix::Kind::MoveStrokes:
        return "move-strokes";
    case SuspectFix::Kind::Split:
        return "split";
    case SuspectFix::Kind::Merge:
        return "merge";
    }
    return "";
}

std::string DescribeFix(const SuspectFix& fix) {
    const auto strokes = [&] {
        std::string text = fix.Strokes.size() == 1 ? "stroke " : "strokes ";
        for (std::size_t i = 0; i < fix.Strokes.size(); ++i)
            text += (i == 0 ? "" : ", ") + std::to_string(fix.Strokes[i]);
        return text;
    };
    switch (fix.Action) {
    case SuspectFix::Kind::None:
        return "";
    case SuspectFix::Kind::Relabel:
        return "relabel to " + CodeLabel(fix.New) + " (" + CodeHexOf(fix.New) + ")";
    case SuspectFix::Kind::MoveStrokes:
        return "give " + strokes() + " to char " + std::to_string(fix.To);
    case SuspectFix::Kind::Split:
        return "split " + strokes() + " off as " + CodeLabel(fix.New) + " (" + CodeHexOf(fix.New) +
               ")";
    case SuspectFix::Kind::Merge:
        return "merge with the next char";
    }
    return "";
}

SuspectScore ScoreCharacter(const CodeModels& models, const CharacterFeatures& character,
                            const std::vector<LintFinding>& ofThisChar, const CutMove* cut) {
    SuspectScore score;
    std::vector<Reason> reasons;
    for (const LintFinding& finding : ofThisChar)
        reasons.push_back({FindingWeight, std::string(finding.Rule) + ": " + finding.Detail, {}});
    if (cut && cut->Giver == character.Char) {
        SuspectFix fix;
        if (cut->Merge) {
            fix.Action = SuspectFix::Kind::Merge;
        } else if (cut->Split) {
            fix.Action = SuspectFix::Kind::Split;
            fix.Strokes = cut->Strokes;
            fix.New = cut->NewCode;
        } else {
            fix.Action = SuspectFix::Kind::MoveStrokes;
            fix.Strokes = cut->Strokes;
            fix.To = cut->Taker;
        }
        reasons.push_back({CutWeight * cut->Gain,
                           "its cut: " + DescribeFix(fix) +
                               (cut->Merge   ? " and the two fit its code "
                                : cut->Split ? " and the two fit their codes "
                                             : " and both fit their codes ") +
                               Fixed(cut->Gain, 1) + " spreads better",
                           fix});
    }
    // A code with too few samples has no model: its samples are never unusual.
    if (const CodeModel* model = models.Find(character.Code); model && character.HasInk() && !cut) {
        JudgeShape(models, character, reasons, score);
        JudgeCounts(*model, character, reasons);
    }
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const Reason& a, const Reason& b) { return a.Weight > b.Weight; });
    for (Reason& reason : reasons) {
        score.Score += reason.Weight;
        score.Reasons.push_back(std::move(reason.Text));
        if (score.Fix.Action == SuspectFix::Kind::None)
            score.Fix = std::move(reason.Fix);
    }
    return score;
}

} // namespace qins::dataset
