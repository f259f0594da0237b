#pragma once

#include "dataset/engine/OrderedRun.h"

#include <concepts>
#include <cstddef>
#include <functional>

namespace qins::dataset {

// The number of workers ParallelFor gives count indices with jobs requested: JobCount, no more
// than there are indices, at least one; a body's worker index is below it, so that a caller can
// make each worker's state beforehand.
std::size_t ParallelWorkers(int jobs, std::size_t count);

// Calls body(index, worker) once for every index below count, on the workers of
// options.Jobs (see JobCount), each taking the next index as it is free, and returns when all
// are done. When the system starts fewer threads than asked for, the indices go to those
// started, said in the one warning line of StartWorkers. An exception thrown by body stops
// the giving out of indices; once every worker has stopped, that of the lowest index leaves.
void ParallelFor(const RunOptions& options, std::size_t count,
                 const std::function<void(std::size_t index, std::size_t worker)>& body);

// The same for a body that needs no worker's state.
template <class Body>
requires std::invocable<const Body&, std::size_t>
void ParallelFor(int jobs, std::size_t count, const Body& body) {
    RunOptions options;
    options.Jobs = jobs;
    ParallelFor(options, count, [&body](std::size_t index, std::size_t) { body(index); });
}

} // namespace qins::dataset
