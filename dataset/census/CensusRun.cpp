/*
 * Counts files on several workers without locking the counts: each worker adds pages and files to
 * the census at its own index, and the censuses are merged after the run has returned.
 */
#include "dataset/census/CensusRun.h"

#include "dataset/engine/WholeFile.h"

namespace qins::dataset {

Census TakeCensus(const std::vector<FoundFile>& files, const RunOptions& options) {
    std::vector<Census> censuses(JobCount(options.Jobs));
    const auto countFile = [&](Worker& worker, const FoundFile& file) {
        Census& census = censuses[worker.Index];
        bool damaged = false;
        std::string error;
        std::int64_t pages = 0;
        // The boxes of QINS characters need their strokes' extremes; QINL pages only counts.
        const PointReading points =
            file.Kind == QINS ? PointReading::Extremes : PointReading::Counted;
        const auto onPage = [&](PageStore& store) {
            ++pages;
            // One damaged page marks the whole file, and later sound pages do not clear it.
            damaged = damaged || store.Damage.Fault != ReadFault::None;
            census.AddPage(store, points);
            return true;
        };
        if (ReadWholeFile(worker, file, onPage, error, points))
            census.AddFile(file.Kind, pages, damaged);
        else
            census.AddUnreadableFile(file.Kind);
        return true;
    };
    // Nothing is left to deliver per file, as countFile has already put its result in the worker's
    // census.
    RunInPathOrder(files, options, countFile, [](const FoundFile&, bool) {});
    // Entry 0 receives the others, so the vector must hold at least one census.
    for (std::size_t i = 1; i < censuses.size(); ++i)
        censuses[0].Merge(censuses[i]);
    return std::move(censuses[0]);
}

} // namespace qins::dataset
