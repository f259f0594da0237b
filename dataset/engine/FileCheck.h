#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/FileStatus.h"
#include "dataset/engine/PageCounts.h"
#include "dataset/engine/Worker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qins::dataset {

// A damaged page of a file, as check names it.
struct PageFault {
    std::int32_t Page = 0; // the page's place in the file, from 1
    std::uint64_t Offset = 0;
    ReadFault Fault = ReadFault::None;
    std::string Detail; // DescribePageDamage of the page's damage
};

// What reading one file whole found.
struct FileCheck {
    FileStatus Status = FileStatus::Sound;
    std::string Error; // why the file could not be opened
    std::int64_t Pages = 0;
    PageCounts Counts;
    std::vector<PageFault> Faults;

    // For the run's budget of bytes waiting to be delivered.
    std::size_t HeldBytes() const;
};

// Reads the file whole in the worker's store and tells what it holds and what is damaged.
FileCheck CheckFile(Worker& worker, const FoundFile& file);

} // namespace qins::dataset
