#include "dataset/suspects/LabelShift.h"

#include <array>
#include <optional>

namespace qins::dataset {
namespace {

// A line is tried when at least this many of its characters fit their codes badly, and half of
// those measured: one or two wrong labels side by side are relabels, not a shift.
constexpr int LeastBadInLine = 3;
// A shift counts when three quarters of the characters compared fit the codes that come to
// them better than their own, and the line's misfits fall by 30 % at least (a writer whose
// hand is far from the codes' means fits a right code badly too, only better).
constexpr double LeastFittingShare = 0.75;
constexpr double MostMisfitShare = 0.7;
constexpr std::array<std::int32_t, 4> Shifts{1, -1, 2, -2};

std::optional<LineShift> BestShift(const CodeModels& models,
                                   const std::vector<CharacterFeatures>& chars,
                                   const PageFits& fits, std::size_t begin, std::size_t end) {
    const auto n = static_cast<std::int64_t>(end - begin);
    int measured = 0, bad = 0;
    for (std::size_t i = begin; i < end; ++i)
        if (fits.Own[i]) {
            ++measured;
            bad += *fits.Own[i] > BadFitSpreads ? 1 : 0;
        }
    if (bad < LeastBadInLine || 2 * bad < measured)
        return std::nullopt;
    std::optional<LineShift> best;
    for (const std::int32_t shift : Shifts) {
        if (std::abs(shift) >= n)
            continue;
        LineShift tried{chars[begin].Line, shift, 0, {}, 0, 0};
        double before = 0, after = 0;
        std::vector<bool> explained(static_cast<std::size_t>(n), false);
        for (std::int64_t p = 0; p < n; ++p) {
            // The code that comes to p, from within the line (the shift's wrapped codes are
            // not compared: they belong to no ink of the line).
            const std::int64_t q = p - shift;
            if (q < 0 || q >= n)
                continue;
            const std::size_t i = begin + static_cast<std::size_t>(p);
            const std::size_t from = begin + static_cast<std::size_t>(q);
            if (!fits.Own[i] || !fits.Shapes[i])
                continue;
            const std::optional<double> moved =
                chars[from].Code == chars[i].Code
                    ? fits.Own[i]
                    : FitTo(models, *fits.Shapes[i], chars[from].Code);
            if (!moved)
                continue;
            ++tried.Measured;
            before += *fits.Own[i];
            after += *moved;
            if (*moved < *fits.Own[i]) {
                ++tried.Fitting;
                explained[static_cast<std::size_t>(p)] = true; // the ink
                explained[static_cast<std::size_t>(q)] = true; // the code
            }
        }
        if (tried.Measured < LeastBadInLine || tried.Fitting < LeastFittingShare * tried.Measured ||
            after > MostMisfitShare * before)
            continue;
        tried.Gain = before - after;
        if (best && !(tried.Gain > best->Gain))
            continue;
        for (std::size_t p = 0; p < explained.size(); ++p)
            if (explained[p])
                tried.Explained.push_back(begin + p);
        best = std::move(tried);
    }
    return best;
}

} // namespace

std::vector<LineShift> ShiftedLines(const CodeModels& models,
                                    const std::vector<CharacterFeatures>& chars,
                                    const PageFits& fits) {
    std::vector<LineShift> shifts;
    for (std::size_t begin = 0; begin < chars.size();) {
        std::size_t end = begin + 1;
        while (end < chars.size() && chars[end].Line == chars[begin].Line)
            ++end;
        if (std::optional<LineShift> shift = BestShift(models, chars, fits, begin, end))
            shifts.push_back(std::move(*shift));
        begin = end;
    }
    return shifts;
}

} // namespace qins::dataset
