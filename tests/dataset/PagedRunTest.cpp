#include "dataset/engine/PagedRun.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace qins::dataset {
namespace {

std::vector<FoundFile> Numbered(std::size_t count) {
    std::vector<FoundFile> files;
    for (std::size_t i = 0; i < count; ++i)
        files.push_back({std::to_string(i), QINS, {}});
    return files;
}

struct Part {
    std::size_t File = 0;
    int Number = 0;
};

// A large first file and small ones after it: every part comes once, in file and part order,
// while the parts made and not yet delivered stay within the room of the files taken.
TEST(PagedRunTest, DeliversEveryPartInOrderHoldingFew) {
    for (const int jobs : {1, 2, 8}) {
        const std::vector<FoundFile> files = Numbered(40);
        std::atomic<long> made{0};
        long delivered = 0;
        long mostWaiting = 0;
        std::vector<std::pair<std::size_t, int>> order;
        RunPartsInPathOrder<Part>(
            files, {jobs, false},
            [&](Worker&, const FoundFile& file, PartSink<Part>& sink) {
                const std::size_t index = std::stoul(file.Path);
                const int parts = index == 0 ? 5000 : static_cast<int>(index % 5);
                for (int number = 0; number < parts; ++number) {
                    ++made;
                    sink.Send({index, number});
                }
            },
            [&](const FoundFile& file, Part& part) {
                EXPECT_EQ(std::stoul(file.Path), part.File);
                mostWaiting = std::max(mostWaiting, made - delivered);
                order.emplace_back(part.File, part.Number);
                ++delivered;
            });
        std::vector<std::pair<std::size_t, int>> expected;
        for (std::size_t index = 0; index < files.size(); ++index)
            for (int number = 0; number < (index == 0 ? 5000 : static_cast<int>(index % 5));
                 ++number)
                expected.emplace_back(index, number);
        EXPECT_EQ(order, expected) << jobs << " workers";
        // Each file taken holds at most its room, and one part more is in the hand of each
        // worker waiting for room.
        const auto bound = static_cast<long>(detail::WindowSize(static_cast<std::size_t>(jobs)) *
                                                 (detail::PartsAhead + 1) +
                                             static_cast<std::size_t>(jobs));
        EXPECT_LE(mostWaiting, bound) << jobs << " workers";
    }
}

// A failure in the work of a file leaves the run once that file's parts before it are
// delivered; the workers blocked on room are let go.
TEST(PagedRunTest, AFailureLeavesTheRunAtItsTurn) {
    for (const int jobs : {1, 4}) {
        std::vector<std::string> delivered;
        EXPECT_THROW(RunPartsInPathOrder<int>(
                         Numbered(30), {jobs, false},
                         [](Worker&, const FoundFile& file, PartSink<int>& sink) {
                             for (int number = 0; number < 100; ++number)
                                 sink.Send(number);
                             if (file.Path == "7")
                                 throw std::runtime_error("no");
                         },
                         [&](const FoundFile& file, int) { delivered.push_back(file.Path); }),
                     std::runtime_error);
        EXPECT_EQ(delivered.size(), 800u) << jobs << " workers";
    }
}

} // namespace
} // namespace qins::dataset
