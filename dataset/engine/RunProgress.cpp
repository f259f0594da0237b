/*
 * Passes a run's tallies on to the progress line it owns, which decides whether and when to draw.
 */
#include "dataset/engine/RunProgress.h"

#include "dataset/engine/Progress.h"

namespace qins::dataset::detail {

RunProgress::RunProgress(bool on, std::size_t files)
    : Line(std::make_unique<ProgressLine>(on, files)) {}

RunProgress::~RunProgress() = default;

void RunProgress::Update(const WorkDone& done) {
    Line->Update({done.Files, done.Pages, done.Bytes});
}

} // namespace qins::dataset::detail
