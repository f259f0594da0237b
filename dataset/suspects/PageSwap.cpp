#include "dataset/suspects/PageSwap.h"

namespace qins::dataset {
namespace {

// A page is kept when at least this many of its characters fit badly, and three quarters of
// those measured: about half of a code's samples are farther from its mean than their spread
// (the root mean square of their distances), a page of another page's labels nearly all.
constexpr int LeastBadOnPage = 8;
constexpr double LeastBadShare = 0.75;
// And when its characters are on average this far from their codes' means, in their spreads: a
// writer whose hand is far from the means is a little farther with every character, a page of
// wrong labels much farther.
constexpr double LeastMeanMisfit = 1.5;
// A swap counts when, on each page, three quarters of the characters compared fit the other
// page's codes better than their own and the misfits fall by 30 % at least.
constexpr double LeastFittingShare = 0.75;
constexpr double MostMisfitShare = 0.7;
// The first characters compared before a pair is given up: most pairs are no swap, and show it
// at once.
constexpr int FirstLook = 8;

struct Side {
    double Before = 0;
    double After = 0;
    std::int32_t Measured = 0;
    std::int32_t Fitting = 0;
    std::vector<bool> Explained;

    bool Holds() const {
        return Measured >= LeastBadOnPage && Fitting >= LeastFittingShare * Measured &&
               After <= MostMisfitShare * Before;
    }
};

// The ink of page ink under the codes of page codes, given up early when it plainly fits them
// no better than its own.
std::optional<Side> Measure(const CodeModels& models, const PageLabels& ink,
                            const PageLabels& codes) {
    Side side;
    side.Explained.assign(ink.Codes.size(), false);
    for (std::size_t i = 0; i < ink.Codes.size(); ++i) {
        const std::optional<double>& own = ink.Fits.Own[i];
        if (!own || !ink.Fits.Shapes[i])
            continue;
        const std::optional<double> other =
            codes.Codes[i] == ink.Codes[i] ? own
                                           : FitTo(models, *ink.Fits.Shapes[i], codes.Codes[i]);
        if (!other)
            continue;
        ++side.Measured;
        side.Before += *own;
        side.After += *other;
        side.Explained[i] = *other < *own;
        side.Fitting += side.Explained[i] ? 1 : 0;
        if (side.Measured == FirstLook && side.Fitting < LeastFittingShare * side.Measured)
            return std::nullopt;
    }
    return side.Holds() ? std::optional<Side>(std::move(side)) : std::nullopt;
}

} // namespace

bool ManyFitBadly(const PageFits& fits, const std::vector<bool>& unexplained) {
    int measured = 0, bad = 0;
    double misfits = 0;
    for (std::size_t i = 0; i < fits.Own.size(); ++i)
        if (unexplained[i] && fits.Own[i]) {
            ++measured;
            bad += *fits.Own[i] > BadFitSpreads ? 1 : 0;
            misfits += *fits.Own[i];
        }
    return bad >= LeastBadOnPage && bad >= LeastBadShare * measured &&
           misfits >= LeastMeanMisfit * measured;
}

std::vector<PageSwap> SwappedPages(const CodeModels& models, const std::vector<PageLabels>& pages) {
    std::vector<PageSwap> swaps;
    std::vector<bool> taken(pages.size(), false);
    for (std::size_t a = 0; a < pages.size(); ++a) {
        if (taken[a])
            continue;
        std::optional<PageSwap> best;
        for (std::size_t b = a + 1; b < pages.size(); ++b) {
            if (taken[b] || pages[b].LineLengths != pages[a].LineLengths)
                continue;
            std::optional<Side> first = Measure(models, pages[a], pages[b]);
            if (!first)
                continue;
            std::optional<Side> second = Measure(models, pages[b], pages[a]);
            if (!second)
                continue;
            const double gain = first->Before - first->After + second->Before - second->After;
            if (best && !(gain > best->Gain))
                continue;
            best = PageSwap{a,
                            b,
                            gain,
                            std::move(first->Explained),
                            std::move(second->Explained),
                            first->Measured + second->Measured,
                            first->Fitting + second->Fitting};
        }
        if (best) {
            taken[a] = taken[best->Second] = true;
            swaps.push_back(std::move(*best));
        }
    }
    return swaps;
}

} // namespace qins::dataset
