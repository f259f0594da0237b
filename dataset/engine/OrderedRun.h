#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/OutOfMemory.h"
#include "dataset/engine/Worker.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
    // The most bytes of results (or parts) that may wait to be delivered, whatever the number
    // of files and workers; the next result in order is taken in even beyond it, alone.
    std::size_t HeldBytes = std::size_t{16} << 20;
    // Told, under the run's lock, the bytes held each time a result is taken in: the budget's
    // account, for a test.
    std::function<void(std::size_t held)> OnHeld = {};
};

// The bytes a result holds while it waits, as counted against RunOptions::HeldBytes: a string's
// capacity, what a result's HeldBytes() member says it owns, beside the result itself.
template <class Result> std::size_t BytesOf(const Result& result) {
    if constexpr (requires {
                      { result.HeldBytes() } -> std::convertible_to<std::size_t>;
                  })
        return sizeof(Result) + result.HeldBytes();
    else if constexpr (std::same_as<Result, std::string>)
        return sizeof(Result) + result.capacity();
    else
        return sizeof(Result);
}

// The number of workers a run uses for jobs requested.
std::size_t JobCount(int requested);

namespace detail {
// How many files may be taken ahead of the next one delivered: the bookkeeping's bound; the
// bytes they hold are bounded by the budget.
std::size_t WindowSize(std::size_t jobs);

// The bytes of results taken in and not yet delivered, against the run's budget. The run's
// lock guards it.
class HeldBudget {
public:
    explicit HeldBudget(const RunOptions& options)
        : Limit(options.HeldBytes), Hook(options.OnHeld) {}
    // Whether a result of bytes may be taken in now: when it fits, or when it is the next to be
    // delivered and nothing else of it is held, so that the run always moves on and a result
    // larger than the budget goes through alone.
    bool Admits(std::size_t bytes, bool next) const { return next || Held + bytes <= Limit; }
    void Take(std::size_t bytes);
    // Gives back bytes delivered; whether the workers waiting for room are to be woken: when an
    // eighth of the budget is free, not at every result, which would wake them all for nothing.
    bool Give(std::size_t bytes);

private:
    const std::size_t Limit;
    const std::function<void(std::size_t)>& Hook;
    std::size_t Held = 0;
};

// A page store for each of jobs workers, made on the calling thread, so that one the system
// cannot give ends the run as a failed allocation of this thread rather than in a worker's.
std::vector<std::unique_ptr<PageStore>> MakePageStores(std::size_t jobs);
// Starts up to jobs threads into threads, thread i running runWorker(i). When the system cannot
// start them all, the run goes on with those started, said in one warning line on standard
// error; when it can start none, an OutOfMemory says so.
void StartWorkers(std::vector<std::thread>& threads, std::size_t jobs,
                  const std::function<void(std::size_t)>& runWorker, const RunOptions& options);
// work makes the result of the file at index into its slot and returns its BytesOf.
void RunSlots(std::size_t count, const RunOptions& options,
              const std::function<std::size_t(Worker&, std::size_t index, std::size_t slot)>& work,
              const std::function<void(std::size_t index, std::size_t slot)>& deliver);
} // namespace detail

// Runs work(worker, file) for every file on the workers, each with its own PageStore, and
// calls deliver(file, result) on the calling thread for each file in the order of files, as
// soon as it and every file before it are done. At most RunOptions::HeldBytes of results (by
// BytesOf) wait to be delivered, beside the next one in order: a worker whose result does not
// fit waits with it, and takes no other file, until there is room. An exception thrown by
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
                return BytesOf(waiting[slot].emplace(work(worker, files[index])));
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
