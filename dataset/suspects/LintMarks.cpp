/*
 * Reduces lint findings to the marks that are drawn, keeping line, character and stroke as they
 * are and dropping rule and detail.
 */
#include "dataset/suspects/LintMarks.h"

namespace qins::dataset {

std::vector<FaultMark> FaultMarksOf(std::span<const LintFinding> findings) {
    std::vector<FaultMark> marks;
    marks.reserve(findings.size());
    for (const LintFinding& finding : findings)
        marks.push_back({finding.Line, finding.Char, finding.Stroke});
    return marks;
}

std::vector<FaultMark> LintMarksOfPage(const PageStore& store) {
    return FaultMarksOf(LintPage(store));
}

} // namespace qins::dataset
