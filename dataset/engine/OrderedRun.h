#pragma once

#include "dataset/engine/PagedRun.h"
#include "dataset/engine/RunOptions.h"

#include <type_traits>
#include <vector>

namespace qins::dataset {

// Runs work(worker, file) for every file on the workers, each with its own PageStore, and
// calls deliver(file, result) on the calling thread for each file in the order of files, as
// soon as it and every file before it are done: a run of parts (RunPartsInPathOrder) in which
// each file's result is its one part. At most RunOptions::HeldBytes of results (by BytesOf)
// wait to be delivered, beside the next one in order: a worker whose result does not fit waits
// with it, and takes no other file, until there is room. An exception thrown by work stops the
// run and leaves RunInPathOrder when that file's turn comes; an allocation that fails becomes
// an OutOfMemory naming the file.
template <class Work, class Deliver>
void RunInPathOrder(const std::vector<FoundFile>& files, const RunOptions& options, Work&& work,
                    Deliver&& deliver) {
    static_assert(detail::ReturnsWhole<std::remove_reference_t<Work>>,
                  "work(worker, file) returns the file's result");
    using Result = std::invoke_result_t<Work&, Worker&, const FoundFile&>;
    RunPartsInPathOrder<Result>(files, options, work, deliver);
}

} // namespace qins::dataset
