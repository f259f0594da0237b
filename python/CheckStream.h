#pragma once

#include "dataset/engine/FileCheck.h"
#include "dataset/engine/FileSearch.h"
#include "dataset/engine/OrderedRun.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace qins::python {

// The check of many files run on a thread of its own, its results taken one by one in path
// order, so that Python can go through them as they come while the engine's workers read on.
// At most a few results wait to be taken; the run stops when this goes, even half done.
class CheckStream {
public:
    CheckStream(std::vector<dataset::FoundFile> files, const dataset::RunOptions& options);
    ~CheckStream();
    CheckStream(const CheckStream&) = delete;
    CheckStream& operator=(const CheckStream&) = delete;

    using Result = std::pair<dataset::FoundFile, dataset::FileCheck>;
    // The next file's result, waiting for it; none after the last. Rethrows what stopped the
    // run.
    std::optional<Result> Next();

private:
    struct Stopped {};
    void Run(const dataset::RunOptions& options);

    const std::vector<dataset::FoundFile> Files;
    std::mutex Lock;
    std::condition_variable Taken;
    std::condition_variable Delivered;
    std::deque<Result> Waiting;
    std::size_t Room;
    bool Finished = false;
    bool Stop = false;
    std::exception_ptr Failure;
    std::thread Runner;
};

} // namespace qins::python
