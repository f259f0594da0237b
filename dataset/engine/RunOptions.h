#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/OutOfMemory.h"
#include "dataset/engine/Worker.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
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
    // Called by each worker as it builds its page store: a test throws std::bad_alloc from it
    // for a store the system cannot give that worker.
    std::function<void(std::size_t worker)> BuildingStore = {};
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
// The memory of a page store for each of jobs workers, mapped at once on the calling thread,
// so that memory the system cannot give ends the run before any worker starts; each worker
// builds its store in its own room as it starts, so that the stores' first pages are written
// in parallel rather than one store after another before the first file is taken, and gives
// its room back as it ends, so that the pages a large file filled are freed in parallel too.
class PageStoreRooms {
public:
    // Throws an OutOfMemory that says so when the system cannot give them.
    explicit PageStoreRooms(std::size_t jobs);
    ~PageStoreRooms(); // gives back the rooms no store was built in
    PageStoreRooms(const PageStoreRooms&) = delete;
    PageStoreRooms& operator=(const PageStoreRooms&) = delete;

    // Destroys a store built in a room and gives the room back.
    struct Leave {
        void operator()(PageStore* store) const noexcept;
    };
    using Store = std::unique_ptr<PageStore, Leave>;
    // Builds the store of worker in its room, for that worker's thread alone, which also
    // destroys it; one that fails throws the OutOfMemory rooms that cannot be had would.
    Store Build(std::size_t worker, const RunOptions& options);

private:
    std::size_t Count;
    void* Memory = nullptr;
    std::vector<char> Built; // for each room, each written by its worker alone
};
// Starts up to jobs threads into threads, thread i running runWorker(i). When the system cannot
// start them all, the run goes on with those started, said in one warning line on standard
// error; when it can start none, an OutOfMemory says so.
void StartWorkers(std::vector<std::thread>& threads, std::size_t jobs,
                  const std::function<void(std::size_t)>& runWorker, const RunOptions& options);
} // namespace detail

} // namespace qins::dataset
