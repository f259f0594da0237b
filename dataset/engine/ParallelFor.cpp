/*
 * Hands out indices from one shared atomic counter to a set of threads, or runs them in order on
 * the calling thread when one worker is enough. The first throw ends the handing out, and the
 * failure kept is rethrown only after the joins.
 */
#include "dataset/engine/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace qins::dataset {

std::size_t ParallelWorkers(int jobs, std::size_t count) {
    // With 8 jobs and 3 indices this gives 3; with no indices it still gives 1, whose loop then
    // runs nothing.
    return std::max<std::size_t>(1, std::min(JobCount(jobs), count));
}

void ParallelFor(const RunOptions& options, std::size_t count,
                 const std::function<void(std::size_t index, std::size_t worker)>& body) {
    const std::size_t workers = ParallelWorkers(options.Jobs, count);
    if (workers == 1) {
        for (std::size_t index = 0; index < count; ++index)
            body(index, 0);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex failing;
    std::size_t failedIndex = std::numeric_limits<std::size_t>::max();
    std::exception_ptr failure;
    const auto work = [&](std::size_t worker) {
        for (std::size_t index; (index = next++) < count;) {
            try {
                body(index, worker);
            } catch (...) {
                // Indices are given out in ascending order, so those below a failed one are
                // already taken and still run to their end.
                next = count;
                const std::lock_guard lock(failing);
                if (index < failedIndex) {
                    failedIndex = index;
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> threads;
    const auto joinAll = [&] {
        for (std::thread& thread : threads)
            thread.join();
    };
    try {
        detail::StartWorkers(threads, workers, work, options);
    } catch (...) {
        // Threads already started use this frame's locals, so they must be joined before the
        // exception leaves.
        next = count;
        joinAll();
        throw;
    }
    joinAll();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qins::dataset
