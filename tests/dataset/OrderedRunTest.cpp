/*
 * Checks the runs that spread work on files over several threads and hand the results over in path
 * order, and the parallel loop over indices. A test gives a run its files and options, a work
 * function called on the workers and a deliver function that notes what arrives, then compares
 * that with a list computed without threads. Many tests repeat this for whole-file results and for
 * results sent in parts, over several numbers of workers and budgets of held bytes. Deliver
 * functions append to plain vectors without a lock, so they depend on deliveries not overlapping.
 */
#include "dataset/engine/OrderedRun.h"

#include "dataset/engine/PagedRun.h"
#include "dataset/engine/ParallelFor.h"
#include "dataset/engine/WholeFile.h"
#include "tests/support/ScratchFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace qins::dataset {
namespace {

// The path is just the index in decimal and names no file on disk; the work functions turn it back
// into a number to choose a result or a failure.
std::vector<FoundFile> Numbered(std::size_t count) {
    std::vector<FoundFile> files;
    for (std::size_t i = 0; i < count; ++i)
        files.push_back({std::to_string(i), QINS, {}});
    return files;
}

// Early files take longest, so that later ones are done first and must wait their turn.
TEST(OrderedRunTest, DeliversEveryFileOnceInOrderWithinTheWindow) {
    for (const int jobs : {1, 2, 8}) {
        const std::vector<FoundFile> files = Numbered(500);
        std::atomic<std::size_t> started{0}, delivered{0}, farthestAhead{0};
        std::mutex seenMutex;
        std::set<std::size_t> workers;
        std::vector<std::string> order;
        RunInPathOrder(
            files, {jobs, false},
            [&](Worker& worker, const FoundFile& file) {
                // Counts the files started and not yet delivered, this one included.
                const std::size_t ahead = ++started - delivered;
                // Raises the maximum without a lock. A failed exchange loads the current value
                // into was, and the loop ends once that is no smaller than ahead; after a
                // successful one, was is still old, so one more turn fails, loads the new value
                // and ends.
                for (std::size_t was = farthestAhead; ahead > was;)
                    farthestAhead.compare_exchange_weak(was, ahead);
                {
                    // The work runs on several threads at once, and std::set does not allow
                    // concurrent inserts.
                    const std::lock_guard lock(seenMutex);
                    workers.insert(worker.Index);
                }
                // Files 0, 1, 2, 50, 51, 52 and so on are slow, 30 of the 500, so that the window
                // fills up behind them time and again.
                if (std::stoi(file.Path) % 50 < 3)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return file.Path;
            },
            [&](const FoundFile& file, const std::string& result) {
                EXPECT_EQ(file.Path, result);
                order.push_back(result);
                ++delivered;
            });
        std::vector<std::string> expected;
        for (const FoundFile& file : files)
            expected.push_back(file.Path);
        EXPECT_EQ(order, expected) << jobs << " workers";
        EXPECT_LE(workers.size(), static_cast<std::size_t>(jobs));
        // Worker indices start at 0, so the largest seen must stay below the number of jobs.
        EXPECT_LT(*workers.rbegin(), static_cast<std::size_t>(jobs));
        // The extra one is the file being delivered: delivered goes up at the end of the callback,
        // so that file still counts as outstanding.
        EXPECT_LE(farthestAhead.load(), detail::WindowSize(static_cast<std::size_t>(jobs)) + 1);
    }
}

TEST(OrderedRunTest, AFailureInTheWorkLeavesTheRunAtItsTurn) {
    std::vector<std::string> delivered;
    EXPECT_THROW(RunInPathOrder(
                     Numbered(100), {4, false},
                     [](Worker&, const FoundFile& file) {
                         if (file.Path == "42")
                             throw std::runtime_error("no");
                         return 0;
                     },
                     [&](const FoundFile& file, int) { delivered.push_back(file.Path); }),
                 std::runtime_error);
    // Files 0 to 41. Later files may already have been worked on by other threads, but their
    // results must not be delivered past the failure.
    EXPECT_EQ(delivered.size(), 42u);
}

// Runs result(index) for every file through the whole-file run, or through the run of parts
// with each result as its file's one part, handing each to deliver.
void RunOnePartEach(bool paged, const std::vector<FoundFile>& files, const RunOptions& options,
                    const std::function<std::string(std::size_t)>& result,
                    const std::function<void(std::size_t, const std::string&)>& deliver) {
    // Both branches give the same result and deliver functions the same index, so a test can
    // compare the two runs directly.
    if (paged)
        RunPartsInPathOrder<std::string>(
            files, options,
            [&](Worker&, const FoundFile& file, PartSink<std::string>& sink) {
                sink.Send(result(std::stoul(file.Path)));
            },
            [&](const FoundFile& file, const std::string& part) {
                deliver(std::stoul(file.Path), part);
            });
    else
        RunInPathOrder(
            files, options,
            [&](Worker&, const FoundFile& file) { return result(std::stoul(file.Path)); },
            [&](const FoundFile& file, const std::string& whole) {
                deliver(std::stoul(file.Path), whole);
            });
}

// A whole-file result is a run of one part to a file: for budgets below one result to beyond
// all of them, both deliver every result once, in order, within the same account of bytes.
TEST(OrderedRunTest, OnePartToAFileDeliversAsTheWholeFileRun) {
    const std::vector<FoundFile> files = Numbered(300);
    // Index 9, 49, 89 and so on give 100000 bytes, the others index * 37 % 5000: index 10 gives
    // 370 and index 0 an empty string, which has to be delivered like the rest. The letter changes
    // with the index, so that neighbours differ in content as well as size.
    const auto resultOf = [](std::size_t index) {
        return std::string(index % 40 == 9 ? 100000 : index * 37 % 5000,
                           static_cast<char>('a' + index % 26));
    };
    std::vector<std::string> expected;
    for (std::size_t index = 0; index < files.size(); ++index)
        expected.push_back(resultOf(index));
    for (const std::size_t budget : {std::size_t{1}, std::size_t{3000}, std::size_t{1} << 40})
        for (const int jobs : {1, 2, 8})
            for (const bool paged : {false, true}) {
                std::size_t mostHeld = 0;
                RunOptions options{jobs, false};
                options.HeldBytes = budget;
                // mostHeld is neither atomic nor locked, so this relies on calls of OnHeld not
                // overlapping.
                options.OnHeld = [&](std::size_t held) { mostHeld = std::max(mostHeld, held); };
                std::vector<std::string> order;
                RunOnePartEach(paged, files, options, resultOf,
                               [&](std::size_t index, const std::string& result) {
                                   // Fails at the first delivery out of turn; the comparison after
                                   // the run would show only the whole lists.
                                   EXPECT_EQ(index, order.size());
                                   order.push_back(result);
                               });
                const std::string run = std::string(paged ? "one part" : "whole") + ", budget " +
                                        std::to_string(budget) + ", " + std::to_string(jobs) +
                                        " workers";
                EXPECT_EQ(order, expected) << run;
                // Index 9 has the largest size. The budget may be passed by one result, since
                // otherwise one larger than the budget could not be delivered at all.
                EXPECT_LE(mostHeld, budget + BytesOf(resultOf(9))) << run;
            }
}

// A failure in the work of file 42 leaves the run once the files before it are delivered, a
// failed allocation as one that names the file; a failure in delivering file 42 leaves at once.
// Either stops the workers, also those waiting with a result for room in a budget of one byte,
// and no file is taken beyond the window after the file that failed.
TEST(OrderedRunTest, AFailureInOneFileStopsEitherRunAtItsTurn) {
    enum class Failing { Work, WorkMemory, Deliver };
    const std::vector<FoundFile> files = Numbered(300);
    for (const Failing failing : {Failing::Work, Failing::WorkMemory, Failing::Deliver})
        for (const std::size_t budget : {std::size_t{1}, std::size_t{16} << 20})
            for (const int jobs : {1, 2, 8})
                for (const bool paged : {false, true}) {
                    // The failure shows as its number in the enum: 0 for Work, 1 for WorkMemory, 2
                    // for Deliver.
                    const std::string run = std::to_string(static_cast<int>(failing)) +
                                            (paged ? " one part" : " whole") + ", budget " +
                                            std::to_string(budget) + ", " + std::to_string(jobs) +
                                            " workers";
                    RunOptions options{jobs, false};
                    options.HeldBytes = budget;
                    std::atomic<std::size_t> worked{0};
                    std::vector<std::size_t> delivered;
                    std::string failure;
                    try {
                        RunOnePartEach(
                            paged, files, options,
                            [&](std::size_t index) {
                                // Counted before any throw, so that the file that fails is
                                // included in the bound checked below.
                                ++worked;
                                if (index == 42 && failing == Failing::Work)
                                    throw std::runtime_error("work");
                                if (index == 42 && failing == Failing::WorkMemory)
                                    throw std::bad_alloc();
                                // 100 bytes are more than the budget of one byte, so workers that
                                // finish early have to wait for room while the failure comes.
                                return std::string(100, 'x');
                            },
                            [&](std::size_t index, const std::string&) {
                                // Noted before the throw, which is why a failure in delivering
                                // leaves 43 entries and a failure in the work 42.
                                delivered.push_back(index);
                                if (index == 42 && failing == Failing::Deliver)
                                    throw std::runtime_error("deliver");
                            });
                    } catch (const OutOfMemory& error) {
                        // The prefix tells the two kinds of failure apart. A plain std::bad_alloc
                        // fits neither handler and would break out of the test, so the run must
                        // have turned it into OutOfMemory.
                        failure = std::string("memory: ") + error.what();
                    } catch (const std::runtime_error& error) {
                        failure = error.what();
                    }
                    const std::map<Failing, std::string> expectedFailure = {
                        {Failing::Work, "work"},
                        {Failing::WorkMemory, "memory: reading 42"},
                        {Failing::Deliver, "deliver"}};
                    EXPECT_EQ(failure, expectedFailure.at(failing)) << run;
                    EXPECT_EQ(delivered.size(), failing == Failing::Deliver ? 43u : 42u) << run;
                    // Files 0 to 42 make 43, and the window allows that many more to have been
                    // started before the failure was seen.
                    EXPECT_LE(worked.load(),
                              43 + detail::WindowSize(static_cast<std::size_t>(jobs)))
                        << run;
                }
}

// A starter of threads that the system lets start only so many, as under a limit of processes
// (or, with outOfMemory, as when the memory for one more runs out).
ThreadStart StartingOnly(std::size_t allowed, bool outOfMemory = false) {
    // Held by pointer because std::function may be copied: the copies then share one count, and
    // the limit holds for the run as a whole.
    auto started = std::make_shared<std::atomic<std::size_t>>(0);
    return [started, allowed, outOfMemory](std::function<void()> run) {
        // With allowed = 3 the first three calls return threads and the fourth throws, as does any
        // call after it.
        if (++*started > allowed) {
            if (outOfMemory)
                throw std::bad_alloc();
            // The same type and error code that std::thread reports when the system has no room
            // for another thread.
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        return std::thread(std::move(run));
    };
}

// Standard error while it lives, for the warning line.
class ErrorsCaught {
public:
    // Caught is declared before Was and so exists by the time its buffer is handed to std::cerr.
    // rdbuf returns the former buffer, which is kept for the destructor.
    ErrorsCaught() : Was(std::cerr.rdbuf(Caught.rdbuf())) {}
    // Without this std::cerr would go on writing to a buffer that is destroyed with the object.
    ~ErrorsCaught() { std::cerr.rdbuf(Was); }
    // A copy would put the buffer back a second time, at the end of its own life.
    ErrorsCaught(const ErrorsCaught&) = delete;
    ErrorsCaught& operator=(const ErrorsCaught&) = delete;
    std::string Text() const { return Caught.str(); }

private:
    std::ostringstream Caught;
    std::streambuf* Was;
};

// More workers asked for than the system starts: both runs go on with those started and
// deliver the same, saying so in one line; none started ends the run as memory short does.
// A thread that cannot be started for want of memory is told the same way.
TEST(OrderedRunTest, FewerWorkersThanAskedForGiveTheSameResults) {
    const std::vector<FoundFile> files = Numbered(300);
    // Returns what was delivered, for either kind of run, and checks on the way that no more than
    // three workers took part. That fits both callers: one asks for a single worker, the other has
    // a starter that stops at three.
    const auto paths = [&](const RunOptions& options, bool paged) {
        std::vector<std::string> order;
        std::set<std::size_t> workers;
        std::mutex seen;
        const auto noteWorker = [&](const Worker& worker) {
            const std::lock_guard lock(seen);
            workers.insert(worker.Index);
        };
        if (paged)
            RunPartsInPathOrder<std::string>(
                files, options,
                [&](Worker& worker, const FoundFile& file, PartSink<std::string>& sink) {
                    noteWorker(worker);
                    // Two parts to a file, "0a" then "0b", show that the parts of one file stay
                    // together and in order however few workers there are.
                    sink.Send(file.Path + "a");
                    sink.Send(file.Path + "b");
                },
                [&](const FoundFile&, const std::string& part) { order.push_back(part); });
        else
            RunInPathOrder(
                files, options,
                [&](Worker& worker, const FoundFile& file) {
                    noteWorker(worker);
                    return file.Path;
                },
                [&](const FoundFile&, const std::string& path) { order.push_back(path); });
        EXPECT_LE(workers.size(), 3u);
        return order;
    };
    for (const bool paged : {false, true})
        for (const bool outOfMemory : {false, true}) {
            // Run with one worker and before std::cerr is redirected, so that the captured text
            // belongs to the short-handed run alone.
            const std::vector<std::string> expected = paths({1, false}, paged);
            ErrorsCaught errors;
            EXPECT_EQ(paths({16, false, "qinstool", StartingOnly(3, outOfMemory)}, paged), expected)
                << paged;
            // The whole text is compared, so a second warning, such as one for every thread
            // refused, would fail here. The reason in brackets is the text of the exception the
            // starter threw.
            EXPECT_EQ(errors.Text(),
                      std::string("qinstool: 16 workers asked for, 3 started (the system would "
                                  "start no more: ") +
                          (outOfMemory ? "std::bad_alloc" : "Resource temporarily unavailable") +
                          ")\n");
            // A new starter with its own count, which refuses from the first call on. With no
            // worker at all the run cannot go on, whichever exception was the cause.
            EXPECT_THROW(paths({16, false, "qinstool", StartingOnly(0, outOfMemory)}, paged),
                         OutOfMemory);
        }
}

// A worker that cannot build its page store, the first to start or the last, ends either run
// as the calling thread's failure to make them did, before any file is delivered.
TEST(OrderedRunTest, AStoreAWorkerCannotBuildEndsTheRunBeforeAnyResult) {
    const std::vector<FoundFile> files = Numbered(300);
    for (const bool paged : {false, true})
        for (const int jobs : {2, 8})
            for (const std::size_t failing : {std::size_t{0}, static_cast<std::size_t>(jobs - 1)}) {
                RunOptions options{jobs, false};
                // Called with the index of the worker whose store is about to be built. The
                // bad_alloc stands in for a real lack of memory at a chosen worker: 0 or 1 of two,
                // 0 or 7 of eight.
                options.BuildingStore = [failing](std::size_t worker) {
                    if (worker == failing)
                        throw std::bad_alloc();
                };
                std::size_t delivered = 0;
                std::string failure;
                try {
                    RunOnePartEach(
                        paged, files, options, [](std::size_t) { return std::string(100, 'x'); },
                        [&](std::size_t, const std::string&) { ++delivered; });
                } catch (const OutOfMemory& error) {
                    failure = error.what();
                }
                const std::string run = std::string(paged ? "one part" : "whole") + ", worker " +
                                        std::to_string(failing) + " of " + std::to_string(jobs);
                // The message gives the number of workers asked for, not the one that failed, so
                // it is the same for both values of failing.
                EXPECT_EQ(failure, "making the page stores of " + std::to_string(jobs) + " workers")
                    << run;
                EXPECT_EQ(delivered, 0u) << run;
            }
}

// Results of many sizes, some far beyond the budget: for budgets from one byte to more than
// all of them, both runs deliver the same in order, and the bytes held (as the budget counts
// them) never pass the budget by more than one result.
TEST(OrderedRunTest, TheBudgetBoundsTheBytesHeldAndChangesNoResult) {
    const std::vector<FoundFile> files = Numbered(200);
    // Files 3, 53, 78 and others give 100000 bytes a part. File 3 has three parts, so its
    // whole-file result of 300000 bytes exceeds even the budget of 200000.
    const auto textOf = [](std::size_t file, std::size_t part) {
        const std::size_t size = file % 25 == 3 ? 100000 : (file * 37 + part * 11) % 3000;
        return std::string(size, static_cast<char>('a' + (file + part) % 26));
    };
    std::vector<std::string> expected;
    // File n has n % 4 parts, so every fourth file has none: the paged run delivers nothing for it
    // and the other an empty string, and both must add nothing to the list.
    for (std::size_t file = 0; file < files.size(); ++file)
        for (std::size_t part = 0; part < file % 4; ++part)
            expected.push_back(textOf(file, part));
    for (const bool paged : {false, true})
        for (const std::size_t budget :
             {std::size_t{1}, std::size_t{5000}, std::size_t{200000}, std::size_t{1} << 40})
            for (const int jobs : {1, 2, 8}) {
                std::size_t mostHeld = 0;
                RunOptions options{jobs, false};
                options.HeldBytes = budget;
                options.OnHeld = [&](std::size_t held) { mostHeld = std::max(mostHeld, held); };
                std::vector<std::string> order;
                // Measured on the results as delivered, because the unit differs: a part in the
                // paged run, all parts of a file joined in the other.
                std::size_t largest = 0;
                const auto keep = [&](const std::string& text) {
                    largest = std::max(largest, BytesOf(text));
                    order.push_back(text);
                };
                if (paged)
                    RunPartsInPathOrder<std::string>(
                        files, options,
                        [&](Worker&, const FoundFile& file, PartSink<std::string>& sink) {
                            const std::size_t index = std::stoul(file.Path);
                            for (std::size_t part = 0; part < index % 4; ++part)
                                sink.Send(textOf(index, part));
                        },
                        [&](const FoundFile&, const std::string& part) { keep(part); });
                else
                    RunInPathOrder(
                        files, options,
                        [&](Worker&, const FoundFile& file) {
                            const std::size_t index = std::stoul(file.Path);
                            std::string whole;
                            for (std::size_t part = 0; part < index % 4; ++part)
                                whole += textOf(index, part);
                            return whole;
                        },
                        [&](const FoundFile& file, const std::string& whole) {
                            const std::size_t index = std::stoul(file.Path);
                            // Cuts the joined text back into its parts by recomputing their sizes,
                            // so that one expected list serves both runs. at moves on by the
                            // length just cut.
                            for (std::size_t part = 0, at = 0; part < index % 4; ++part) {
                                order.push_back(whole.substr(at, textOf(index, part).size()));
                                at += order.back().size();
                            }
                            largest = std::max(largest, BytesOf(whole));
                        });
                const std::string run = std::string(paged ? "paged" : "whole") + ", budget " +
                                        std::to_string(budget) + ", " + std::to_string(jobs) +
                                        " workers";
                EXPECT_EQ(order, expected) << run;
                // Shows that OnHeld was called at all; if it were not, mostHeld would stay 0 and
                // the bound below would hold without proving anything.
                EXPECT_GT(mostHeld, 0u) << run;
                EXPECT_LE(mostHeld, budget + largest) << run;
            }
}

// A whole-file result need not be made empty first: the run holds only results made.
TEST(OrderedRunTest, AResultWithoutAnEmptyFormIsDelivered) {
    // With its one constructor taking a path, Made cannot be default-constructed, so a run that
    // kept empty slots of the result type would not compile.
    struct Made {
        explicit Made(std::string path) : Path(std::move(path)) {}
        std::string Path;
    };
    for (const int jobs : {1, 4}) {
        std::vector<std::string> order;
        RunInPathOrder(
            Numbered(20), {jobs, false},
            [](Worker&, const FoundFile& file) { return Made(file.Path); },
            [&](const FoundFile&, const Made& made) { order.push_back(made.Path); });
        EXPECT_EQ(order.size(), 20u) << jobs;
        EXPECT_EQ(order.back(), "19") << jobs;
    }
}

TEST(OrderedRunTest, NoFilesNoWork) {
    bool called = false;
    // Both functions set the same flag, so a call of either one is noticed.
    RunInPathOrder(
        {}, {}, [&](Worker&, const FoundFile&) { return called = true; },
        [&](const FoundFile&, bool) { called = true; });
    EXPECT_FALSE(called);
}

// Files change between the listing and the reading: each is reported on its own and the run
// goes on.
TEST(OrderedRunTest, FilesThatVanishOrShrinkAfterTheListing) {
    testkit::ScratchFolder folder;
    folder.Sample("a.qins", QINS, {1, 2});
    folder.Sample("b.qins", QINS, {1, 2});
    folder.Sample("c.qins", QINS, {1, 2});
    std::vector<FoundFile> files;
    std::string problem;
    FileSearch search;
    search.Paths = {folder.Path()};
    ASSERT_TRUE(FindSampleFiles(search, files, problem));
    // Done after FindSampleFiles, so that files still lists a.qins and the run has to cope with
    // its absence.
    std::filesystem::remove(folder / "a.qins");
    std::filesystem::resize_file(folder / "b.qins",
                                 std::filesystem::file_size(folder / "b.qins") - 3);

    struct Outcome {
        bool opened;
        std::string error;
        std::vector<ReadFault> faults;
    };
    std::vector<Outcome> outcomes;
    RunInPathOrder(
        files, {2, false},
        [](Worker& worker, const FoundFile& file) {
            Outcome outcome;
            // Returns whether the file could be opened; error then holds the system's reason. The
            // page function returns true to ask for the next page.
            outcome.opened = ReadWholeFile(
                worker, file,
                [&](PageStore& store) {
                    // Copied page by page, because the same store is used for the pages that
                    // follow.
                    outcome.faults.push_back(store.Damage.Fault);
                    return true;
                },
                outcome.error);
            return outcome;
        },
        [&](const FoundFile&, Outcome& outcome) { outcomes.push_back(std::move(outcome)); });
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].opened);
    EXPECT_EQ(outcomes[0].error, "No such file or directory");
    // Losing 3 bytes at the end harms only the last page: the first is read whole, and the cut one
    // is still handed over with its fault set.
    EXPECT_EQ(outcomes[1].faults, (std::vector<ReadFault>{ReadFault::None, ReadFault::CutShort}));
    EXPECT_EQ(outcomes[2].faults, (std::vector<ReadFault>{ReadFault::None, ReadFault::None}));
}

TEST(OrderedRunTest, ReadingStopsWhenThePageSaysSo) {
    testkit::ScratchFolder folder;
    const std::string path = folder.Sample("a.qins", QINS, {7, 8, 9});
    auto store = std::make_unique<PageStore>();
    // The worker is given the store by dereferencing the pointer, so store must outlive it.
    Worker worker{0, *store};
    std::vector<std::int32_t> numbers;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(
        worker, {path, QINS, {}},
        [&](PageStore& s) {
            numbers.push_back(s.PageNumber);
            // Page 7 asks for more and page 8 does not, so page 9 is not handed over. Stopping
            // early is no failure: the call still returns true.
            return s.PageNumber < 8;
        },
        error));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{7, 8}));
    // The page that ended the reading counts as read.
    EXPECT_EQ(worker.Pages, 2);
}

// Every index is given once, to a worker below ParallelWorkers, for any number of indices and
// workers, also when the system starts fewer threads than asked for (said in the warning line);
// none started ends it as memory short does.
TEST(ParallelForTest, GivesEveryIndexOnceToTheWorkersStarted) {
    // The counters are atomic because the body runs on several threads. ParallelWorkers is asked
    // with the number of jobs wanted, so its bound also holds when fewer threads start.
    const auto run = [](const RunOptions& options, std::size_t count) {
        std::vector<std::atomic<int>> calls(count);
        std::atomic<bool> workerBeyond{false};
        const std::size_t workers = ParallelWorkers(options.Jobs, count);
        ParallelFor(options, count, [&](std::size_t index, std::size_t worker) {
            ++calls[index];
            if (worker >= workers)
                workerBeyond = true;
        });
        EXPECT_FALSE(workerBeyond);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(calls[i], 1) << "index " << i << " of " << count << ", jobs " << options.Jobs;
    };
    // Zero jobs and zero indices are valid input; with no index the body must not be called at
    // all.
    for (const int jobs : {0, 1, 2, 3, 8, 64})
        for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u})
            run({jobs, false}, count);
    // No more workers than indices, but at least one: 8 jobs for 3 indices give 3, and for none
    // give 1.
    EXPECT_EQ(ParallelWorkers(8, 3), 3u);
    EXPECT_EQ(ParallelWorkers(8, 0), 1u);

    ErrorsCaught errors;
    // Three threads have to cover all 500 indices, including any that the missing workers would
    // have taken.
    run({16, false, "qinstool", StartingOnly(3)}, 500);
    EXPECT_EQ(errors.Text(), "qinstool: 16 workers asked for, 3 started (the system would "
                             "start no more: Resource temporarily unavailable)\n");
    EXPECT_THROW(ParallelFor(RunOptions{16, false, "qinstool", StartingOnly(0)}, 500,
                             [](std::size_t, std::size_t) {}),
                 OutOfMemory);
}

// Bodies that throw: the one of the lowest index leaves, whichever worker threw first, after
// every worker has stopped; no index is given twice.
TEST(ParallelForTest, TheFailureOfTheLowestIndexLeaves) {
    for (const int jobs : {1, 2, 8}) {
        std::vector<std::atomic<int>> calls(1000);
        try {
            ParallelFor(jobs, calls.size(), [&](std::size_t index) {
                ++calls[index];
                // Indices 37, 137 and so on up to 937 throw, so with several workers more than one
                // failure can be under way at once.
                if (index % 100 == 37)
                    throw std::runtime_error(std::to_string(index));
            });
            // Reached only when ParallelFor returns normally, which would mean that the failures
            // were lost.
            ADD_FAILURE() << "nothing thrown, jobs " << jobs;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "37") << jobs;
        }
        // A throw at 137 must not keep lower indices from being given, or 37 might not run and a
        // higher failure would leave instead. Beyond 37 an index may be skipped, so only
        // repetition is ruled out there.
        for (std::size_t i = 0; i <= 37; ++i)
            EXPECT_EQ(calls[i], 1) << i;
        for (const std::atomic<int>& call : calls)
            EXPECT_LE(call, 1);
    }
}

} // namespace
} // namespace qins::dataset
