#include "dataset/OrderedRun.h"

#include "dataset/WholeFile.h"
#include "tests/support/ScratchFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace qins::dataset {
namespace {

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
                const std::size_t ahead = ++started - delivered;
                for (std::size_t was = farthestAhead; ahead > was;)
                    farthestAhead.compare_exchange_weak(was, ahead);
                {
                    const std::lock_guard lock(seenMutex);
                    workers.insert(worker.Index);
                }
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
        EXPECT_LT(*workers.rbegin(), static_cast<std::size_t>(jobs));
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
    EXPECT_EQ(delivered.size(), 42u);
}

TEST(OrderedRunTest, NoFilesNoWork) {
    bool called = false;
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
            outcome.opened = ReadWholeFile(
                worker, file,
                [&](PageStore& store) {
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
    EXPECT_EQ(outcomes[1].faults, (std::vector<ReadFault>{ReadFault::None, ReadFault::CutShort}));
    EXPECT_EQ(outcomes[2].faults, (std::vector<ReadFault>{ReadFault::None, ReadFault::None}));
}

TEST(OrderedRunTest, ReadingStopsWhenThePageSaysSo) {
    testkit::ScratchFolder folder;
    const std::string path = folder.Sample("a.qins", QINS, {7, 8, 9});
    auto store = std::make_unique<PageStore>();
    Worker worker{0, *store};
    std::vector<std::int32_t> numbers;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(
        worker, {path, QINS, {}},
        [&](PageStore& s) {
            numbers.push_back(s.PageNumber);
            return s.PageNumber < 8;
        },
        error));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(worker.Pages, 2);
}

} // namespace
} // namespace qins::dataset
