#pragma once

#include "dataset/suspects/LintRules.h"
#include "display/FaultMark.h"
#include "sample/PageStore.h"

#include <span>
#include <vector>

namespace qins::dataset {

// What "Show lines" marks for the findings of a page, one mark each, in their order: the
// window and qinstool render --lines draw these same marks.
std::vector<FaultMark> FaultMarksOf(std::span<const LintFinding> findings);

// The marks of the page held: FaultMarksOf(LintPage(store)).
std::vector<FaultMark> LintMarksOfPage(const PageStore& store);

} // namespace qins::dataset
