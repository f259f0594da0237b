#pragma once

#include "dataset/engine/OrderedRun.h"
#include "dataset/engine/OutOfMemory.h"
#include "dataset/engine/Progress.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace qins::dataset {

// Where the work of one file hands over its parts (the result of each page, say) as it makes
// them. Send waits while the file's parts not yet delivered fill their room.
template <class Part> class PartSink {
public:
    virtual void Send(Part part) = 0;

protected:
    ~PartSink() = default;
};

namespace detail {

// How many parts of one file may wait to be delivered.
constexpr std::size_t PartsAhead = 8;
// How many files may be taken ahead of the file delivered: as many as for whole results, each
// holding at most PartsAhead parts.
inline std::size_t PagedWindow(std::size_t jobs) {
    return WindowSize(jobs);
}

// Thrown out of Send into the work of a file when the run stops early, to end that work.
struct RunAbandoned {};

template <class Part, class Work> class PagedSlots {
public:
    PagedSlots(const std::vector<FoundFile>& files, std::size_t jobs, Work& work,
               const RunOptions& options)
        : Files(files), Window(PagedWindow(jobs)), Slots(Window), WorkOfFile(work) {
        Stores = MakePageStores(jobs);
        StartWorkers(
            Threads, jobs, [this](std::size_t i) { RunWorker(i); }, options);
    }
    ~PagedSlots() { StopWorkers(); }
    PagedSlots(const PagedSlots&) = delete;
    PagedSlots& operator=(const PagedSlots&) = delete;

    // Delivers the parts of the file at index (the next) as they come, until its work ends;
    // rethrows what that work threw.
    template <class Deliver>
    void DeliverFile(std::size_t index, Deliver& deliver, ProgressLine& progress) {
        Slot& slot = Slots[index % Window];
        std::unique_lock lock(Mutex);
        for (;;) {
            if (!slot.Parts.empty()) {
                Part part = std::move(slot.Parts.front());
                slot.Parts.pop_front();
                // Only the worker of this file waits for its room.
                const bool wake = slot.WorkerWaits;
                lock.unlock();
                if (wake)
                    slot.Room.notify_one();
                deliver(Files[index], part);
                lock.lock();
            } else if (slot.Finished) {
                const std::exception_ptr failure = std::exchange(slot.Failure, nullptr);
                slot.Finished = false;
                Next = index + 1;
                // One file's place in the window is free: one waiting worker can take a file.
                const bool wake = Waiting > 0;
                lock.unlock();
                if (wake)
                    ToWorkers.notify_one();
                if (failure)
                    std::rethrow_exception(failure);
                return;
            } else {
                // The workers wake this thread only while it waits: a part sent while it
                // delivers another costs them no system call.
                MainWaits = true;
                const bool idle = ToMain.wait_for(lock, std::chrono::milliseconds(100)) ==
                                  std::cv_status::timeout;
                MainWaits = false;
                if (idle) {
                    const Tally now = Done;
                    lock.unlock();
                    progress.Update(now);
                    lock.lock();
                }
            }
        }
    }

private:
    struct Slot {
        std::deque<Part> Parts;
        bool Finished = false;
        std::exception_ptr Failure;
        std::condition_variable Room; // for the file's worker, while its parts fill their room
        bool WorkerWaits = false;
    };

    class SlotSink final : public PartSink<Part> {
    public:
        SlotSink(PagedSlots& run, std::size_t index) : Run(run), Index(index) {}
        void Send(Part part) override {
            Slot& slot = Run.Slots[Index % Run.Window];
            bool awaited = false;
            {
                std::unique_lock lock(Run.Mutex);
                while (!Run.Stop && slot.Parts.size() >= PartsAhead) {
                    slot.WorkerWaits = true;
                    slot.Room.wait(lock);
                    slot.WorkerWaits = false;
                }
                if (Run.Stop)
                    throw RunAbandoned();
                slot.Parts.push_back(std::move(part));
                awaited = Index == Run.Next && std::exchange(Run.MainWaits, false);
            }
            if (awaited)
                Run.ToMain.notify_one();
        }

    private:
        PagedSlots& Run;
        std::size_t Index;
    };

    void StopWorkers() {
        {
            const std::lock_guard lock(Mutex);
            Stop = true;
        }
        ToWorkers.notify_all();
        for (Slot& slot : Slots)
            slot.Room.notify_all();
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
                while (!Stop && Taken < Files.size() && Taken >= Next + Window) {
                    ++Waiting;
                    ToWorkers.wait(lock);
                    --Waiting;
                }
                if (Stop || Taken >= Files.size())
                    return;
                file = Taken++;
            }
            worker.Pages = 0;
            worker.Bytes = 0;
            std::exception_ptr failure;
            try {
                SlotSink sink(*this, file);
                WorkOfFile(worker, Files[file], static_cast<PartSink<Part>&>(sink));
            } catch (const RunAbandoned&) {
                return;
            } catch (const OutOfMemory&) {
                failure = std::current_exception();
            } catch (const std::bad_alloc&) {
                failure = OutOfMemoryWhile("reading", Files[file].Path);
            } catch (...) {
                failure = std::current_exception();
            }
            bool awaited = false;
            {
                const std::lock_guard lock(Mutex);
                Slots[file % Window].Finished = true;
                Slots[file % Window].Failure = failure;
                ++Done.Files;
                Done.Pages += worker.Pages;
                Done.Bytes += worker.Bytes;
                awaited = file == Next && std::exchange(MainWaits, false);
            }
            if (awaited)
                ToMain.notify_one();
        }
    }

    const std::vector<FoundFile>& Files;
    const std::size_t Window;
    std::vector<Slot> Slots;
    Work& WorkOfFile;
    std::mutex Mutex;
    std::condition_variable ToWorkers; // room in the window
    std::condition_variable ToMain;    // a part, or a file's end
    std::size_t Taken = 0;
    std::size_t Next = 0;
    std::size_t Waiting = 0;
    bool Stop = false;
    bool MainWaits = false; // for a part or the end of the file it delivers
    Tally Done;
    std::vector<std::unique_ptr<PageStore>> Stores;
    std::vector<std::thread> Threads;
};

template <class Part, class Deliver> class DirectSink final : public PartSink<Part> {
public:
    DirectSink(const FoundFile& file, Deliver& deliver) : File(file), DeliverPart(deliver) {}
    void Send(Part part) override { DeliverPart(File, part); }

private:
    const FoundFile& File;
    Deliver& DeliverPart;
};

} // namespace detail

// Runs work(worker, file, sink) for every file on the workers, each with its own PageStore, as
// RunInPathOrder does, but delivers each part that work sends as it comes: deliver(file, part)
// on the calling thread, the parts of a file in the order sent and the files in path order.
// A file's parts wait for no later part of it, so that a file of any size is held a few parts
// at a time (detail::PartsAhead for each file in a small window). An exception thrown by work
// or deliver stops the run and leaves this function; an allocation that fails becomes an
// OutOfMemory naming the file.
template <class Part, class Work, class Deliver>
void RunPartsInPathOrder(const std::vector<FoundFile>& files, const RunOptions& options,
                         Work&& work, Deliver&& deliver) {
    if (files.empty())
        return;
    ProgressLine progress(options.Progress, files.size());
    const std::size_t jobs = std::min(JobCount(options.Jobs), files.size());
    if (jobs == 1) {
        // One worker needs no thread: each part is delivered as it is sent.
        std::unique_ptr<PageStore> store;
        try {
            store = std::make_unique<PageStore>();
        } catch (const std::bad_alloc&) {
            throw OutOfMemory("making the page store");
        }
        Worker worker{0, *store};
        Tally done;
        for (const FoundFile& file : files) {
            worker.Pages = 0;
            worker.Bytes = 0;
            detail::DirectSink<Part, Deliver> sink(file, deliver);
            try {
                work(worker, file, static_cast<PartSink<Part>&>(sink));
            } catch (const OutOfMemory&) {
                throw;
            } catch (const std::bad_alloc&) {
                std::rethrow_exception(OutOfMemoryWhile("reading", file.Path));
            }
            ++done.Files;
            done.Pages += worker.Pages;
            done.Bytes += worker.Bytes;
            progress.Update(done);
        }
        return;
    }
    detail::PagedSlots<Part, Work> run(files, jobs, work, options);
    for (std::size_t index = 0; index < files.size(); ++index)
        run.DeliverFile(index, deliver, progress);
}

} // namespace qins::dataset
