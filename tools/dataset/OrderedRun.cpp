/*
 * Runs work on many files across threads and hands the results to the calling thread in index
 * order. Workers take indices from a shared counter and leave each result in a slot of a ring,
 * file modulo window; RunSlots awaits each index in turn, delivers its slot, then frees it for the
 * file one window later. One mutex guards the counters, the ready flags, the failures and the
 * tally, while the work and the delivery run outside it.
 */
#include "tools/dataset/OrderedRun.h"

#include "tools/dataset/Progress.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <sched.h>
#include <thread>
#include <utility>

namespace qins::dataset {

std::size_t JobCount(int requested) {
    if (requested > 0)
        return static_cast<std::size_t>(requested);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Counts the CPUs this process may run on, which can be fewer than the machine has;
    // hardware_concurrency may answer 0, hence the floor of 1 below.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace detail {
namespace {

using Work = std::function<void(Worker&, std::size_t, std::size_t)>;

class SlotRun {
public:
    SlotRun(std::size_t count, std::size_t jobs, const Work& work)
        : Count(count), Window(WindowSize(jobs)), Ready(Window, 0), Failures(Window),
          WorkOfFile(work) {
        for (std::size_t i = 0; i < jobs; ++i)
            Threads.emplace_back([this, i] { RunWorker(i); });
    }

    ~SlotRun() {
        {
            // Set under the lock, so that a worker between testing its condition and going to
            // sleep cannot miss the wake-up. A file already in hand is still finished before the
            // join.
            const std::lock_guard lock(Mutex);
            Stop = true;
        }
        ToWorkers.notify_all();
        for (std::thread& thread : Threads)
            thread.join();
    }

    SlotRun(const SlotRun&) = delete;
    SlotRun& operator=(const SlotRun&) = delete;

    // Waits for the file at index (the next to deliver), drawing progress meanwhile; rethrows
    // what its work threw.
    std::size_t AwaitNext(std::size_t index, ProgressLine& progress) {
        const std::size_t slot = index % Window;
        std::unique_lock lock(Mutex);
        while (!Ready[slot]) {
            if (ToMain.wait_for(lock, std::chrono::milliseconds(100)) == std::cv_status::timeout) {
                const Tally now = Done;
                // Drawing happens unlocked so that workers can go on; a file finished meanwhile is
                // seen when the loop tests Ready again.
                lock.unlock();
                progress.Update(now);
                lock.lock();
            }
        }
        Ready[slot] = 0;
        // A failure surfaces only at its file's turn, after the files before it are delivered.
        if (const std::exception_ptr failure = std::exchange(Failures[slot], nullptr))
            std::rethrow_exception(failure);
        return slot;
    }

    // Lets the workers take the file one window beyond index.
    Tally Delivered(std::size_t index) {
        Tally now;
        {
            const std::lock_guard lock(Mutex);
            // With a window of 64, delivering file 0 sets Next to 1 and lets file 64 into slot 0;
            // called any earlier, it would let that slot be overwritten while still being read.
            Next = index + 1;
            now = Done;
        }
        ToWorkers.notify_all();
        return now;
    }

private:
    void RunWorker(std::size_t index) {
        const auto store = std::make_unique<PageStore>();
        Worker worker{index, *store};
        for (;;) {
            std::size_t file = 0;
            {
                std::unique_lock lock(Mutex);
                ToWorkers.wait(lock,
                               [&] { return Stop || Taken >= Count || Taken < Next + Window; });
                if (Stop || Taken >= Count)
                    return;
                file = Taken++;
            }
            worker.Pages = 0;
            worker.Bytes = 0;
            // An exception leaving a thread would end the process, so it is carried to the calling
            // thread instead.
            std::exception_ptr failure;
            try {
                WorkOfFile(worker, file, file % Window);
            } catch (...) {
                failure = std::current_exception();
            }
            bool awaited = false;
            {
                const std::lock_guard lock(Mutex);
                Ready[file % Window] = 1;
                Failures[file % Window] = failure;
                ++Done.Files;
                Done.Pages += worker.Pages;
                Done.Bytes += worker.Bytes;
                // Only the file in turn wakes the caller; one finished early is found by its Ready
                // flag.
                awaited = file == Next;
            }
            if (awaited)
                ToMain.notify_one();
        }
    }

    const std::size_t Count;
    const std::size_t Window;
    std::mutex Mutex;
    std::condition_variable ToWorkers;
    std::condition_variable ToMain;
    std::size_t Taken = 0; // files taken by the workers
    std::size_t Next = 0;  // the file to deliver next
    bool Stop = false;
    std::vector<unsigned char> Ready;
    std::vector<std::exception_ptr> Failures;
    Tally Done;
    const Work& WorkOfFile;
    std::vector<std::thread> Threads;
};

} // namespace

std::size_t WindowSize(std::size_t jobs) {
    // 4 jobs give 64 slots, 8 give 128.
    return std::max<std::size_t>(64, 16 * jobs);
}

void RunSlots(std::size_t count, const RunOptions& options, const Work& work,
              const std::function<void(std::size_t, std::size_t)>& deliver) {
    if (count == 0)
        return;
    ProgressLine progress(options.Progress, count);
    // Declared after progress, so that the workers are joined first, also when a delivery throws.
    SlotRun run(count, std::min(JobCount(options.Jobs), count), work);
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t slot = run.AwaitNext(index, progress);
        deliver(index, slot);
        progress.Update(run.Delivered(index));
    }
}

} // namespace detail
} // namespace qins::dataset
