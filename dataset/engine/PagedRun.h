#pragma once

#include "dataset/engine/OutOfMemory.h"
#include "dataset/engine/RunOptions.h"
#include "dataset/engine/RunProgress.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <type_traits>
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

// How many files may be taken ahead of the next one delivered: the bookkeeping's bound; the
// bytes they hold are bounded by the budget.
inline std::size_t WindowSize(std::size_t jobs) {
    return std::max<std::size_t>(64, 16 * jobs);
}
// How many parts of one file may wait to be delivered.
constexpr std::size_t PartsAhead = 8;

// The bytes of parts taken in and not yet delivered, against the run's budget. The run's lock
// guards it.
class HeldBudget {
public:
    explicit HeldBudget(const RunOptions& options)
        : Limit(options.HeldBytes), Hook(options.OnHeld) {}
    // Whether a part of bytes may be taken in now: when it fits, or when it is the next to be
    // delivered and nothing else of its file is held, so that the run always moves on and a
    // part larger than the budget goes through alone.
    bool Admits(std::size_t bytes, bool next) const { return next || Held + bytes <= Limit; }
    void Take(std::size_t bytes) {
        Held += bytes;
        if (Hook)
            Hook(Held);
    }
    // Gives back bytes delivered; whether the workers waiting for room are to be woken: when an
    // eighth of the budget is free, not at every part, which would wake them all for nothing.
    bool Give(std::size_t bytes) {
        Held -= bytes;
        return Held <= Limit - Eighth();
    }
    std::size_t Eighth() const { return Limit / 8; }

private:
    const std::size_t Limit;
    const std::function<void(std::size_t)>& Hook;
    std::size_t Held = 0;
};

// Work that returns the whole result of a file, delivered as the file's one part, rather than
// sending its parts into a sink.
template <class Work>
constexpr bool ReturnsWhole = std::is_invocable_v<Work&, Worker&, const FoundFile&>;

// Thrown out of Send into the work of a file when the run stops early, to end that work.
struct RunAbandoned {};

template <class Part, class Work> class PagedSlots {
public:
    PagedSlots(const std::vector<FoundFile>& files, std::size_t jobs, Work& work,
               const RunOptions& options)
        : Files(files), Window(WindowSize(jobs)), Slots(Window), WorkOfFile(work), Budget(options),
          Options(options), Rooms(jobs), StoresPending(jobs) {
        StartWorkers(
            Threads, jobs, [this](std::size_t i) { RunWorker(i); }, options);
        const std::lock_guard lock(Mutex);
        StoresPending -= jobs - Threads.size();
    }
    ~PagedSlots() { StopWorkers(); }
    PagedSlots(const PagedSlots&) = delete;
    PagedSlots& operator=(const PagedSlots&) = delete;

    // Delivers the parts of every file, in order, as they come; rethrows what the work of a
    // file threw once the parts it sent before are delivered. The parts in hand are taken
    // under one lock, those of the next file and of every whole file after it, and delivered
    // outside it: a lock for each small file would cost more than reading it.
    template <class Deliver> void DeliverAll(Deliver& deliver, RunProgress& progress) {
        std::vector<Delivery> batch;
        std::vector<Delivery> delivered; // given up after the lock is let go
        // The workers waiting for room in the window are woken with the lock let go, so that
        // they do not all wake to wait for it.
        bool wakeWindow = false;
        std::unique_lock lock(Mutex);
        // Nothing is delivered before every store is built: a store that could not be ends the
        // run as one whose room could not be had, before any result.
        while (StoresPending > 0) {
            MainWaits = true;
            ToMain.wait(lock);
            MainWaits = false;
        }
        if (StoreFailure)
            std::rethrow_exception(StoreFailure);
        while (Next < Files.size()) {
            Slot& first = Slots[Next % Window];
            const bool nothingInHand = first.Parts.empty() && !first.Finished;
            if (nothingInHand && std::exchange(wakeWindow, false)) {
                lock.unlock();
                ToWorkers.notify_all();
                lock.lock();
                continue;
            }
            if (nothingInHand) {
                // The workers wake this thread only while it waits: a part sent while it
                // delivers another costs them no system call.
                MainWaits = true;
                const bool idle = ToMain.wait_for(lock, std::chrono::milliseconds(100)) ==
                                  std::cv_status::timeout;
                MainWaits = false;
                if (idle) {
                    const WorkDone now = Done;
                    lock.unlock();
                    progress.Update(now);
                    lock.lock();
                }
                continue;
            }
            const std::size_t finished = TakeInHand(batch);
            // The worker of an unfinished file may wait for room among its parts.
            const bool roomMade = finished == 0 && first.WorkerWaits;
            const WorkDone now = Done;
            lock.unlock();
            delivered.clear();
            if (std::exchange(wakeWindow, false))
                ToWorkers.notify_all();
            if (roomMade)
                first.Room.notify_one();
            for (Delivery& delivery : batch)
                deliver(Files[delivery.File], delivery.Content);
            progress.Update(now);
            lock.lock();
            std::swap(batch, delivered);
            wakeWindow = GiveBack(delivered, finished);
        }
    }

private:
    struct Slot {
        // Each with its BytesOf, all taken at once by the calling thread: a vector that keeps
        // its room, so that a part sent costs no allocation under the lock.
        std::vector<std::pair<Part, std::size_t>> Parts;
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
            Run.Reusing = true;
            if (Run.Spare.empty())
                return Part{};
            auto [part, bytes] = std::move(Run.Spare.back());
            Run.Spare.pop_back();
            if (Run.Budget.Give(bytes) && Run.BudgetWaiting > 0)
                Run.WakeAllWaiting();
            return std::move(part);
        }
        void Send(Part part) override { Run.TakeIn(Index, std::move(part), nullptr); }

    private:
        PagedSlots& Run;
        std::size_t Index;
    };

    // Takes in a part of the file at index, waiting while its parts fill their room or the
    // budget; with last, the worker of its last part, ends its work at once too, with one
    // wake-up of the calling thread for both.
    void TakeIn(std::size_t index, Part part, const Worker* last) {
        Slot& slot = Slots[index % Window];
        const std::size_t bytes = BytesOf(part);
        bool awaited = false;
        {
            std::unique_lock lock(Mutex);
            const auto room = [&] {
                return slot.Parts.size() < PartsAhead &&
                       Budget.Admits(bytes,
                                     index == Next && slot.Parts.empty() && !slot.Delivering);
            };
            while (!Stop && !room()) {
                // Spare parts give way to parts to deliver.
                if (slot.Parts.size() < PartsAhead && !Spare.empty()) {
                    Budget.Give(Spare.back().second);
                    Spare.pop_back();
                    continue;
                }
                // The part waits in the worker's hands.
                slot.WorkerWaits = true;
                const bool forBudget = slot.Parts.size() < PartsAhead;
                BudgetWaiting += forBudget ? 1 : 0;
                slot.Room.wait(lock);
                BudgetWaiting -= forBudget ? 1 : 0;
                slot.WorkerWaits = false;
            }
            if (Stop)
                throw RunAbandoned();
            Budget.Take(bytes);
            slot.Parts.emplace_back(std::move(part), bytes);
            if (last)
                Finish(index, nullptr, *last);
            awaited = index == Next && std::exchange(MainWaits, false);
        }
        if (awaited)
            ToMain.notify_one();
    }

    struct Delivery {
        std::size_t File;
        Part Content;
        std::size_t Bytes;
    };

    // Under the lock: moves into batch the parts of the next file, and when it is finished
    // those of each finished file after it, up to one that failed, and up to an eighth of the
    // budget (one part at least): the parts in hand are given back to the budget only once all
    // are delivered, and the workers go on meanwhile. Returns how many files it takes whole,
    // their parts all in batch.
    std::size_t TakeInHand(std::vector<Delivery>& batch) {
        std::size_t whole = 0;
        std::size_t bytes = 0;
        for (std::size_t file = Next; file < Taken; ++file) {
            Slot& slot = Slots[file % Window];
            if (file > Next && !slot.Finished)
                break;
            std::size_t taken = 0;
            for (; taken < slot.Parts.size() &&
                   (batch.empty() || bytes + slot.Parts[taken].second <= Budget.Eighth());
                 ++taken) {
                auto& [part, partBytes] = slot.Parts[taken];
                bytes += partBytes;
                batch.push_back({file, std::move(part), partBytes});
            }
            slot.Parts.erase(slot.Parts.begin(),
                             slot.Parts.begin() + static_cast<std::ptrdiff_t>(taken));
            if (!slot.Finished || !slot.Parts.empty()) {
                slot.Delivering = true;
                break;
            }
            ++whole;
            if (slot.Failure)
                break;
        }
        return whole;
    }

    // Under the lock: gives back the room of the parts delivered, keeping some for their
    // memory, ends the whole files of them, lets the workers waiting for the budget go on, and
    // rethrows the failure of the last whole file if it failed. Returns whether the workers
    // waiting for room in the window are to be woken: when half of it is free, not at every
    // file.
    bool GiveBack(std::vector<Delivery>& delivered, std::size_t whole) {
        bool others = false;
        for (Delivery& delivery : delivered) {
            bool freed = Budget.Give(delivery.Bytes);
            // Kept for the workers' next parts while the budget has room for it: its room is
            // not free, and the workers waiting would only drop it.
            if (Reusing && Spare.size() < Threads.size() && Budget.Admits(delivery.Bytes, false)) {
                Budget.Take(delivery.Bytes);
                Spare.emplace_back(std::move(delivery.Content), delivery.Bytes);
                freed = false;
            }
            others = others || freed;
        }
        std::exception_ptr failure;
        for (std::size_t file = Next; file < Next + whole; ++file) {
            Slot& slot = Slots[file % Window];
            slot.Finished = false;
            failure = std::exchange(slot.Failure, nullptr);
        }
        Next += whole;
        // The file whose parts were taken in part, if any, is now the next.
        Slots[Next % Window].Delivering = false;
        // With nothing of it held, the worker of the next file is let in beyond the budget;
        // the others when enough of the budget is free.
        if (others && BudgetWaiting > 0)
            WakeAllWaiting();
        else if (Next < Files.size() && Slots[Next % Window].WorkerWaits)
            Slots[Next % Window].Room.notify_one();
        if (failure)
            std::rethrow_exception(failure);
        return Waiting > 0 && Next + Window - Taken >= Window / 2;
    }

    // Under the lock.
    void WakeAllWaiting() {
        for (Slot& slot : Slots)
            if (slot.WorkerWaits)
                slot.Room.notify_one();
    }

    // Under the lock: the work of the file is over, with the failure it ended in, if any.
    void Finish(std::size_t file, const std::exception_ptr& failure, const Worker& worker) {
        Slots[file % Window].Finished = true;
        Slots[file % Window].Failure = failure;
        Done.Count(worker);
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

    // The store of the worker at index, built in its room; null when it could not be, the run
    // then stopped with that failure.
    PageStoreRooms::Store BuildStore(std::size_t index) {
        PageStoreRooms::Store store;
        std::exception_ptr failure;
        try {
            store = Rooms.Build(index, Options);
        } catch (...) {
            failure = std::current_exception();
        }
        bool allBuilt = false;
        {
            const std::lock_guard lock(Mutex);
            if (failure) {
                StoreFailure = failure;
                Stop = true;
            }
            allBuilt = --StoresPending == 0 && std::exchange(MainWaits, false);
        }
        if (failure) {
            ToWorkers.notify_all();
            for (Slot& slot : Slots)
                slot.Room.notify_all();
        }
        if (allBuilt)
            ToMain.notify_one();
        return store;
    }

    void RunWorker(std::size_t index) {
        const PageStoreRooms::Store store = BuildStore(index);
        if (!store)
            return;
        Worker worker{index, *store};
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
                if constexpr (ReturnsWhole<Work>) {
                    TakeIn(file, WorkOfFile(worker, Files[file]), &worker);
                    continue;
                } else {
                    SlotSink sink(*this, file);
                    WorkOfFile(worker, Files[file], static_cast<PartSink<Part>&>(sink));
                }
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
                Finish(file, failure, worker);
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
    // Parts delivered, for their memory, each with its BytesOf: counted in the budget. Kept
    // only once the work asks for one: a part no work reuses would only hold memory.
    std::vector<std::pair<Part, std::size_t>> Spare;
    bool Reusing = false;
    WorkDone Done;
    const RunOptions& Options;
    PageStoreRooms Rooms;
    std::size_t StoresPending; // workers started that have not yet built their store
    std::exception_ptr StoreFailure;
    std::vector<std::thread> Threads;
};

template <class Part, class Deliver> class DirectSink final : public PartSink<Part> {
public:
    explicit DirectSink(Deliver& deliver) : DeliverPart(deliver) {}
    void Send(Part part) override {
        DeliverPart(*File, part);
        Spare = std::move(part);
    }
    Part Reused() override { return std::exchange(Spare, Part{}); }

    const FoundFile* File = nullptr; // the file whose work sends

private:
    Deliver& DeliverPart;
    Part Spare{};
};

// Runs read, an allocation that fails in it becoming an OutOfMemory naming the file.
template <class Read> void WhileReading(const FoundFile& file, Read&& read) {
    try {
        read();
    } catch (const OutOfMemory&) {
        throw;
    } catch (const std::bad_alloc&) {
        std::rethrow_exception(OutOfMemoryWhile("reading", file.Path));
    }
}

// One worker needs no thread: each part is delivered as it is sent, each whole result as it
// is made.
template <class Part, class Work, class Deliver>
void RunOnThisThread(const std::vector<FoundFile>& files, const RunOptions& options, Work& work,
                     Deliver& deliver, RunProgress& progress) {
    std::unique_ptr<PageStore> store;
    try {
        store = std::make_unique<PageStore>();
    } catch (const std::bad_alloc&) {
        throw OutOfMemory("making the page store");
    }
    Worker worker{0, *store};
    WorkDone done;
    HeldBudget budget(options);
    auto held = [&](const FoundFile& file, Part& part) {
        const std::size_t bytes = BytesOf(part);
        budget.Take(bytes);
        deliver(file, part);
        budget.Give(bytes);
    };
    const auto eachFile = [&](auto&& workOn) {
        for (const FoundFile& file : files) {
            worker.Pages = 0;
            worker.Bytes = 0;
            workOn(file);
            done.Count(worker);
            progress.Update(done);
        }
    };
    if constexpr (ReturnsWhole<Work>) {
        eachFile([&](const FoundFile& file) {
            std::optional<Part> result;
            WhileReading(file, [&] { result.emplace(work(worker, file)); });
            held(file, *result);
        });
    } else {
        DirectSink<Part, decltype(held)> sink(held);
        eachFile([&](const FoundFile& file) {
            sink.File = &file;
            WhileReading(file, [&] { work(worker, file, static_cast<PartSink<Part>&>(sink)); });
        });
    }
}

} // namespace detail

// Runs work for every file on the workers, each with its own PageStore, and delivers on the
// calling thread each part that work sends as it comes: deliver(file, part), the parts of a
// file in the order sent and the files in path order. The work is either work(worker, file,
// sink), sending the file's parts into sink, or work(worker, file), returning its whole
// result, delivered as its one part. A file's parts wait for no later part of it, so that a
// file of any size is held a few parts at a time (detail::PartsAhead for each file in a small
// window), and at most RunOptions::HeldBytes of parts (by BytesOf) wait in all, beside one of
// the file delivered: a worker whose part does not fit waits with it, and takes no other file,
// until there is room. An exception thrown by work stops the run and leaves this function
// when that file's turn comes, one thrown by deliver at once; an allocation that fails becomes
// an OutOfMemory naming the file.
template <class Part, class Work, class Deliver>
void RunPartsInPathOrder(const std::vector<FoundFile>& files, const RunOptions& options,
                         Work&& work, Deliver&& deliver) {
    if (files.empty())
        return;
    detail::RunProgress progress(options.Progress, files.size());
    const std::size_t jobs = std::min(JobCount(options.Jobs), files.size());
    if (jobs == 1) {
        detail::RunOnThisThread<Part>(files, options, work, deliver, progress);
        return;
    }
    detail::PagedSlots<Part, std::remove_reference_t<Work>> run(files, jobs, work, options);
    run.DeliverAll(deliver, progress);
}

} // namespace qins::dataset
