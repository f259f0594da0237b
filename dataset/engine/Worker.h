#pragma once

#include "sample/PageStore.h"

#include <cstddef>
#include <cstdint>

namespace qins::dataset {

// One worker thread's own things, handed to the work of each file it takes.
struct Worker {
    std::size_t Index = 0; // 0 to the number of workers - 1: for results kept per worker
    PageStore& Store;      // this worker's alone
    // The pages and bytes read of the file in hand, for the progress line. ReadWholeFile
    // counts them; the engine sets them to 0 before each file.
    std::int64_t Pages = 0;
    std::uint64_t Bytes = 0;
};

} // namespace qins::dataset
