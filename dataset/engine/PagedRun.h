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
// them. Send waits while the file's parts not yet delivered fill their room, or the run's
// budget of bytes.
template <class Part> class PartSink {
public:
    virtual void Send(Part part) = 0;
    // A part delivered before, as deliver left it, for its memory (a string's capacity): a
    // part made in it costs no allocation. A part made anew when none is spare.
    virtual Part Reused() = 0;

protected:
    ~PartSink() = default;
};

namespace detail {

// How many parts of one file may wait to be delivered.
constexpr std::size_t PartsAhead = 8;
// How many files may be taken ahead of the file delivered: as many as for whole results, each
// holding at most PartsAhead parts, all of them within the run's budget of bytes.
inline std::size_t PagedWindow(std::size_t jobs) {
    return WindowSize(jobs);
}

// Thrown out of Send into the work of a file when the run stops early, to end that work.
struct RunAbandoned {};

template <class Part, class Work> class PagedSlots {
public:
    PagedSlots(const std::vector<FoundFile>& files, std::size_t jobs, Work& work,
               const RunOptions& options)
        : Files(files), Window(PagedWindow(jobs)), Slots(Window), WorkOfFile(work),
          Budget(options) {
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
                auto [part, bytes] = std::move(slot.Parts.front());
                slot.Parts.pop_front();
                slot.Delivering = true;
                // Only the worker of this file waits for its room.
                const bool wake = slot.WorkerWaits;
                lock.unlock();
                if (wake)
                    slot.Room.notify_one();
                deliver(Files[index], part);
                lock.lock();
                slot.Delivering = false;
                // Kept for the workers' next parts while the budget has room for it.
                bool others = Budget.Give(bytes);
                if (Spare.size() < Threads.size() && Budget.Admits(bytes, false)) {
                    Budget.Take(bytes);
                    Spare.emplace_back(std::move(part), bytes);
                    others = false;
                }
                // With nothing of it held, the worker of this file is let in beyond the budget;
                // the others when enough of the budget is free.
                if (others && BudgetWaiting > 0)
                    WakeAllWaiting();
                else if (slot.WorkerWaits)
                    slot.Room.notify_one();
            } else if (slot.Finished) {
                const std::exception_ptr failure = std::exchange(slot.Failure, nullptr);
                slot.Finished = false;
                Next = index + 1;
                // One file's place in the window is free: one waiting worker can take a file.
                const bool wake = Waiting > 0;
                // The worker of the next file may wait for the budget, which lets it in now.
                Slot& next = Slots[Next % Window];
                const bool admit = next.WorkerWaits;
                lock.unlock();
                if (wake)
                    ToWorkers.notify_one();
                if (admit)
                    next.Room.notify_one();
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
        std::deque<std::pair<Part, std::size_t>> Parts; // each with its BytesOf
        bool Finished = false;
        std::exception_ptr Failure;
        std::condition_variable Room; // for the file's worker, while its parts fill their room
        bool WorkerWaits = false;
        bool Delivering = false; // a part of it is in the hands of the calling thread
    };

    class SlotSink final : public PartSink<Part> {
    public:
        SlotSink(PagedSlots& run, std::size_t index) : Run(run), Index(index) {}
        Part Reused() override {
            const std::lock_guard lock(Run.Mutex);
            if (Run.Spare.empty())
                return Part{};
            auto [part, bytes] = std::move(Run.Spare.back());
            Run.Spare.pop_back();
            if (Run.Budget.Give(bytes) && Run.BudgetWaiting > 0)
                Run.WakeAllWaiting();
            return std::move(part);
        }
        void Send(Part part) override {
            Slot& slot = Run.Slots[Index % Run.Window];
            const std::size_t bytes = BytesOf(part);
            bool awaited = false;
            {
                std::unique_lock lock(Run.Mutex);
                const auto room = [&] {
                    return slot.Parts.size() < PartsAhead &&
                           Run.Budget.Admits(bytes, Index == Run.Next && slot.Parts.empty() &&
                                                        !slot.Delivering);
                };
                while (!Run.Stop && !room()) {
                    // Spare parts give way to parts to deliver.
                    if (slot.Parts.size() < PartsAhead && !Run.Spare.empty()) {
                        Run.Budget.Give(Run.Spare.back().second);
                        Run.Spare.pop_back();
                        continue;
                    }
                    // The part waits in the worker's hands.
                    slot.WorkerWaits = true;
                    const bool forBudget = slot.Parts.size() < PartsAhead;
                    Run.BudgetWaiting += forBudget ? 1 : 0;
                    slot.Room.wait(lock);
                    Run.BudgetWaiting -= forBudget ? 1 : 0;
                    slot.WorkerWaits = false;
                }
                if (Run.Stop)
                    throw RunAbandoned();
                Run.Budget.Take(bytes);
                slot.Parts.emplace_back(std::move(part), bytes);
                awaited = Index == Run.Next && std::exchange(Run.MainWaits, false);
            }
            if (awaited)
                Run.ToMain.notify_one();
        }

    private:
        PagedSlots& Run;
        std::size_t Index;
    };

    // Under the lock.
    void WakeAllWaiting() {
        for (Slot& slot : Slots)
            if (slot.WorkerWaits)
                slot.Room.notify_one();
    }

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
    std::size_t BudgetWaiting = 0; // workers waiting, part in hand, for room in the budget
    bool Stop = false;
    bool MainWaits = false; // for a part or the end of the file it delivers
    HeldBudget Budget;
    // Parts delivered, for their memory, each with its BytesOf: counted in the budget.
    std::vector<std::pair<Part, std::size_t>> Spare;
    Tally Done;
    std::vector<std::unique_ptr<PageStore>> Stores;
    std::vector<std::thread> Threads;
};

template <class Part, class Deliver> class DirectSink final : public PartSink<Part> {
public:
    DirectSink(const FoundFile& file, Deliver& deliver, Part& spare)
        : File(file), DeliverPart(deliver), Spare(spare) {}
    void Send(Part part) override {
        DeliverPart(File, part);
        Spare = std::move(part);
    }
    Part Reused() override { return std::exchange(Spare, Part{}); }

private:
    const FoundFile& File;
    Deliver& DeliverPart;
    Part& Spare;
};

} // namespace detail

// Runs work(worker, file, sink) for every file on the workers, each with its own PageStore, as
// RunInPathOrder does, but delivers each part that work sends as it comes: deliver(file, part)
// on the calling thread, the parts of a file in the order sent and the files in path order.
// A file's parts wait for no later part of it, so that a file of any size is held a few parts
// at a time (detail::PartsAhead for each file in a small window), and at most
// RunOptions::HeldBytes of parts (by BytesOf) wait in all, beside one of the file delivered. An
// exception thrown by work or deliver stops the run and leaves this function; an allocation that
// fails becomes an OutOfMemory naming the file.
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
        detail::HeldBudget budget(options);
        Part spare{};
        auto held = [&](const FoundFile& file, Part& part) {
            const std::size_t bytes = BytesOf(part);
            budget.Take(bytes);
            deliver(file, part);
            budget.Give(bytes);
        };
        for (const FoundFile& file : files) {
            worker.Pages = 0;
            worker.Bytes = 0;
            detail::DirectSink<Part, decltype(held)> sink(file, held, spare);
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
