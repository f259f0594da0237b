#include "dataset/suspects/SuspectCuts.h"

#include <algorithm>
#include <cmath>

namespace qins::dataset {
namespace {

// A character fits its code badly from here (in its code's spreads) and its cut is tried.
constexpr double BadFitDeviations = 2;
// The least spread taken, as the score takes it.
constexpr float LeastShapeSpread = 0.02f;
// A stroke count off its code's is a sign only where most samples agree on one.
constexpr float LeastStrokeAgreement = 0.75f;
// After a move, both must fit as their codes' samples do: a move that only makes two wrong
// labels a little less wrong is no cut.
constexpr double FitsDeviations = 2.5;
// Two characters merged must fit as well as most of their code's samples do: two neighbours
// that fit badly are more often two wrong labels than one character cut in two.
constexpr double MergedFitsDeviations = 1.5;
// A cut gaining less than this (in spreads) is as likely the two characters' own variation.
constexpr double LeastGain = 1;
// A move of more strokes than this across a boundary is not tried.
constexpr std::size_t MostStrokesMoved = 2;
// Two characters under one label have about twice their code's strokes, or a box about twice
// as wide or tall (its diagonal 1.58 times one's, for two squares side by side): from half
// again as many or as large, a split is tried.
constexpr double TwiceFrom = 1.5;

// How far a character is from its own code's mean in its code's spreads; none when its code
// has no model or it has no shape. A character as the file has it is in its code's tally and
// is measured left out; a cut tried is not in it.
std::optional<double> Misfit(const CodeModels& models, const CharacterFeatures& c, bool inTally) {
    const std::optional<CodeModels::SampleShape> shape = models.ShapeOf(c);
    const std::optional<CodeModels::OwnFit> fit = shape ? models.FitOf(*shape) : std::nullopt;
    if (!fit)
        return std::nullopt;
    return (inTally ? fit->LeftOut : fit->Distance) / std::max(fit->Spread, LeastShapeSpread);
}

bool StrokeCountOff(const CodeModels& models, const CharacterFeatures& c) {
    const CodeModel* model = models.Find(c.Code);
    return model && model->StrokeAgreement >= LeastStrokeAgreement &&
           std::abs(static_cast<double>(c.Strokes) - model->MedianStrokes) >= 1;
}

// The best move across the boundary of neighbours a and b, when one makes both fit better, or
// their merge, when the two fit the first's code as one.
std::optional<CutMove> BestMove(const CodeModels& models, const PageStore& store,
                                const CharacterFeatures& a, const CharacterFeatures& b) {
    const std::optional<double> before[2] = {Misfit(models, a, true), Misfit(models, b, true)};
    if (!before[0] || !before[1])
        return std::nullopt;
    if (*before[0] <= BadFitDeviations && *before[1] <= BadFitDeviations &&
        !StrokeCountOff(models, a) && !StrokeCountOff(models, b))
        return std::nullopt;
    std::optional<CutMove> best;
    const std::vector<std::int32_t>& first = a.StrokeList;
    const std::vector<std::int32_t>& second = b.StrokeList;
    for (std::size_t k = 1; k <= MostStrokesMoved; ++k)
        for (const bool forward : {true, false}) {
            // The giver keeps a stroke at least.
            if ((forward ? first.size() : second.size()) <= k)
                continue;
            std::vector<std::int32_t> left, right;
            if (forward) {
                left.assign(first.begin(), first.end() - static_cast<std::ptrdiff_t>(k));
                right.assign(first.end() - static_cast<std::ptrdiff_t>(k), first.end());
                right.insert(right.end(), second.begin(), second.end());
            } else {
                left = first;
                left.insert(left.end(), second.begin(),
                            second.begin() + static_cast<std::ptrdiff_t>(k));
                right.assign(second.begin() + static_cast<std::ptrdiff_t>(k), second.end());
            }
            const std::vector<std::int32_t> moved =
                forward ? std::vector<std::int32_t>(first.end() - static_cast<std::ptrdiff_t>(k),
                                                    first.end())
                        : std::vector<std::int32_t>(
                              second.begin(), second.begin() + static_cast<std::ptrdiff_t>(k));
            // The giver's side first: when it fits no better, the other need not be drawn.
            const auto fitsBetter = [&](const std::optional<double>& after, double was) {
                return after && *after < was && *after <= FitsDeviations;
            };
            const std::optional<double> leftAfter =
                Misfit(models, FeaturesOfStrokes(store, a.Code, std::move(left)), false);
            if (!fitsBetter(leftAfter, *before[0]))
                continue;
            const std::optional<double> rightAfter =
                Misfit(models, FeaturesOfStrokes(store, b.Code, std::move(right)), false);
            if (!fitsBetter(rightAfter, *before[1]))
                continue;
            const std::optional<double> after[2] = {leftAfter, rightAfter};
            const double gain = *before[0] + *before[1] - *after[0] - *after[1];
            if (gain < LeastGain || (best && !(gain > best->Gain)))
                continue;
            best = CutMove{
                a.Line, forward ? a.Char : b.Char, forward ? b.Char : a.Char, moved, gain, false};
        }
    // The two as one character of the first's code: a character cut in two, both halves fitting
    // badly. Both misfits fall to the one of the whole, counted for each.
    std::vector<std::int32_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    const std::optional<double> whole =
        Misfit(models, FeaturesOfStrokes(store, a.Code, std::move(both)), false);
    if (whole && *whole <= MergedFitsDeviations && *whole < std::min(*before[0], *before[1]) &&
        std::min(*before[0], *before[1]) > BadFitDeviations) {
        const double gain = *before[0] + *before[1] - 2 * *whole;
        if (gain >= LeastGain && (!best || gain > best->Gain))
            best = CutMove{a.Line, a.Char, b.Char, second, gain, true};
    }
    return best;
}

// The best cut of a character that has about twice its code's strokes or size into two, in the
// order its strokes are listed: the first keeping its code, the rest a character of the code
// nearest them (its own or another), when both then fit as their codes' samples do. Both
// misfits fall from the whole's, counted for each, as a merge's rise to it.
std::optional<CutMove> BestSplit(const CodeModels& models, const PageStore& store,
                                 const CharacterFeatures& c) {
    const CodeModel* model = models.Find(c.Code);
    if (!model || c.StrokeList.size() < 2)
        return std::nullopt;
    const bool twiceStrokes =
        model->MedianStrokes > 0 &&
        static_cast<double>(c.StrokeList.size()) >= TwiceFrom * model->MedianStrokes;
    const bool twiceSize = model->MedianSize > 0 && c.RelativeSize >= TwiceFrom * model->MedianSize;
    if (!twiceStrokes && !twiceSize)
        return std::nullopt;
    const std::optional<double> before = Misfit(models, c, true);
    if (!before || *before <= BadFitDeviations)
        return std::nullopt;
    std::optional<CutMove> best;
    for (std::size_t k = 1; k < c.StrokeList.size(); ++k) {
        std::vector<std::int32_t> first(c.StrokeList.begin(),
                                        c.StrokeList.begin() + static_cast<std::ptrdiff_t>(k));
        const std::vector<std::int32_t> rest(c.StrokeList.begin() + static_cast<std::ptrdiff_t>(k),
                                             c.StrokeList.end());
        const std::optional<double> firstAfter =
            Misfit(models, FeaturesOfStrokes(store, c.Code, std::move(first)), false);
        if (!firstAfter || *firstAfter > FitsDeviations)
            continue;
        // The rest as its own code first, then as the nearest other within its distance.
        const CharacterFeatures restAsOwn = FeaturesOfStrokes(store, c.Code, rest);
        const std::optional<CodeModels::SampleShape> shape = models.ShapeOf(restAsOwn);
        const std::optional<CodeModels::OwnFit> own = shape ? models.FitOf(*shape) : std::nullopt;
        if (!own)
            continue;
        std::uint16_t code = c.Code;
        double restAfter = own->Distance / std::max(own->Spread, LeastShapeSpread);
        if (const auto other = models.NearestOtherCode(*shape, own->Distance)) {
            CodeModels::SampleShape asOther = *shape;
            asOther.Code = other->first;
            if (const auto fit = models.FitOf(asOther)) {
                code = other->first;
                restAfter = fit->Distance / std::max(fit->Spread, LeastShapeSpread);
            }
        }
        if (restAfter > FitsDeviations)
            continue;
        const double gain = 2 * *before - *firstAfter - restAfter;
        if (gain < LeastGain || (best && !(gain > best->Gain)))
            continue;
        best = CutMove{c.Line, c.Char, c.Char, rest, gain, false, true, code};
    }
    return best;
}

} // namespace

std::vector<CutMove> BetterCuts(const CodeModels& models, const PageStore& store,
                                const std::vector<CharacterFeatures>& chars) {
    std::vector<CutMove> moves;
    // A character whose strokes a better cut with a neighbour explains is not two characters.
    std::vector<bool> moved(chars.size(), false);
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i].Line != chars[i + 1].Line || !chars[i].HasInk() || !chars[i + 1].HasInk())
            continue;
        if (std::optional<CutMove> move = BestMove(models, store, chars[i], chars[i + 1])) {
            moves.push_back(std::move(*move));
            moved[i] = moved[i + 1] = true;
        }
    }
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (!moved[i] && chars[i].HasInk())
            if (std::optional<CutMove> split = BestSplit(models, store, chars[i]))
                moves.push_back(std::move(*split));
    return moves;
}

} // namespace qins::dataset
