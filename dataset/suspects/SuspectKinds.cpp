/*
 * Puts a suspect's kind and its proposed fix into words, with FlagCategoryOf supplying the
 * category that DescribeSuspectFix places in its flag text.
 */
#include "dataset/suspects/SuspectKinds.h"

namespace qins::dataset {

std::string_view SuspectKindName(SuspectKind kind) {
    switch (kind) {
    case SuspectKind::Character:
        return "character";
    case SuspectKind::ShiftedLine:
        return "shifted-line";
    case SuspectKind::SwappedPage:
        return "swapped-page";
    case SuspectKind::Outlier:
        return "outlier";
    }
    // The switch has no default, so this is reached just by a value outside the enumerators, which
    // gets an empty name.
    return "";
}

std::string_view FlagCategoryOf(SuspectKind kind) {
    switch (kind) {
    case SuspectKind::Outlier:
        return "bad-writing";
    case SuspectKind::SwappedPage:
        return "wrong-code";
    case SuspectKind::Character:
    case SuspectKind::ShiftedLine:
        return "";
    }
    return "";
}

std::string DescribeSuspectFix(const Suspect& suspect) {
    switch (suspect.Kind) {
    case SuspectKind::Character:
        return DescribeFix(suspect.Score.Fix);
    case SuspectKind::ShiftedLine:
        // std::to_string writes a minus but no plus, so a shift of 2 is given one and reads "+2",
        // while -2 stays as it is.
        return "shift the labels of line " + std::to_string(suspect.Where.Line) + " by " +
               (suspect.Shift > 0 ? "+" : "") + std::to_string(suspect.Shift);
    case SuspectKind::SwappedPage:
    case SuspectKind::Outlier:
        return "flag as " + std::string(FlagCategoryOf(suspect.Kind));
    }
    return "";
}

} // namespace qins::dataset
