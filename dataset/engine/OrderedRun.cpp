#include "dataset/engine/OrderedRun.h"

#include "dataset/engine/Progress.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <utility>

namespace qins::dataset {

std::size_t JobCount(int requested) {
    if (requested > 0)
        return static_cast<std::size_t>(requested);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace detail {
namespace {

using Work = std::function<std::size_t(Worker&, std::size_t, std::size_t)>;

class SlotRun {
public:
    SlotRun(std::size_t count, std::size_t jobs, const Work& work, const RunOptions& options)
        : Count(count), Window(WindowSize(jobs)), Budget(options), Ready(Window, 0),
          Admitting(Window, 0), Bytes(Window, 0), Failures(Window), WorkOfFile(work) {
        Stores = MakePageStores(jobs);
        StartWorkers(
            Threads, jobs, [this](std::size_t i) { RunWorker(i); }, options);
    }

    ~SlotRun() { StopWorkers(); }

    SlotRun(const SlotRun&) = delete;
    SlotRun& operator=(const SlotRun&) = delete;

    // Waits for the file at index (the next to deliver), drawing progress meanwhile, and
    // returns how many files from index on are done, so that they are delivered together.
    // Rethrows what the work of the file at index threw; a later failure waits its turn.
    std::size_t AwaitDone(std::size_t index, ProgressLine& progress) {
        std::unique_lock lock(Mutex);
        while (!Ready[index % Window]) {
            if (ToMain.wait_for(lock, std::chrono::milliseconds(100)) == std::cv_status::timeout) {
                const Tally now = Done;
                lock.unlock();
                progress.Update(now);
                lock.lock();
            }
        }
        if (const std::exception_ptr failure = std::exchange(Failures[index % Window], nullptr))
            std::rethrow_exception(failure);
        std::size_t done = 0;
        while (index + done < Count && done < Window && Ready[(index + done) % Window] &&
               (done == 0 || !Failures[(index + done) % Window]))
            Ready[(index + done++) % Window] = 0;
        return done;
    }

    // Gives back the room of the files delivered up to next, the file to deliver next, and
    // lets the workers take files up to one window beyond it.
    Tally Delivered(std::size_t next) {
        Tally now;
        bool wake = false;
        bool admit = false;
        {
            const std::lock_guard lock(Mutex);
            for (; Next < next; ++Next)
                admit = Budget.Give(std::exchange(Bytes[Next % Window], 0)) || admit;
            now = Done;
            // Waiting workers are woken when half the window is free, not at every file: a
            // wake-up of every worker for each small file would cost more than reading it.
            wake = Waiting > 0 && Next + Window - Taken >= Window / 2;
            // The worker of the next file is always let in.
            admit = AdmitWaiting > 0 && (admit || Admitting[Next % Window]);
        }
        if (wake)
            ToWorkers.notify_all();
        if (admit)
            ToAdmit.notify_all();
        return now;
    }

private:
    void StopWorkers() {
        {
            const std::lock_guard lock(Mutex);
            Stop = true;
        }
        ToWorkers.notify_all();
        ToAdmit.notify_all();
        for (std::thread& thread : Threads)
            thread.join();
        Threads.clear();
    }

    void RunWorker(std::size_t index) {
        Worker worker{index, *Stores[index]};
        for (;;) {
            std::size_t file = 0;
            {
                std::unique_lock lock(Mutex);
                while (!Stop && Taken < Count && Taken >= Next + Window) {
                    ++Waiting;
                    ToWorkers.wait(lock);
                    --Waiting;
                }
                if (Stop || Taken >= Count)
                    return;
                file = Taken++;
            }
            worker.Pages = 0;
            worker.Bytes = 0;
            std::exception_ptr failure;
            std::size_t bytes = 0;
            try {
                bytes = WorkOfFile(worker, file, file % Window);
            } catch (...) {
                failure = std::current_exception();
            }
            bool awaited = false;
            {
                std::unique_lock lock(Mutex);
                // The result waits in the worker's hands until the budget has room for it.
                while (!Stop && !Budget.Admits(bytes, file == Next)) {
                    Admitting[file % Window] = 1;
                    ++AdmitWaiting;
                    ToAdmit.wait(lock);
                    --AdmitWaiting;
                    Admitting[file % Window] = 0;
                }
                if (Stop)
                    return;
                Budget.Take(bytes);
                Bytes[file % Window] = bytes;
                Ready[file % Window] = 1;
                Failures[file % Window] = failure;
                ++Done.Files;
                Done.Pages += worker.Pages;
                Done.Bytes += worker.Bytes;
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
    std::condition_variable ToAdmit; // room in the budget, or a file's turn
    std::size_t Taken = 0;           // files taken by the workers
    std::size_t Next = 0;            // the file to deliver next
    std::size_t Waiting = 0;         // workers waiting for room in the window
    std::size_t AdmitWaiting = 0;    // workers waiting, result in hand, for room in the budget
    bool Stop = false;
    HeldBudget Budget;
    std::vector<unsigned char> Ready;
    std::vector<unsigned char> Admitting; // the file's worker waits for room in the budget
    std::vector<std::size_t> Bytes;       // what the file's result holds, once taken in
    std::vector<std::exception_ptr> Failures;
    Tally Done;
    const Work& WorkOfFile;
    std::vector<std::unique_ptr<PageStore>> Stores;
    std::vector<std::thread> Threads;
};

// One worker needs no thread of its own: the file is read and delivered in turn, with nothing
// to wait for.
void RunOnThisThread(std::size_t count, const Work& work,
                     const std::function<void(std::size_t, std::size_t)>& deliver,
                     const RunOptions& options, ProgressLine& progress) {
    const auto store = std::make_unique<PageStore>();
    Worker worker{0, *store};
    HeldBudget budget(options);
    Tally done;
    for (std::size_t index = 0; index < count; ++index) {
        worker.Pages = 0;
        worker.Bytes = 0;
        const std::size_t bytes = work(worker, index, 0);
        budget.Take(bytes);
        deliver(index, 0);
        budget.Give(bytes);
        ++done.Files;
        done.Pages += worker.Pages;
        done.Bytes += worker.Bytes;
        progress.Update(done);
    }
}

} // namespace

std::size_t WindowSize(std::size_t jobs) {
    return std::max<std::size_t>(64, 16 * jobs);
}

void HeldBudget::Take(std::size_t bytes) {
    Held += bytes;
    if (Hook)
        Hook(Held);
}

bool HeldBudget::Give(std::size_t bytes) {
    Held -= bytes;
    return Held <= Limit - Limit / 8;
}

std::vector<std::unique_ptr<PageStore>> MakePageStores(std::size_t jobs) {
    std::vector<std::unique_ptr<PageStore>> stores;
    try {
        for (std::size_t i = 0; i < jobs; ++i)
            stores.push_back(std::make_unique<PageStore>());
    } catch (const std::bad_alloc&) {
        stores.clear();
        throw OutOfMemory("making the page stores of " + std::to_string(jobs) + " workers");
    }
    return stores;
}

void StartWorkers(std::vector<std::thread>& threads, std::size_t jobs,
                  const std::function<void(std::size_t)>& runWorker, const RunOptions& options) {
    const ThreadStart start =
        options.StartThread ? options.StartThread
                            : [](std::function<void()> run) { return std::thread(std::move(run)); };
    try {
        for (std::size_t i = 0; i < jobs; ++i)
            threads.push_back(start([runWorker, i] { runWorker(i); }));
    } catch (const std::system_error& error) {
        if (threads.empty())
            throw OutOfMemory("starting " + std::to_string(jobs) + " workers: " + error.what());
        // The workers take files one at a time, so fewer read the same files to the same
        // results.
        std::cerr << options.Program << ": " << jobs << " workers asked for, " << threads.size()
                  << " started (the system would start no more: " << error.what() << ")\n";
    }
}

void RunSlots(std::size_t count, const RunOptions& options, const Work& work,
              const std::function<void(std::size_t, std::size_t)>& deliver) {
    if (count == 0)
        return;
    ProgressLine progress(options.Progress, count);
    const std::size_t jobs = std::min(JobCount(options.Jobs), count);
    if (jobs == 1) {
        RunOnThisThread(count, work, deliver, options, progress);
        return;
    }
    SlotRun run(count, jobs, work, options);
    for (std::size_t index = 0; index < count;) {
        const std::size_t done = run.AwaitDone(index, progress);
        for (const std::size_t end = index + done; index < end; ++index)
            deliver(index, index % WindowSize(jobs));
        progress.Update(run.Delivered(index));
    }
}

} // namespace detail
} // namespace qins::dataset
