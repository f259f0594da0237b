#pragma once

#include "app/window/BackgroundTask.h"

#include <atomic>
#include <cstdint>
#include <utility>

// A scan of the dataset windows as a background task, which the window never waits for:
// Cancel asks it to stop at its next file or page and leaves it to end by itself, so that a key
// step that shows another folder is never held up. The scan posts back on its own, and drops
// what comes after a cancel by its generation.
class BackgroundScan {
public:
    // Cancels the scan that runs and starts work(stop, generation) on a thread: stop is set
    // when it is cancelled.
    template <class Work> void Start(Work work) {
        Task.Start([work = std::move(work)](const BackgroundTask::Run& run) mutable {
            work(run.Stop(), run.Generation());
        });
    }
    void Cancel() { Task.Cancel(); }
    // Whether what a scan of this generation posts back is still wanted.
    bool Current(std::uint64_t generation) const { return Task.Current(generation); }

private:
    BackgroundTask Task;
};
