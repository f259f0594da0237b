#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/OutOfMemory.h"
#include "dataset/engine/Worker.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace qins::dataset {

// Starts a thread running the function, or throws std::system_error as std::thread does.
using ThreadStart = std::function<std::thread(std::function<void()>)>;

struct RunOptions {
    int Jobs = 0;          // workers; 0 or less: one for each core the process may run on
    bool Progress = false; // draw the progress line (see ProgressLine::Wanted)
    // Names the program in the warning line said when fewer workers start than asked for.
    const char* Program = "qinstool";
    // How a worker's thread starts: the system's, unless a test stands in one that fails.
    ThreadStart StartThread = {};
};

// The number of workers a run uses for jobs requested.
std::size_t JobCount(int requested);

namespace detail {
// How many files may be taken ahead of the next one delivered.
std::size_t WindowSize(std::size_t jobs);
// A page store for each of jobs workers, made on the calling thread, so that one the system
// cannot give ends the run as a failed allocation of this thread rather than in a worker's.
std::vector<std::unique_ptr<PageStore>> MakePageStores(std::size_t jobs);
// Starts up to jobs threads into threads, thread i running runWorker(i). When the system cannot
// start them all, the run goes on with those started, said in one warning line on standard
// error; when it can start none, an OutOfMemory says so.
void StartWorkers(std::vector<std::thread>& threads, std::size_t jobs,
                  const std::function<void(std::size_t)>& runWorker, const RunOptions& options);
void RunSlots(std::size_t count, const RunOptions& options,
              const std::function<void(Worker&, std::size_t index, std::size_t slot)>& work,
              const std::function<void(std::size_t index, std::size_t slot)>& deliver);
} // namespace detail

// Runs work(worker, file) for every file on the workers, each with its own PageStore, and
// calls deliver(file, result) on the calling thread for each file in the order of files, as
// soon as it and every file before it are done. At most a window of results (a few per worker)
// waits to be delivered: the workers stop taking files while it is full. An exception thrown by
// work stops the run and leaves RunInPathOrder when that file's turn comes; an allocation that
// fails becomes an OutOfMemory naming the file.
template <class Work, class Deliver>
void RunInPathOrder(const std::vector<FoundFile>& files, const RunOptions& options, Work&& work,
                    Deliver&& deliver) {
    using Result = std::invoke_result_t<Work&, Worker&, const FoundFile&>;
    std::vector<std::optional<Result>> waiting(
        detail::WindowSize(std::min(JobCount(options.Jobs), files.size())));
    detail::RunSlots(
        files.size(), options,
        [&](Worker& worker, std::size_t index, std::size_t slot) {
            try {
                waiting[slot].emplace(work(worker, files[index]));
            } catch (const OutOfMemory&) {
                throw;
            } catch (const std::bad_alloc&) {
                std::rethrow_exception(OutOfMemoryWhile("reading", files[index].Path));
            }
        },
        [&](std::size_t index, std::size_t slot) {
            deliver(files[index], *waiting[slot]);
            waiting[slot].reset();
        });
}

} // namespace qins::dataset
